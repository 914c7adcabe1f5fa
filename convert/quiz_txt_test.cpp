// quiz.txt in and out: what the game's parser reports becomes the converter's
// report, every record written loads back unchanged, and conversions there and
// back give the records they started from.
#include "convert/quiz_txt.h"

#include <gtest/gtest.h>

#include "convert/convert_test_support.h"
#include "question_bank/quiz_parser.h"
#include "testing/case_name.h"

namespace {

class QuizTxtProblems : public testing::TestWithParam<ConvertCase> {};

TEST_P(QuizTxtProblems, AreReportedWithTheirLines) {
  expectConversion(GetParam(), convertFromQuizTxt(QuizFormat::Gift, GetParam().input));
}

INSTANTIATE_TEST_SUITE_P(
    All, QuizTxtProblems,
    testing::Values(
        ConvertCase{"BadAnswerPrefix", "Bad\na\nb\nc\nd\nAnswer: A\n\n" + kMarsQuiz, kMarsGift,
                    "in:6: error: the answer line must begin with \"Correct: \"; the question "
                    "starting at line 1 is skipped\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"InvalidFieldAfterAGoodOne", quizRecord("Q", "A, X, B"),
                    "Q {\n=Alpha\n~Bravo\n~Charlie\n~Delta\n}\n",
                    "in:6: warning: answer field \"X\" is not a single letter A to D; the game "
                    "ignores it and the fields after it\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"NoLetterAtAll", quizRecord("Q", "") + "\n" + kMarsQuiz, kMarsGift,
                    "in:6: error: the answer line names no letter A to D; the question starting "
                    "at line 1 is skipped\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"EndsInsideTheOptions", kMarsQuiz + "\nCut\nCut A\n", kMarsGift,
                    "in:9: error: the text ends before the question's four options; the question "
                    "starting at line 8 is skipped\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"EndsBeforeTheAnswerLine", kMarsQuiz + "\nCut\na\nb\nc\nd\n", kMarsGift,
                    "in:12: error: the text ends before the question's answer line; the question "
                    "starting at line 8 is skipped\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"SeparatorWithText", kMarsQuiz + "# note\n" + quizRecord("Second", "B"),
                    kMarsGift + "\nSecond {\n~Alpha\n=Bravo\n~Charlie\n~Delta\n}\n",
                    "in:7: warning: this line follows an answer line, so the game skips it as a "
                    "separator; its text is not converted\n" +
                        tally(2, 0, 1),
                    0},
        ConvertCase{"EmptyFile", "", "", "in: error: no question to convert; nothing is written\n",
                    1},
        ConvertCase{"ByteOrderMarkIsNoPartOfTheText", "\xEF\xBB\xBF" + kMarsQuiz, kMarsGift, "",
                    0}),
    caseName);

QuizRecord record(std::string text, std::vector<int> answers, std::int64_t line = 1) {
  return {std::move(text), {"Alpha", "Bravo", "Charlie", "Delta"}, std::move(answers), line};
}

std::string report(const Rendered& rendered) {
  std::string text;
  for (const ConvertDiagnostic& d : rendered.diagnostics) {
    text += std::to_string(d.line) + (d.error ? " error: " : " warning: ") + d.message + "\n";
  }
  return text;
}

TEST(WriteQuizTxt, LeavesOutWhatCannotStandOnALine) {
  QuizRecord zeroByte = record("Fine", {0}, 9);
  zeroByte.options[2] = "a\x1a";
  const Rendered out = writeQuizTxt(
      {record("Two\nlines", {0}, 1), zeroByte, record("\t ", {0}, 17), record("Kept", {1}, 25)});
  EXPECT_EQ(out.text, "Kept\nAlpha\nBravo\nCharlie\nDelta\nCorrect: B\n");
  EXPECT_EQ(out.written, 1);
  EXPECT_EQ(report(out),
            "1 error: the question text holds a line break, which a quiz.txt line cannot; the "
            "question starting at line 1 is skipped\n"
            "9 error: option C holds a 0x1A byte, which ends a quiz file for the game; the "
            "question starting at line 9 is skipped\n"
            "17 error: the question text is blank; the question starting at line 17 is skipped\n");
}

TEST(WriteQuizTxt, AnswerListsTheGameWouldReadDifferentlyAreLeftOut) {
  const Rendered out = writeQuizTxt({record("None", {}, 1), record("Twice", {1, 1}, 8)});
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(report(out),
            "1 error: the record would not load back in the game as it is; the question starting "
            "at line 1 is skipped\n"
            "8 error: the record would not load back in the game as it is; the question starting "
            "at line 8 is skipped\n");
}

TEST(WriteQuizTxt, DropsACarriageReturnAtTheEndOfAText) {
  const Rendered out = writeQuizTxt({record("Q\r", {2, 0}, 3)});
  EXPECT_EQ(out.text, "Q\nAlpha\nBravo\nCharlie\nDelta\nCorrect: C, A\n");
  EXPECT_EQ(report(out),
            "3 warning: the carriage return at the end of the question text is dropped, as "
            "quiz.txt reads it as part of the line end\n");
}

// A record read from a quiz.txt, checked on its way to another format: taking the
// game's own reading of it for a second one gives the answer reading it again would.
struct ReadRecordCase {
  const char* name;
  std::string quiz;  // one record, read the way the converter reads its input
  bool comesThrough;
};

class ReadRecordCheck : public testing::TestWithParam<ReadRecordCase> {};

TEST_P(ReadRecordCheck, AgreesWithReadingItAgain) {
  const Conversion read = readQuizTxt(GetParam().quiz);
  ASSERT_EQ(read.records.size(), 1u);
  const QuizRecord& record = read.records.front();
  QuizRecord same = record;
  same.readFromQuizTxt = false;
  const auto again = newQuizTxtCheck();
  const auto taken = newQuizTxtCheck();
  EXPECT_EQ(comesThroughQuizTxt(same, *again), GetParam().comesThrough);
  EXPECT_EQ(comesThroughQuizTxt(record, *taken, &record), GetParam().comesThrough);
  // A writer that marks the right answers its own way keeps the texts read.
  for (const std::vector<int>& answers :
       std::vector<std::vector<int>>{{3, 0}, {0, 1, 2, 3}, {2, 2}, {}, {4}, {-1}}) {
    QuizRecord written = same;
    written.answers = answers;
    EXPECT_EQ(comesThroughQuizTxt(written, *taken, &record), comesThroughQuizTxt(written, *again))
        << testing::PrintToString(answers);
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, ReadRecordCheck,
    testing::Values(
        ReadRecordCase{"Plain", "Q\na\nb\nc\nd\nCorrect: B\n", true},
        ReadRecordCase{"BlanksAroundTexts", " Q \n\ta\nb \nc\nd\nCorrect: a\n", true},
        ReadRecordCase{"LowerCaseLetters", "Q\na\nb\nc\nd\nCorrect: c, a\n", true},
        ReadRecordCase{"LetterGivenTwice", "Q\na\nb\nc\nd\nCorrect: A, A\n", false},
        ReadRecordCase{"InvalidFieldAfterAGoodOne", "Q\na\nb\nc\nd\nCorrect: D, X\n", true},
        ReadRecordCase{"BlankOption", "Q\na\n \t\nc\nd\nCorrect: A\n", false},
        ReadRecordCase{"CarriageReturnsAtALineEnd", "Q\r\r\na\nb\nc\nd\r\nCorrect: A\r\n", false},
        ReadRecordCase{"CarriageReturnInside", "Q\rmid\na\nb\nc\nd\nCorrect: A\n", true},
        ReadRecordCase{"ByteOrderMarkAfterTheFirst",
                       "\xEF\xBB\xBF\xEF\xBB\xBFQ\na\nb\nc\nd\nCorrect: A\n", false},
        ReadRecordCase{"ZeroAndNotUtf8", std::string("Q") + '\0' + "\xFF\na\nb\nc\nd\nCorrect: A\n",
                       true}),
    CaseName());

std::vector<QuizRecord> loaded(const std::string& quiz) {
  const ParseResult parsed = parseQuizText(quiz);
  EXPECT_TRUE(parsed.problems.empty());
  std::vector<QuizRecord> records;
  for (const Question& q : parsed.questions) {
    QuizRecord r{std::string(q.text), {}, {q.correctAnswers.begin(), q.correctAnswers.end()}, 0};
    for (std::size_t i = 0; i < 4; ++i) r.options[i] = std::string(q.options[i]);
    records.push_back(r);
  }
  return records;
}

// Texts that lean on every corner of both formats.
const std::string kHardQuiz =
    "Ratio 1:2 = {x}? #1 ~2 $3 %4% C:\\new\\ \\\\ end\\\n"
    "=starts with equals\n~starts with tilde\n#starts with hash\n{braces} and }\nCorrect: A\n"
    "\n"
    "::Not a title:: and $CATEGORY: neither\n"
    "a -> b\n50% of it, 100%\n<b>not html</b> &amp;\ttab\nmid\rCR\nCorrect: B, D\n"
    "\n"
    "$CATEGORY: still text\n"
    "\xC3\xA9t\xC3\xA9 \xE2\x80\x94 UTF-8\n[html is not a marker\n// not a comment here\n"
    "ANSWER: A\nCorrect: C\n"
    "\n"
    "T\nT\nF\nTRUE\nFALSE\nCorrect: A, B, C\n"
    "\n"
    "Correct: A\nCorrect: B\nx\ny\nz\nCorrect: D\n";

TEST(RoundTrip, QuizTxtThroughGiftGivesTheSameRecordsAndBytes) {
  const ConvertResult gift = convertFromQuizTxt(QuizFormat::Gift, kHardQuiz);
  EXPECT_EQ(diagnosticReport("in", gift), "");
  const ConvertResult back = convertToQuizTxt(QuizFormat::Gift, gift.text);
  EXPECT_EQ(diagnosticReport("in", back), "");
  EXPECT_EQ(back.text, kHardQuiz);
  EXPECT_EQ(loaded(back.text), loaded(kHardQuiz));
}

// One right letter each, as Aiken needs; blanks everywhere Aiken can keep them.
const std::string kHardAikenQuiz =
    "  Leading and trailing blanks  \nA. is not a choice here\nb) nor this  \nANSWER: C\n"
    "trailing\t\nCorrect: D\n"
    "\n"
    "U.S. history: who came first?\nWashington\nAdams\nJefferson\nMadison\nCorrect: A\n"
    "\n"
    "Answer the question: 2 + 2?\n3\n4\n5\n22\nCorrect: b\n"
    "\n"
    "a) lower case is fine as a question\nx\ny\nz\nw\nCorrect: C\n";

TEST(RoundTrip, QuizTxtThroughAikenGivesTheSameRecords) {
  const ConvertResult aiken = convertFromQuizTxt(QuizFormat::Aiken, kHardAikenQuiz);
  EXPECT_EQ(diagnosticReport("in", aiken), "");
  const ConvertResult back = convertToQuizTxt(QuizFormat::Aiken, aiken.text);
  EXPECT_EQ(diagnosticReport("in", back), "");
  // The letter comes back in capitals; everything else byte for byte.
  std::string expected = kHardAikenQuiz;
  expected.replace(expected.find("Correct: b"), 10, "Correct: B");
  EXPECT_EQ(back.text, expected);
  EXPECT_EQ(loaded(back.text), loaded(kHardAikenQuiz));
}

TEST(RoundTrip, TheSampleBankThroughBothFormats) {
  const std::string sample = readFile(EXAMORA_EXAMPLES "/quiz.txt");
  const std::vector<QuizRecord> records = loaded(sample);
  ASSERT_GT(records.size(), 40u);

  const ConvertResult gift = convertFromQuizTxt(QuizFormat::Gift, sample);
  EXPECT_EQ(conversionStatus(gift), 0) << diagnosticReport("in", gift);
  EXPECT_EQ(loaded(convertToQuizTxt(QuizFormat::Gift, gift.text).text), records);

  // Aiken takes the questions with one right letter and says which it leaves out.
  const ConvertResult aiken = convertFromQuizTxt(QuizFormat::Aiken, sample);
  std::vector<QuizRecord> single;
  for (const QuizRecord& r : records) {
    if (r.answers.size() == 1) single.push_back(r);
  }
  EXPECT_EQ(aiken.written, static_cast<std::int64_t>(single.size()));
  EXPECT_EQ(aiken.errors, static_cast<std::int64_t>(records.size() - single.size()));
  EXPECT_EQ(loaded(convertToQuizTxt(QuizFormat::Aiken, aiken.text).text), single);
}

}  // namespace
