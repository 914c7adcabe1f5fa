// examora-quiz-check as an author meets it: the built program on small files,
// every byte of its output and its exit status compared.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checker/check.h"
#include "game/test_support.h"
#include "question_bank/question_bank.h"

namespace {

const std::string kChecker = EXAMORA_CHECK_PROGRAM;

std::string record(const std::string& text, const std::string& answerLine) {
  return text + "\n" + text + " A\n" + text + " B\n" + text + " C\n" + text + " D\n" + answerLine +
         "\n";
}

struct CheckCase {
  const char* name;
  std::string content;
  std::string out;
  int status;
};

void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.name;
}

class CheckerTable : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckerTable, ReportsWhatTheGameWouldMeet) {
  const CheckCase& c = GetParam();
  ScratchDir dir;
  dir.write("quiz.txt", c.content);
  const Session s = runWithInput(kChecker, dir.path, "");
  EXPECT_EQ(s.out, c.out);
  EXPECT_EQ(s.err, "");
  ASSERT_TRUE(WIFEXITED(s.status));
  EXPECT_EQ(WEXITSTATUS(s.status), c.status);
}

const std::string kOne = record("One", "Correct: A");
const std::string kTwo = record("Two", "Correct: B, d");

std::string summary(int questions, int errors, int warnings) {
  auto plural = [](int n, const std::string& word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  return "quiz.txt: the game will load " + plural(questions, "question") + "; " +
         plural(errors, "error") + ", " + plural(warnings, "warning") + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CheckerTable,
    testing::Values(
        CheckCase{"CleanFile", kOne + "\n" + kTwo, summary(2, 0, 0), 0},
        CheckCase{"BadPrefix", kOne + "\n" + record("Bad", "Answer: A") + "\n" + kTwo,
                  "quiz.txt:13: error: answer line must begin with \"Correct: \"; the record "
                  "starting at line 8 is dropped\n" +
                      summary(2, 1, 0),
                  1},
        CheckCase{"NoValidLetter", record("Bad", "Correct: E") + "\n" + kOne,
                  "quiz.txt:6: error: answer field \"E\" is not a single letter A to D\n"
                  "quiz.txt:6: error: no answer letter A to D on the answer line; the record "
                  "starting at line 1 is dropped\n" +
                      summary(1, 2, 0),
                  1},
        CheckCase{"BadFieldAfterGoodOneStillLoads", record("Half", "Correct: A, X, B"),
                  "quiz.txt:6: error: answer field \"X\" is not a single letter A to D\n"
                  "quiz.txt:6: warning: answer field \"B\" after an invalid one is ignored\n" +
                      summary(1, 1, 1),
                  0},
        CheckCase{"EndsInsideOptions", kOne + "\nCut\nCut A\n",
                  "quiz.txt:9: error: the file ends before the record starting at line 8 has "
                  "its four options; the record is dropped\n" +
                      summary(1, 1, 0),
                  1},
        CheckCase{"EndsBeforeAnswerLine", kOne + "\nCut\nA\nB\nC\nD\n",
                  "quiz.txt:12: error: the file ends before the answer line of the record "
                  "starting at line 8; the record is dropped\n" +
                      summary(1, 1, 0),
                  1},
        CheckCase{"EmptyFile", "",
                  "quiz.txt: error: no question loads from this file\n" + summary(0, 1, 0), 1}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Warnings, CheckerTable,
    testing::Values(
        CheckCase{"RepeatedLetter", record("Twice", "Correct: b, B"),
                  "quiz.txt:6: warning: answer letter B is given twice\n" + summary(1, 0, 1), 0},
        CheckCase{"BlankQuestionAndOption", " \nA\n\t\nC\nD\nCorrect: A\n",
                  "quiz.txt:1: warning: the question is blank\n"
                  "quiz.txt:3: warning: option B is blank\n" +
                      summary(1, 0, 2),
                  0},
        CheckCase{"SeparatorWithText", kOne + "# a note\n" + kTwo,
                  "quiz.txt:7: warning: the line after an answer line should be blank; its text is "
                  "skipped\n" +
                      summary(2, 0, 1),
                  0},
        CheckCase{"SameQuestionTwice", kOne + "\n" + kOne,
                  "quiz.txt:8: warning: the same question text is at line 1\n" + summary(2, 0, 1),
                  0},
        CheckCase{"ControlBytesShownHarmlessly", record("Q", "Correct: \x1b[2J"),
                  "quiz.txt:6: error: answer field \"\x1b[2J\" is not a single letter A to D\n"
                  "quiz.txt:6: error: no answer letter A to D on the answer line; the record "
                  "starting at line 1 is dropped\n"
                  "quiz.txt: error: no question loads from this file\n" +
                      summary(0, 3, 0),
                  1}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(CheckerCommandLine, FilesAndWorstStatus) {
  ScratchDir dir;
  dir.write("good.txt", kOne);
  dir.write("bad.txt", record("Bad", "correct: A"));
  Session s = runWithInput(kChecker, dir.path, "", 10, -1, {"good.txt", "bad.txt", "missing.txt"});
  EXPECT_EQ(
      s.out,
      "good.txt: the game will load 1 question; 0 errors, 0 warnings\n"
      "bad.txt:6: error: answer line must begin with \"Correct: \"; the record starting at line "
      "1 is dropped\n"
      "bad.txt: error: no question loads from this file\n"
      "bad.txt: the game will load 0 questions; 2 errors, 0 warnings\n");
  EXPECT_EQ(s.err, "examora-quiz-check: cannot read 'missing.txt': No such file or directory\n");
  EXPECT_EQ(WEXITSTATUS(s.status), 2);

  s = runWithInput(kChecker, dir.path, "", 10, -1, {"good.txt", "bad.txt"});
  EXPECT_EQ(WEXITSTATUS(s.status), 1);
  s = runWithInput(kChecker, dir.path, "", 10, -1, {"--", "good.txt"});
  EXPECT_EQ(WEXITSTATUS(s.status), 0);
}

TEST(CheckerCommandLine, HelpVersionAndBadOptions) {
  ScratchDir dir;
  Session s = runWithInput(kChecker, dir.path, "", 10, -1, {"--help"});
  EXPECT_TRUE(s.out.starts_with("Usage: examora-quiz-check [OPTION]... [FILE]...\n")) << s.out;
  EXPECT_EQ(WEXITSTATUS(s.status), 0);

  s = runWithInput(kChecker, dir.path, "", 10, -1, {"--version"});
  EXPECT_EQ(s.out, "examora-quiz-check (examora-quiz) " EXAMORA_VERSION "\n");
  EXPECT_EQ(WEXITSTATUS(s.status), 0);

  s = runWithInput(kChecker, dir.path, "", 10, -1, {"--frobnicate"});
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err,
            "examora-quiz-check: unrecognized option '--frobnicate'\n"
            "Try 'examora-quiz-check --help' for more information.\n");
  EXPECT_EQ(WEXITSTATUS(s.status), 2);
}

TEST(CheckerTerminal, ColoursOnlyOnATerminal) {
  if (programIsWindows()) GTEST_SKIP() << "a console's colours: game/windows_console_test.cpp";
  ScratchDir dir;
  dir.write("quiz.txt", record("Twice", "Correct: A, a, E"));
  Session s = startOnTerminal(kChecker, dir.path);
  ASSERT_TRUE(finish(s));
  EXPECT_EQ(s.out,
            "quiz.txt:6: \x1b[0;91merror:\x1b[0m answer field \"E\" is not a single letter A to D\n"
            "quiz.txt:6: \x1b[0;95mwarning:\x1b[0m answer letter A is given twice\n" +
                summary(1, 1, 1));
}

// The checker and the game must agree on every file, however broken.
TEST(CheckerAgreesWithGame, SameQuestionCountOnEveryCorpusFile) {
  int files = 0;
  for (const char* folder : {EXAMORA_FUZZ_CORPUS, EXAMORA_FUZZ_REGRESSIONS}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
      const FileCheck check = checkQuizFile(entry.path().string());
      testing::internal::CaptureStderr();
      const QuestionList game = loadQuiz(entry.path().string());
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(check.questionsLoaded, static_cast<std::int64_t>(game.size())) << entry.path();
      ++files;
    }
  }
  EXPECT_GT(files, 5);
}

}  // namespace
