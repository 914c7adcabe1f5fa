// examora-quiz-check's findings for one quiz file: what the game's own parser
// tells as it reads, and the notes worked out from it (findings.h), turned into
// compiler-style diagnostics an author can jump to, each naming the line to edit
// and the cause. Diagnostics are handed out as each record is complete, so memory
// does not grow with the number of problems.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/mends.h"
#include "text/diagnostic.h"

// Where diagnostics go, in line order (the file-wide ones last).
struct DiagnosticSink {
  void* context = nullptr;
  void (*emit)(void* context, const Diagnostic& diagnostic) = nullptr;
};

struct FileCheck {
  bool readable = true;
  std::string readError;             // why not, when not readable
  std::int64_t questionsLoaded = 0;  // exactly what the game would load
  bool recordDropped = false;        // some record would not load
  std::int64_t errors = 0;           // diagnostics handed out, by severity
  std::int64_t warnings = 0;
  std::int64_t notes = 0;
};

// Checks the quiz file at `path`, handing its diagnostics to `sink`.
FileCheck checkQuizFile(const std::string& path, DiagnosticSink sink = {});

// Checks what standard input holds, to its end, as checkQuizFile checks a file.
FileCheck checkStandardInput(DiagnosticSink sink = {});

// Checks a quiz file's bytes held in memory as checkQuizFile checks a file, and hands
// `mends` each mend found, in no set order.
FileCheck checkQuizText(std::string_view bytes, DiagnosticSink sink = {}, MendSink mends = {});

// The exit status for one file: 0 all records load, 1 a record is dropped or no
// question loads, 2 the file cannot be read.
int checkStatus(const FileCheck& check);
