// The game on quiz files as people write them: records grouped with blank lines,
// files saved by other editors. What loads is seen on the screen; what does not is
// told on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "game/test_texts.h"
#include "testing/test_support.h"

namespace {

// How many times the game put the question with this text on the screen.
int timesShown(const std::string& out, const std::string& text) {
  int shown = 0;
  const std::string header = ": " + text + "\n\nA) " + text + " A\n";
  for (std::size_t at = out.find(header); at != std::string::npos; at = out.find(header, at + 1)) {
    ++shown;
  }
  return shown;
}

TEST(QuizFileLayout, BlankLinesBetweenRecordsLoseNothing) {
  ScratchDir dir;
  dir.write("quiz.txt", "\n\n" + quizRecord("Alpha", "Correct: A") + "\n\n\n" +
                            quizRecord("Bravo", "Correct: B") + "\n \t\r\n\t\n" +
                            quizRecord("Charlie", "Correct: C") + "\n\n\n");
  const Session s = runWithInput(quizProgram(), dir.path, all(3) + "a\nb\nc\nn\n");
  EXPECT_EQ(s.err, "");
  for (const char* text : {"Alpha", "Bravo", "Charlie"})
    EXPECT_EQ(timesShown(s.out, text), 1) << text;
  ASSERT_TRUE(WIFEXITED(s.status));
  EXPECT_EQ(WEXITSTATUS(s.status), 0);
}

// A record whose question line is blank was never a question: it is read from its
// option A on, dropped at its separator, and the records around it still load.
TEST(QuizFileLayout, BlankQuestionLineCostsOnlyItsRecord) {
  ScratchDir dir;
  dir.write("quiz.txt", quizRecord("Alpha", "Correct: A") +
                            "\n\nX A\nX B\nX C\nX D\nCorrect: A\n\n" +
                            quizRecord("Bravo", "Correct: B"));
  const Session s = runWithInput(quizProgram(), dir.path, all(2) + "a\nb\nn\n");
  EXPECT_EQ(s.err, "Error: Incorrect format for the correct answer line.\n");
  EXPECT_EQ(timesShown(s.out, "Alpha"), 1);
  EXPECT_EQ(timesShown(s.out, "Bravo"), 1);
  EXPECT_EQ(s.out.find("X A\n\n"), std::string::npos) << s.out;
}

// Notepad puts a UTF-8 byte order mark in front of a file: it is not part of the
// first question. Every other byte goes to a pipe exactly as stored, whatever it is
// (UTF-8, Windows-1252, a control byte, a mark that is not at the start).
TEST(QuizFileLayout, ByteOrderMarkIsNotTextAndOtherBytesPassUnchanged) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string first = "Caf\xC3\xA9 na\xEFve \x80\xFF\x01 \xE6\x97\xA5\t";
  const std::string second = mark + "Second";
  ScratchDir dir;
  dir.write("quiz.txt",
            mark + quizRecord(first, "Correct: A") + "\n" + quizRecord(second, "Correct: B"));
  const Session s = runWithInput(quizProgram(), dir.path, all(2) + "a\nb\nn\n");
  EXPECT_EQ(s.err, "");
  EXPECT_EQ(timesShown(s.out, first), 1) << s.out;
  EXPECT_EQ(timesShown(s.out, second), 1) << s.out;
  EXPECT_EQ(s.out.find(mark + first), std::string::npos) << "the mark was shown";
  int marks = 0;
  for (std::size_t at = s.out.find(mark); at != std::string::npos; at = s.out.find(mark, at + 1)) {
    ++marks;
  }
  EXPECT_EQ(marks, 5) << "the second question and its four options keep theirs";
}

}  // namespace
