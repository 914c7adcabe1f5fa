// Reading a quiz file when the reading itself fails.
#include "question_bank/quiz_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "question_bank/question_bank.h"
#include "question_bank/quiz_parser.h"

namespace {

// A regular file whose every read fails: reading this process's memory at
// address 0, which is never mapped, gives EIO. Opening it succeeds like any file.
const std::string kUnreadable = "/proc/self/mem";

bool haveUnreadableFile() {
  struct stat info {};
  return stat(kUnreadable.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

TEST(QuizFile, ReadErrorIsReportedNotTakenForAnEmptyFile) {
  if (!haveUnreadableFile()) GTEST_SKIP() << "no " << kUnreadable << " here";
  std::vector<Problem> problems;
  const ParseResult result = parseQuizFile(kUnreadable, collectInto(problems));
  EXPECT_TRUE(result.questions.empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, ProblemKind::OptionsUnreadable);
  EXPECT_EQ(problems[0].line, 1);

  // An empty file, by contrast, is no error at all.
  EXPECT_TRUE(parseQuizText("").problems.empty());
}

TEST(QuizFile, LoaderSaysItCouldNotReadAndGivesNoQuestions) {
  if (!haveUnreadableFile()) GTEST_SKIP() << "no " << kUnreadable << " here";
  std::ostringstream captured;
  std::streambuf* saved = std::cerr.rdbuf(captured.rdbuf());
  const LoadedQuiz quiz = loadQuiz(kUnreadable);
  std::cerr.rdbuf(saved);
  EXPECT_TRUE(quiz.questions.empty());
  EXPECT_EQ(captured.str(), "Error reading options from file.\n");
}

TEST(QuizFile, ReadErrorAfterWholeRecordsKeepsThem) {
  // What the reading loop hands the parser when a read fails part-way through.
  std::vector<Problem> problems;
  QuizParser parser = newQuizParser(std::pmr::get_default_resource(), collectInto(problems));
  feedQuizBytes(parser, "Q1\nA\nB\nC\nD\nCorrect: A\n\nQ2\nA\nB");
  const ParseResult result = finishQuiz(parser, /*readFailed=*/true);
  ASSERT_EQ(result.questions.size(), 1u);
  EXPECT_EQ(result.questions[0].text, "Q1");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, ProblemKind::OptionsUnreadable);
  EXPECT_EQ(problems[0].recordLine, 8);
}

}  // namespace
