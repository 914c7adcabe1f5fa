// Reading a quiz file when the reading itself fails.
#include "question_bank/quiz_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "question_bank/question_bank.h"
#include "question_bank/quiz_parser.h"
#include "testing/case_name.h"
#include "testing/quiz_records.h"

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

// The checker reads a question back from the file it is reading through: a read at
// an offset must leave the next read where it would have been.
TEST(QuizFile, ReadAtAnOffsetLeavesReadingWhereItWas) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("quiz_file_at_" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << "0123456789abcdef";
  QuizFile file;
  ASSERT_TRUE(openQuizFile(path.string(), file));
  char bytes[8] = {};
  const auto got = [&bytes](std::size_t size) { return std::string(bytes, size); };
  ASSERT_EQ(readQuizFile(file, bytes, 4), 4);
  EXPECT_EQ(got(4), "0123");
  ASSERT_TRUE(readQuizFileAt(file, 10, bytes, 3));
  EXPECT_EQ(got(3), "abc");
  ASSERT_TRUE(readQuizFileAt(file, 0, bytes, 2));
  EXPECT_EQ(got(2), "01");
  EXPECT_FALSE(readQuizFileAt(file, 14, bytes, 3));  // past the end
  EXPECT_FALSE(readQuizFileAt(file, 20, bytes, 1));
  ASSERT_EQ(readQuizFile(file, bytes, 4), 4);
  EXPECT_EQ(got(4), "4567");
  closeQuizFile(file);
  std::filesystem::remove(path);
}

// The reading loop reads a file through a window of 256 KiB that holds only the
// line not yet ended: lines longer than it, ending or not at its edges, must come
// out as when the whole file is parsed in memory.
struct WindowCase {
  const char* name;
  std::string content;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.name;
}

class QuizFileWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(QuizFileWindow, ReadsAsTheWholeTextParsesInMemory) {
  const std::string& content = GetParam().content;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("quiz_file_window_" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << content;
  std::vector<Problem> problems;
  const ParseResult read = parseQuizFile(path.string(), collectInto(problems));
  std::filesystem::remove(path);
  const ParseResult whole = parseQuizText(content);
  EXPECT_EQ(read.questions, whole.questions);
  EXPECT_EQ(read.questionCount, whole.questionCount);
  EXPECT_EQ(read.validUtf8, whole.validUtf8);
  EXPECT_EQ(read.firstNonUtf8Line, whole.firstNonUtf8Line);
  ASSERT_EQ(problems.size(), whole.problems.size());
  for (std::size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].kind, whole.problems[i].kind) << "problem " << i;
    EXPECT_EQ(problems[i].line, whole.problems[i].line) << "problem " << i;
    EXPECT_EQ(problems[i].recordLine, whole.problems[i].recordLine) << "problem " << i;
  }
}

const std::string kLong(600 * 1024, 'x');
const std::string kRecord = quizRecord("Q", "Correct: A");

INSTANTIATE_TEST_SUITE_P(
    LongLines, QuizFileWindow,
    testing::Values(
        WindowCase{"LongQuestion",
                   kRecord + "\n" + quizRecord(kLong, "Correct: B") + "\n" + kRecord},
        WindowCase{"LongAnswerLineThenRecords",
                   quizRecord("Q", "Correct: A, " + kLong) + "\n" + kRecord + "\n" + kRecord},
        WindowCase{"LongLastLineWithoutLineFeed", kRecord + "\n" + kLong},
        WindowCase{"LongLastOptionWithoutLineFeed", kRecord + "\nQ\nA\nB\nC\n" + kLong + "\xe9\r"},
        WindowCase{"MarkThenLongLine", "\xEF\xBB\xBF" + kLong + "\r\n" + kRecord},
        WindowCase{"CtrlZAfterALongLine",
                   quizRecord(kLong, "Correct: C") + "\n" + kRecord + "\x1a" + kRecord},
        WindowCase{"CrLfAcrossTheWindowEdge",
                   std::string(256 * 1024 - 1, 'y') + "\r\n" + kRecord + "\n" + kRecord}),
    CaseName());

// The last bytes of the data, when they stay where they are, are read there: after
// whole lines (as the reading loop feeds them) the last line is not copied, and
// every split of the data parses as the whole.
struct LastLineHeard {
  std::vector<Problem> problems;
  std::string text;          // the last line told
  bool whereItLies = false;  // told as a view into the last bytes
  std::string_view lastBytes;
};

TEST(QuizFileLastBytes, LastLineIsReadWhereItLies) {
  const std::string text = kRecord + "\n" + quizRecord("Two", "Correct: X") + "\nLast\r";
  const ParseResult whole = parseQuizText(text);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    LastLineHeard heard;
    heard.lastBytes = std::string_view(text).substr(cut);
    ParseSink sink{.context = &heard};
    sink.problem = [](void* context, const Problem& problem, std::string_view) {
      static_cast<LastLineHeard*>(context)->problems.push_back(problem);
    };
    sink.line = [](void* context, const QuizLine& line) {
      LastLineHeard& h = *static_cast<LastLineHeard*>(context);
      h.text = line.text;
      h.whereItLies = line.text.data() >= h.lastBytes.data() &&
                      line.text.data() < h.lastBytes.data() + h.lastBytes.size();
    };
    QuizParser parser = newQuizParser(std::pmr::get_default_resource(), sink);
    feedQuizBytes(parser, std::string_view(text).substr(0, cut));
    feedLastQuizBytes(parser, heard.lastBytes);
    const ParseResult pieces = finishQuiz(parser);
    EXPECT_EQ(pieces.questions, whole.questions) << "cut at " << cut;
    EXPECT_EQ(heard.problems.size(), whole.problems.size()) << "cut at " << cut;
    EXPECT_EQ(heard.text, "Last\r") << "cut at " << cut;
    const bool afterWholeLines = cut == 0 || text[cut - 1] == '\n';
    if (afterWholeLines && cut < text.size()) {
      EXPECT_TRUE(heard.whereItLies) << "cut at " << cut;
    }
  }
}

}  // namespace
