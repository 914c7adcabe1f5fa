// What every converter step passes on: questions on their way between formats,
// and the diagnostics an author needs to find what did not come through as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One multiple-choice question, whatever format it came from.
struct QuizRecord {
  std::string text;
  std::array<std::string, 4> options;  // A to D
  std::vector<int> answers;            // zero-based indices of the right options, in order
  std::int64_t line = 0;               // where the question starts in its input

  // Records are equal when they say the same; where they came from does not count.
  bool operator==(const QuizRecord& other) const {
    return text == other.text && options == other.options && answers == other.answers;
  }
};

struct ConvertDiagnostic {
  std::int64_t line;  // 0: about the input as a whole
  bool error;         // an error skips a question; a warning says what changed on the way
  std::string message;
};

// What a reader got from its input. Each error stands for one question (or
// stray piece of one) left out.
struct Conversion {
  std::vector<QuizRecord> records;
  std::vector<ConvertDiagnostic> diagnostics;
};

// What a writer made of a list of records; its diagnostics carry the records' input lines.
struct Rendered {
  std::string text;
  std::vector<ConvertDiagnostic> diagnostics;
  std::int64_t written = 0;
};
