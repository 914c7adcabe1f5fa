// examora-quiz-check's findings for one quiz file: the game's own parser run
// with notes on, turned into compiler-style diagnostics an author can jump to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Diagnostic {
  std::int64_t line;  // 0: about the file as a whole
  bool error;         // else a warning
  std::string message;
};

struct FileCheck {
  bool readable = true;
  std::string readError;                // why not, when not readable
  std::int64_t questionsLoaded = 0;     // exactly what the game would load
  bool recordDropped = false;           // some record would not load
  std::vector<Diagnostic> diagnostics;  // in line order
};

// Checks the quiz file at `path`.
FileCheck checkQuizFile(const std::string& path);

// The exit status for one file: 0 all records load, 1 a record is dropped or no
// question loads, 2 the file cannot be read.
int checkStatus(const FileCheck& check);
