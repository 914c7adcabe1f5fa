// examora-quiz-check on files built to exhaust it: an answer line of two million
// fields, a file of nothing but broken lines. Under an address-space limit it
// reports them in a few lines and ends normally.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "testing/test_support.h"

namespace {

// Runs the checker on quiz.txt in `dir` with at most 64 MB of address space.
Session checkUnderLimit(const ScratchDir& dir) {
  return runWithInput("/bin/sh", dir.path, "ulimit -v 64000 && exec '" + checkProgram() + "'\n",
                      60);
}

void expectEnded(const Session& s, int status) {
  ASSERT_FALSE(s.killed) << "did not end by itself";
  ASSERT_TRUE(WIFEXITED(s.status)) << "wait status " << s.status;
  EXPECT_EQ(WEXITSTATUS(s.status), status);
}

class CheckerLimits : public testing::Test {
 protected:
  void SetUp() override {
    if (programIsSanitized())
      GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  }
  ScratchDir dir;
};

TEST_F(CheckerLimits, TwoMillionEmptyFieldsAreOneError) {
  dir.write("quiz.txt", "Q\nA\nB\nC\nD\nCorrect: X" + std::string(2000000, ',') + "\n");
  const Session s = checkUnderLimit(dir);
  EXPECT_EQ(s.out,
            "quiz.txt:6: error: no valid answer: \"X\" is not a single letter A to D; the record "
            "starting at line 1 is dropped\n"
            "quiz.txt: error: no question loads from this file\n"
            "quiz.txt: the game will load 0 questions; 2 errors, 0 warnings\n");
  EXPECT_EQ(s.err, "");
  expectEnded(s, 1);
}

TEST_F(CheckerLimits, TwoMillionIgnoredFieldsAreCountedNotListed) {
  dir.write("quiz.txt", "Q\nA\nB\nC\nD\nCorrect: A, X" + std::string(2000000, ',') + "\n");
  const Session s = checkUnderLimit(dir);
  EXPECT_EQ(
      s.out, "quiz.txt:6: error: answer field \"X\" is not a single letter A to D\n" +
                 [] {
                   std::string ignored;
                   for (int i = 0; i < 5; ++i) {
                     ignored +=
                         "quiz.txt:6: warning: answer field \"\" after an invalid "
                         "one is ignored\n";
                   }
                   return ignored;
                 }() +
                 "quiz.txt:6: warning: and 1999994 more like this in the record starting "
                 "at line 1\n"
                 "quiz.txt: the game will load 1 question; 1 error, 6 warnings\n");
  expectEnded(s, 0);
}

// Lines of text with never an answer line among them: after the first record is
// dropped, everything is read out of step, which is one error, not one per record.
TEST_F(CheckerLimits, MillionsOfBrokenLinesAreTwoErrors) {
  {
    // Written line by line: a child inherits its parent's peak memory figure, so this
    // process must stay small for the checker's own peak to show.
    std::ofstream file(dir.path + "/quiz.txt", std::ios::binary);
    for (int i = 0; i < 3000000; ++i) file << "line " << i << " of nothing useful\n";
  }
  const Session s = checkUnderLimit(dir);
  EXPECT_EQ(s.out,
            "quiz.txt:6: error: answer line must begin with \"Correct: \"; the record starting at "
            "line 1 is dropped\n"
            "quiz.txt:7: error: lines 7 to 3000000 are read out of step because of the error at "
            "line 6; mend that one and check again\n"
            "quiz.txt: error: no question loads from this file\n"
            "quiz.txt: the game will load 0 questions; 3 errors, 0 warnings\n");
  EXPECT_LT(s.maxRssKb, 16 * 1024) << "peak " << s.maxRssKb << " KiB";
  expectEnded(s, 1);
}

}  // namespace
