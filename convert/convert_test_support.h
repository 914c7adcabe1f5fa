// Table cases for the converter's tests: an input, and the exact text, report
// and exit status a conversion of it must give.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "convert/conversion_result.h"

struct ConvertCase {
  const char* name;
  std::string input;
  std::string output;  // the converted text
  std::string report;  // standard error, the input being called "in"
  int status;
};

inline void PrintTo(const ConvertCase& c, std::ostream* out) {
  *out << c.name;
}

inline void PrintTo(const QuizRecord& r, std::ostream* out) {
  *out << testing::PrintToString(r.text) << " " << testing::PrintToString(r.options) << " "
       << testing::PrintToString(r.answers);
}

inline std::string caseName(const testing::TestParamInfo<ConvertCase>& info) {
  return info.param.name;
}

inline void expectConversion(const ConvertCase& c, const ConvertResult& result) {
  EXPECT_EQ(result.text, c.output);
  EXPECT_EQ(diagnosticReport("in", result), c.report);
  EXPECT_EQ(conversionStatus(result), c.status);
}

// One question, as a quiz.txt record and as GIFT writes it.
inline const std::string kMarsQuiz =
    "Which planet is red?\nMars\nVenus\nJupiter\nSaturn\nCorrect: A\n";
inline const std::string kMarsGift =
    "Which planet is red? {\n=Mars\n~Venus\n~Jupiter\n~Saturn\n}\n";

// What the report adds when the question at line 1 is not converted.
inline const std::string kSkipped = "; the question starting at line 1 is skipped\n";

// A quiz.txt record with one-word options.
inline std::string quizRecord(const std::string& text, const std::string& letters) {
  return text + "\nAlpha\nBravo\nCharlie\nDelta\nCorrect: " + letters + "\n";
}

// The report's last line when `converted` questions came through.
inline std::string tally(int converted, int errors, int warnings) {
  auto plural = [](int n, const std::string& word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  return "in: " + plural(converted, "question") + " converted; " + plural(errors, "error") + ", " +
         plural(warnings, "warning") + "\n";
}

// The whole report when the question at line 1 is not converted for `message`,
// given at `line`, and one question after it is.
inline std::string skippedOnly(int line, const std::string& message) {
  return "in:" + std::to_string(line) + ": error: " + message + kSkipped + tally(1, 1, 0);
}

// The bytes of the file at `path`, such as a sample or a corpus file.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
