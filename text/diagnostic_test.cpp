#include "text/diagnostic.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(DiagnosticLine, NamesTheFileTheLineAndTheSeverity) {
  std::string report;
  appendDiagnosticLine(report, "quiz.txt", {13, Severity::Error, "answer line must begin"});
  appendDiagnosticLine(report, "bank.gift", {0, Severity::Warning, "about the whole file"});
  appendDiagnosticLine(report, "<stdin>", {7, Severity::Note, "a note"});
  EXPECT_EQ(report,
            "quiz.txt:13: error: answer line must begin\n"
            "bank.gift: warning: about the whole file\n"
            "<stdin>:7: note: a note\n");
}

// A message quotes the file, whose bytes must not move a terminal's cursor: each
// control byte but tab, wherever it stands, in caret notation; other bytes as they
// are.
TEST(DiagnosticLine, ShowsEveryControlByteOfTheMessageInCaretNotation) {
  const std::string plain(21, 'x');
  for (std::size_t at = 0; at < plain.size(); ++at) {
    for (const auto& [byte, shown] : {std::pair<char, std::string>{'\x1b', "^["},
                                      {'\x7f', "^?"},
                                      {'\x01', "^A"},
                                      {'\x1f', "^_"},
                                      {'\t', "\t"}}) {
      std::string message = plain;
      message[at] = byte;
      std::string expected = plain;
      expected.replace(at, 1, shown);
      std::string report;
      appendDiagnosticLine(report, "in", {3, Severity::Warning, message});
      EXPECT_EQ(report, "in:3: warning: " + expected + "\n") << "at " << at;
    }
  }
  std::string report;
  appendDiagnosticLine(report, "in", {3, Severity::Warning, "\x80\xff \x20~ \xc3\xa9"});
  EXPECT_EQ(report, "in:3: warning: \x80\xff \x20~ \xc3\xa9\n");
}

TEST(DiagnosticLine, SummaryAndLocationAndInputName) {
  EXPECT_EQ(summaryLine("quiz.txt", "the game will load 1 question", 1, 0),
            "quiz.txt: the game will load 1 question; 1 error, 0 warnings\n");
  EXPECT_EQ(locationOf("quiz.txt", 9), "quiz.txt:9:");
  EXPECT_EQ(locationOf("quiz.txt", 0), "quiz.txt:");
  EXPECT_EQ(inputName("-"), "<stdin>");
  EXPECT_EQ(inputName("my quiz.txt"), "my quiz.txt");
}

}  // namespace
