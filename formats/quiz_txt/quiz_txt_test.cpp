// quiz.txt in and out: what the game's parser reports becomes the converter's
// report, every record written loads back unchanged, and conversions there and
// back give the records they started from.
#include "formats/quiz_txt/quiz_txt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
  for (const Diagnostic& d : rendered.diagnostics) {
    text += std::to_string(d.line) + ((d.severity == Severity::Error) ? " error: " : " warning: ") +
            d.message + "\n";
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

// Whether the game reads `record`, written as its six lines, as exactly itself
// with nothing to say: its parser keeps one question, with these texts and right
// answers, and no problem; and no text is blank and no letter is given twice, which
// the checker would point out.
bool gameReadsAsItself(const QuizRecord& record) {
  std::string quiz = record.text + "\n";
  for (const std::string& option : record.options) quiz += option + "\n";
  quiz += "Correct: ";
  for (std::size_t i = 0; i < record.answers.size(); ++i) {
    quiz += (i > 0 ? ", " : "") + std::string(1, static_cast<char>('A' + record.answers[i]));
  }
  const ParseResult parsed = parseQuizText(quiz + "\n");
  if (!parsed.problems.empty() || parsed.questions.size() != 1) return false;
  const Question& q = parsed.questions.front();
  bool same = std::string_view(q.text) == record.text &&
              std::vector<int>(q.correctAnswers.begin(), q.correctAnswers.end()) == record.answers;
  for (std::size_t i = 0; i < 4; ++i)
    same = same && std::string_view(q.options[i]) == record.options[i];
  const auto blank = [](const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
  };
  std::vector<int> letters = record.answers;
  std::sort(letters.begin(), letters.end());
  return same && !blank(record.text) &&
         std::none_of(record.options.begin(), record.options.end(), blank) &&
         std::adjacent_find(letters.begin(), letters.end()) == letters.end();
}

// Whether quiz.txt's writer writes `record`: first in its file, and after another
// record, a blank line before it.
std::pair<bool, bool> writes(const QuizRecord& record) {
  QuizRecord before = record;
  before.text = "Before?";
  before.options = {"a", "b", "c", "d"};
  before.answers = {0};
  return {writeQuizTxt({record}).written == 1, writeQuizTxt({before, record}).written == 2};
}

// What the game must read back of `record` as the writer writes it: its texts without
// the carriage returns at their ends, which the writer drops with a warning.
QuizRecord withoutEndingCrs(QuizRecord record) {
  for (std::string* text : {&record.text, &record.options[0], &record.options[1],
                            &record.options[2], &record.options[3]}) {
    while (text->ends_with('\r')) text->pop_back();
  }
  return record;
}

// Both of the writer's verdicts on `record` against the game's parser reading it.
void expectWriterAgrees(const QuizRecord& record) {
  const bool readsBack = gameReadsAsItself(withoutEndingCrs(record));
  const auto [first, after] = writes(record);
  EXPECT_EQ(first, readsBack) << "first in the file";
  EXPECT_EQ(after, readsBack) << "after another record";
}

// A record on its way to quiz.txt from another format: the writer's promise that
// it loads as itself, and the writer itself, agree with the game's parser reading it.
struct WrittenRecordCase {
  const char* name;
  QuizRecord record;  // the right answers are set by the test
};

void PrintTo(const WrittenRecordCase& c, std::ostream* out) {
  *out << c.name;
}

class WrittenRecordCheck : public testing::TestWithParam<WrittenRecordCase> {};

TEST_P(WrittenRecordCheck, AgreesWithTheGamesParser) {
  for (const std::vector<int>& answers :
       std::vector<std::vector<int>>{{1}, {3, 0}, {0, 1, 2, 3}, {2, 2}, {}, {4}, {-1}}) {
    QuizRecord record = GetParam().record;
    record.answers = answers;
    EXPECT_EQ(comesThroughQuizTxt(record), gameReadsAsItself(record))
        << testing::PrintToString(answers);
    expectWriterAgrees(record);
  }
}

QuizRecord withTexts(std::string text, std::string a = "a", std::string b = "b",
                     std::string c = "c", std::string d = "d") {
  return {std::move(text), {std::move(a), std::move(b), std::move(c), std::move(d)}, {}, 1};
}

INSTANTIATE_TEST_SUITE_P(
    All, WrittenRecordCheck,
    testing::Values(
        WrittenRecordCase{"Plain", withTexts("Q")},
        WrittenRecordCase{"BlanksAroundTexts", withTexts(" Q ", "\ta", "b ")},
        WrittenRecordCase{"BlankOption", withTexts("Q", "a", " \t")},
        WrittenRecordCase{"BlankQuestion", withTexts("")},
        WrittenRecordCase{"CarriageReturnAtTheEnd", withTexts("Q", "a", "b", "c", "d\r")},
        WrittenRecordCase{"CarriageReturnInside", withTexts("Q\rmid")},
        WrittenRecordCase{"LineBreakInside", withTexts("Q\nmid")},
        WrittenRecordCase{"LineBreakAtTheStartOfAnOption", withTexts("Q", "\na")},
        WrittenRecordCase{"LineBreakAfterEightBlanks", withTexts("Q", "a", "\t\t\t\t\t\t\t\t\n")},
        WrittenRecordCase{"CtrlZInALongOption", withTexts("Q", "a", "b",
                                                          "0123456789\x1a"
                                                          "12345")},
        WrittenRecordCase{"ByteOrderMarkBeginsTheQuestion", withTexts("\xEF\xBB\xBFQ")},
        WrittenRecordCase{"ByteOrderMarkBeginsAnOption", withTexts("Q",
                                                                   "\xEF\xBB\xBF"
                                                                   "a")},
        WrittenRecordCase{"ZeroAndNotUtf8", withTexts(std::string("Q") + '\0' + "\xFF")},
        WrittenRecordCase{"ControlBytesThatAreText",
                          withTexts("\x01\x02\x03\x04\x05\x06\x07\x08\t\x0b\x0c\r\x0e\x0f\x10"
                                    "\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1b Q")},
        WrittenRecordCase{"AnswerLineAsAnOption", withTexts("Q", "Correct: A")}),
    CaseName());

// The same, with an LF or a 0x1A byte at every place in a text of 21 bytes, and a
// tab, a CR or a 0x1B byte, which are text, at every place.
TEST(WrittenRecordCheck, AgreesWithTheGamesParserWhereverAControlByteStands) {
  for (const char control : {'\n', '\x1a', '\t', '\r', '\x1b'}) {
    for (std::size_t at = 0; at < 21; ++at) {
      std::string text(21, 'x');
      text[at] = control;
      for (const QuizRecord& record : {withTexts(text), withTexts("Q", "a", "b", text)}) {
        QuizRecord right = record;
        right.answers = {0};
        EXPECT_EQ(comesThroughQuizTxt(right), gameReadsAsItself(right))
            << static_cast<int>(control) << " at " << at;
        expectWriterAgrees(right);
      }
    }
  }
}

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
