// The loader on files saved by other editors: a UTF-8 byte order mark in front,
// text in UTF-8 or in a Windows code page. The mark is taken off; every other byte
// loads as stored, and the loader says whether the text is UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "question_bank/question_bank.h"
#include "question_bank/quiz_parser.h"
#include "testing/case_name.h"
#include "testing/quiz_records.h"

namespace {

namespace fs = std::filesystem;

const std::string kMark = "\xEF\xBB\xBF";

// A record whose question is `text` and whose answer is A.
std::string record(const std::string& text) {
  return quizRecord(text, "Correct: A");
}

std::vector<std::string> texts(const ParseResult& parsed) {
  std::vector<std::string> out;
  for (const Question& q : parsed.questions) out.emplace_back(q.text);
  return out;
}

TEST(ByteOrderMark, IsTakenOffOnlyAtTheVeryStart) {
  const ParseResult parsed = parseQuizText(kMark + record("One") + "\n" + kMark + record("Two"));
  EXPECT_TRUE(parsed.problems.empty());
  EXPECT_TRUE(parsed.byteOrderMark);
  EXPECT_EQ(texts(parsed), (std::vector<std::string>{"One", kMark + "Two"}));
  EXPECT_EQ(std::string_view(parsed.questions[0].options[0]), "One A");
}

TEST(ByteOrderMark, BytesThatOnlyBeginLikeOneAreText) {
  for (const std::string start : {"\xEF", "\xEF\xBB", "\xEF\xBF\xBB", "\xBB\xBF"}) {
    const ParseResult parsed = parseQuizText(start + record("One"));
    EXPECT_FALSE(parsed.byteOrderMark);
    EXPECT_EQ(texts(parsed), std::vector<std::string>{start + "One"});
  }
  // A file holding no more than the start of a mark.
  EXPECT_EQ(parseQuizText("\xEF\xBB").problems.size(), 1u);
}

// A file is read in pieces, and the mark's three bytes may come in separate ones.
TEST(ByteOrderMark, IsTakenOffWhereverTheReadsSplitIt) {
  const std::string text = kMark + "\r\n" + record("One");
  for (std::size_t first = 0; first <= 4; ++first) {
    for (std::size_t second = first; second <= 4; ++second) {
      QuizParser parser = newQuizParser();
      feedQuizBytes(parser, std::string_view(text).substr(0, first));
      feedQuizBytes(parser, std::string_view(text).substr(first, second - first));
      feedQuizBytes(parser, std::string_view(text).substr(second));
      const ParseResult parsed = finishQuiz(parser);
      EXPECT_TRUE(parsed.byteOrderMark) << first << " " << second;
      EXPECT_EQ(texts(parsed), std::vector<std::string>{"One"}) << first << " " << second;
    }
  }
}

TEST(ByteOrderMark, IsNotLookedAtTwice) {
  QuizParser parser = newQuizParser();
  feedQuizBytes(parser, "\xEF\xBB");
  feedQuizBytes(parser, "\xBF");
  feedQuizBytes(parser, kMark + record("One"));
  EXPECT_EQ(texts(finishQuiz(parser)), std::vector<std::string>{kMark + "One"});
}

struct EncodingCase {
  const char* name;
  std::string content;
  bool utf8;
  std::int64_t firstNonUtf8Line;
};

void PrintTo(const EncodingCase& c, std::ostream* out) {
  *out << c.name;
}

class LoaderEncoding : public testing::TestWithParam<EncodingCase> {};

// The game learns whether to show the file as UTF-8 through loadQuiz.
TEST_P(LoaderEncoding, SaysWhetherTheTextIsUtf8) {
  const EncodingCase& c = GetParam();
  const fs::path path = fs::temp_directory_path() / ("loader_encoding_" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << c.content;
  testing::internal::CaptureStderr();
  const LoadedQuiz loaded = loadQuiz(path.string());
  testing::internal::GetCapturedStderr();
  const bool utf8 = loaded.textIsUtf8;
  const QuizIndex& quiz = loaded.questions;
  const ParseResult parsed = parseQuizText(c.content);
  fs::remove(path);
  EXPECT_EQ(utf8, c.utf8);
  EXPECT_EQ(parsed.validUtf8, c.utf8);
  EXPECT_EQ(parsed.firstNonUtf8Line, c.firstNonUtf8Line);
  EXPECT_EQ(quiz.size(), parsed.questions.size());
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoaderEncoding,
    testing::Values(
        EncodingCase{"PlainAscii", record("Plain"), true, 0},
        EncodingCase{"EmptyFile", "", true, 0},
        EncodingCase{"Utf8WithMark", kMark + record("Caf\xC3\xA9"), true, 0},
        EncodingCase{"Utf8WithoutMark",
                     record("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E") + "\n" +
                         record("Stra\xC3\x9F"
                                "e"),
                     true, 0},
        EncodingCase{"Windows1252", record("One") + "\n" + record("Caf\xE9"), false, 8},
        EncodingCase{"Windows1252AfterMark", kMark + record("Caf\xE9"), false, 1},
        // A mark that is not at the start is text, and valid UTF-8 text at that.
        EncodingCase{"MarkInTheMiddle", record("One") + kMark + "\n" + record("Two"), true, 0},
        EncodingCase{"BytesAfterCtrlZDoNotCount", record("One") + "\x1a\xE9\xFF", true, 0},
        EncodingCase{"SequenceCutByCtrlZ", record("One") + "\n\xC3\x1a\xA9", false, 8}),
    CaseName());

TEST(LoaderEncodingFiles, MissingFileHasNoTextThatIsNotUtf8) {
  testing::internal::CaptureStderr();
  const LoadedQuiz loaded = loadQuiz("/nonexistent/quiz.txt");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error opening file!\n");
  EXPECT_TRUE(loaded.textIsUtf8);
}

}  // namespace
