// What a program says about a line of a file, the one kind every reader, the
// checker and the converter report with, and the words of its report: compiler-
// style lines an author can jump to ("quiz.txt:13: error: ...") and the summary
// that ends a file's report. Showing them (colours, the console) is each program's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class Severity { Error, Warning, Note };

struct Diagnostic {
  std::int64_t line;  // 0: about the input as a whole
  Severity severity;
  std::string message;
};

// Puts `diagnostics` in the order of their lines, those about one line in the order
// they were said.
void sortByLine(std::vector<Diagnostic>& diagnostics);

// A diagnostic's label: "error:", "warning:" or "note:".
const char* severityLabel(Severity severity);

// How a report names the input `name`: "-" is standard input, called <stdin> as
// compilers do; any other name as it is (its bytes still to be made safe to show).
std::string inputName(std::string_view name);

// What stands before a diagnostic's label: "FILE:LINE:", or "FILE:" for line 0.
std::string locationOf(std::string_view file, std::int64_t line);

// Adds the line that tells `diagnostic` about `file` to `report`:
// "FILE:LINE: error: message\n", the message's control bytes in caret notation.
void appendDiagnosticLine(std::string& report, std::string_view file, const Diagnostic& diagnostic);

// The line that sums up a file's report: "FILE: WHAT; E errors, W warnings\n".
std::string summaryLine(std::string_view file, std::string_view what, std::int64_t errors,
                        std::int64_t warnings);
