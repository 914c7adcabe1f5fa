// How examora-quiz-check shows its findings: compiler-style lines an author can
// jump to ("quiz.txt:13: error: ..."), coloured on a terminal, and the summary that
// ends each file's report.
#pragma once

#include <string>

#include "checker/check.h"
#include "checker/fix.h"
#include "console/console.h"

inline constexpr const char* kName = "examora-quiz-check";

struct Printer {
  std::string file;  // as it should be shown
  // Standard error when standard output carries a mended file; no colours there.
  OutputStream stream = OutputStream::Output;
};

// A DiagnosticSink's emit: `context` is a Printer.
void printDiagnostic(void* context, const Diagnostic& d);

// "FILE:LINE: fixed: ..." for a mend that was made.
void printMend(const Printer& printer, const AppliedMend& mend);

// A line about the file as a whole with no severity: "FILE: text".
void printAboutFile(const Printer& printer, const std::string& text);

// "FILE: the game will load N questions; E errors, W warnings".
void printSummary(const Printer& printer, const FileCheck& check);

// How diagnostics name `file` (inputName), shown as a terminal may show it
// (displayText).
std::string shownName(const std::string& file);

// The report on a file written in `format`, one the converter brings in, from which
// the game loads nothing: one note naming the format and the command that
// converts it, in place of an error for every record. Returns the check it makes.
FileCheck printOtherFormat(const Printer& printer, const std::string& format,
                           const std::string& file);
