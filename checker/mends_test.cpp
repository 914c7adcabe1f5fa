// The checker's mends on the text itself: each mend where a line has one reading,
// each guess refused, and what a mend must never touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "checker/check.h"
#include "checker/fix.h"
#include "checker/mends.h"
#include "checker/utf16.h"
#include "question_bank/quiz_parser.h"
#include "testing/case_name.h"

namespace {

// The questions the game loads from `text`, in file order, each as its text and its
// options, a letter of their own taken off (the one mend an option may get), shown
// as "text | option | option | option | option".
std::vector<std::string> questionsOf(std::string_view text) {
  std::vector<std::string> shown;
  for (const Question& q : parseQuizText(text).questions) {
    std::string question(q.text);
    for (const std::pmr::string& option : q.options) {
      question +=
          " | " + std::string(std::string_view(option).substr(optionLetterOf(option).length));
    }
    shown.push_back(std::move(question));
  }
  return shown;
}

// Every question that loads from `before` loads from `after` too, each as often: not
// only as many questions, the same ones.
testing::AssertionResult keepsEveryQuestion(std::string_view before, std::string_view after) {
  std::vector<std::string> had = questionsOf(before);
  std::vector<std::string> has = questionsOf(after);
  std::sort(had.begin(), had.end());
  std::sort(has.begin(), has.end());
  std::vector<std::string> lost;
  std::set_difference(had.begin(), had.end(), has.begin(), has.end(), std::back_inserter(lost));
  if (lost.empty()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure() << "lost:";
  for (const std::string& text : lost) failure << " \"" << text << "\"";
  return failure;
}

struct AnswerCase {
  const char* line;
  std::optional<std::string> mended;  // nothing: no one plain reading
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
  *out << '"' << c.line << '"';
}

class PlainAnswerLine : public testing::TestWithParam<AnswerCase> {};

TEST_P(PlainAnswerLine, ReadsWhatAnAuthorPlainlyMeant) {
  EXPECT_EQ(plainAnswerLine(GetParam().line), GetParam().mended);
}

INSTANTIATE_TEST_SUITE_P(
    OneReading, PlainAnswerLine,
    testing::Values(
        AnswerCase{"correct: b", "Correct: B"}, AnswerCase{"Correct:B", "Correct: B"},
        AnswerCase{"CORRECT: B", "Correct: B"}, AnswerCase{"  \tCorrect: B", "Correct: B"},
        AnswerCase{"Answer: A", "Correct: A"}, AnswerCase{"answers: a, c", "Correct: A, C"},
        AnswerCase{"Correct answer: C", "Correct: C"},
        AnswerCase{"Correct answers: A and C", "Correct: A, C"},
        AnswerCase{"Correct: B.", "Correct: B"}, AnswerCase{"Correct: A, C. ", "Correct: A, C"},
        AnswerCase{"Correct: A C", "Correct: A, C"},
        AnswerCase{"Correct: a AND c and d", "Correct: A, C, D"},
        AnswerCase{"Correct: A & C", "Correct: A, C"}, AnswerCase{"Correct: A;C", "Correct: A, C"},
        AnswerCase{"Correct: A/C", "Correct: A, C"}, AnswerCase{"Correct: B, b", "Correct: B"},
        AnswerCase{"Correct: D, A, d", "Correct: D, A"},
        AnswerCase{"Correct: A,,C", "Correct: A, C"}));

INSTANTIATE_TEST_SUITE_P(
    NoOneReading, PlainAnswerLine,
    testing::Values(
        AnswerCase{"Correct: E", std::nullopt}, AnswerCase{"Correct: ", std::nullopt},
        AnswerCase{"Answer:", std::nullopt}, AnswerCase{"Correct: AB", std::nullopt},
        AnswerCase{"Answer: the second", std::nullopt}, AnswerCase{"Correct: A, X", std::nullopt},
        AnswerCase{"Correct: and A", std::nullopt}, AnswerCase{"Correct: A and", std::nullopt},
        AnswerCase{"Correct: A and and C", std::nullopt}, AnswerCase{"Correct: A.C", std::nullopt},
        AnswerCase{"Correct: (B)", std::nullopt}, AnswerCase{"Correct: B..", std::nullopt},
        AnswerCase{"Correct - B", std::nullopt}, AnswerCase{"Correct B", std::nullopt},
        AnswerCase{"Solution: B", std::nullopt}, AnswerCase{"Answer : B", std::nullopt},
        AnswerCase{"Paris", std::nullopt}));

// A record of seven lines: the question, its options and the answer line.
std::string record(const std::string& question, const std::string& answer,
                   const char* const (&options)[4] = {"Paris", "Rome", "Oslo", "Bern"},
                   const std::string& end = "\n") {
  std::string made = question + end;
  for (const char* option : options) made += option + end;
  return made + answer + end;
}

struct MendCase {
  const char* name;
  std::string before;
  std::string after;     // the same: nothing to mend
  int errorsLeft = 0;    // in the mended text
  int warningsLeft = 0;  // in the mended text
};

void PrintTo(const MendCase& c, std::ostream* out) {
  *out << c.name;
}

class Mending : public testing::TestWithParam<MendCase> {};

TEST_P(Mending, MendsOnlyWhereThereIsOneReading) {
  const MendCase& c = GetParam();
  const MendedText mended = mendQuizText(c.before);
  EXPECT_EQ(mended.text, c.after);
  EXPECT_EQ(mended.mends.empty(), c.before == c.after);
  // What is left is what no mend was for, and mending again changes nothing.
  const FileCheck left = checkQuizText(mended.text);
  EXPECT_EQ(left.errors, c.errorsLeft);
  EXPECT_EQ(left.warnings, c.warningsLeft);
  const MendedText again = mendQuizText(mended.text);
  EXPECT_EQ(again.text, mended.text);
  EXPECT_TRUE(again.mends.empty());
  EXPECT_TRUE(keepsEveryQuestion(c.before, mended.text));
}

const std::string kGood = record("Good", "Correct: A");
const std::string kSameTextOtherOptions =
    "A) a\nb\nQ2\n\nQ1\nAnswer: A\nA) a\nb\nQ2\nA) a\nAnswer: A\nCorrect: A\nb\nAnswer: A\nB) "
    "b\nCorrect: E\n";
const std::string kLosesQ3 =
    "Q1\na\nb\nc\nd\nAnswer: A\nQ2\na\nb\nc\nd\nCorrect: E\nQ3\na\nb\nc\nd\nCorrect: A\n";
const std::string kLast = record("Last", "Correct: D");

INSTANTIATE_TEST_SUITE_P(
    AnswerLines, Mending,
    testing::Values(
        MendCase{"Label", kGood + "\n" + record("Q", "answer: b and d") + "\n" + kLast,
                 kGood + "\n" + record("Q", "Correct: B, D") + "\n" + kLast},
        MendCase{"LetterGivenTwice", record("Q", "Correct: B, b"), record("Q", "Correct: B")},
        // A field past an invalid one is ignored: the game loads only A.
        MendCase{"FullStopAfterTheLast", record("Q", "Correct: A, C."),
                 record("Q", "Correct: A, C")},
        // CR LF line ends, a byte order mark, a last line with no line end and what
        // follows a Ctrl-Z are bytes no mend is for.
        MendCase{"BytesAroundAreKept",
                 "\xEF\xBB\xBF" + record("Q", "Correct:B", {"a", "b", "c", "d"}, "\r\n") +
                     "\r\n\r\n" + "R\r\nA\r\nB\r\nC\r\nD\r\nCORRECT: C\x1a tail\r\nmore",
                 "\xEF\xBB\xBF" + record("Q", "Correct: B", {"a", "b", "c", "d"}, "\r\n") +
                     "\r\n\r\n" + "R\r\nA\r\nB\r\nC\r\nD\r\nCorrect: C\x1a tail\r\nmore",
                 0, 1},
        MendCase{"AnEndWithoutLineEnd", "Q\nA\nB\nC\nD\ncorrect: a", "Q\nA\nB\nC\nD\nCorrect: A"},
        // The game takes none of these; each guess stays an error.
        MendCase{"LetterPastD", record("Q", "Correct: E"), record("Q", "Correct: E"), 2},
        MendCase{"NoLetter", record("Q", "Answer: the second"), record("Q", "Answer: the second"),
                 2},
        MendCase{"LettersRunTogether", record("Q", "Correct: AB"), record("Q", "Correct: AB"), 2},
        MendCase{"ThreeOptions", "Q\nA\nB\nC\nanswer: b\n\n" + kLast,
                 "Q\nA\nB\nC\nanswer: b\n\n" + kLast, 1},
        // An answer line after a fifth option: which is the record's own?
        MendCase{"AnotherAnswerLineAfterIt", "Q\nA\nB\nC\nD\nAnswer: B\nCorrect: C\n\n" + kLast,
                 "Q\nA\nB\nC\nD\nAnswer: B\nCorrect: C\n\n" + kLast, 3}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    BlankLines, Mending,
    testing::Values(
        MendCase{"Missing", kGood + record("Two", "Correct: B"),
                 kGood + "\n" + record("Two", "Correct: B")},
        MendCase{"MissingInCrLf",
                 record("One", "Correct: A", {"a", "b", "c", "d"}, "\r\n") +
                     record("Two", "Correct: B", {"a", "b", "c", "d"}, "\r\n"),
                 record("One", "Correct: A", {"a", "b", "c", "d"}, "\r\n") + "\r\n" +
                     record("Two", "Correct: B", {"a", "b", "c", "d"}, "\r\n")},
        // Records pasted one after another, the third with an answer line to mend.
        MendCase{"ManyMissing",
                 kGood + record("Two", "Correct: B") + record("Three", "correct: c") +
                     record("Four", "Correct: D") + "\n" + kLast,
                 kGood + "\n" + record("Two", "Correct: B") + "\n" + record("Three", "Correct: C") +
                     "\n" + record("Four", "Correct: D") + "\n" + kLast},
        // Four lines and no answer line after them: a separator with text, as an author
        // may part records with "---".
        MendCase{"TextBetweenRecords", kGood + "---\n" + record("Two", "Correct: B"),
                 kGood + "---\n" + record("Two", "Correct: B"), 0, 1},
        MendCase{"NotAWholeRecord", kGood + "Two\nA\nB\nC\nCorrect: B\n\n" + kLast,
                 kGood + "Two\nA\nB\nC\nCorrect: B\n\n" + kLast, 2, 1},
        // Mending Q1's answer line makes Q2 its separator; the record read a
        // line later, which no mend saves, swallows Q3's first line, and Q3,
        // which loads now, would be lost for Q1: as many questions, not the
        // same ones. Nothing is mended.
        MendCase{"AMendThatWouldLoseAnotherQuestion", kLosesQ3, kLosesQ3, 2},
        // The question made of mismatched lines that loads from lines 7 to 11
        // would give way to the record at line 1, whose question reads the
        // same but whose options do not: not the same question.
        MendCase{"AQuestionIsMoreThanItsText", kSameTextOtherOptions, kSameTextOtherOptions, 3},
        // The same mend where it costs nothing is made.
        MendCase{"TheSameMendWithBlankLines",
                 record("Q1", "Answer: A") + "\n" + record("Q2", "Correct: E") + "\n" +
                     record("Q3", "Correct: A"),
                 record("Q1", "Correct: A") + "\n" + record("Q2", "Correct: E") + "\n" +
                     record("Q3", "Correct: A"),
                 1}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    OptionLetters, Mending,
    testing::Values(
        MendCase{"Parenthesis", record("Q", "Correct: A", {"A) x", "B) y", "C) z", "D) w"}),
                 record("Q", "Correct: A", {"x", "y", "z", "w"})},
        MendCase{"FullStop", record("Q", "Correct: A", {"A. x", "B.  y", "C.\tz", "D. w"}),
                 record("Q", "Correct: A", {"x", "y", "z", "w"})},
        MendCase{"Lowercase", record("Q", "Correct: A", {"a) x", "b) y", "c) z", "d) w"}),
                 record("Q", "Correct: A", {"x", "y", "z", "w"})},
        MendCase{"Brackets", record("Q", "Correct: A", {"(A) x", "(B) y", "(C) z", "(D) w"}),
                 record("Q", "Correct: A", {"x", "y", "z", "w"})},
        // With an answer line to mend as well, and given twice over.
        MendCase{"WithTheAnswerLine",
                 record("Q", "Answer: c", {"A) A) x", "B) B) y", "C) C) z", "D) D) w"}),
                 record("Q", "Correct: C", {"x", "y", "z", "w"})},
        // Not all four alike and in order: the letters may be the options' own text.
        MendCase{"OutOfOrder", record("Q", "Correct: A", {"A) x", "C) y", "B) z", "D) w"}),
                 record("Q", "Correct: A", {"A) x", "C) y", "B) z", "D) w"})},
        MendCase{"MixedStyles", record("Q", "Correct: A", {"A) x", "B. y", "C) z", "D) w"}),
                 record("Q", "Correct: A", {"A) x", "B. y", "C) z", "D) w"})},
        MendCase{"MixedCase", record("Q", "Correct: A", {"A) x", "b) y", "C) z", "D) w"}),
                 record("Q", "Correct: A", {"A) x", "b) y", "C) z", "D) w"})},
        MendCase{"NoTextAfterALetter", record("Q", "Correct: A", {"A) x", "B) y", "C)", "D) w"}),
                 record("Q", "Correct: A", {"A) x", "B) y", "C)", "D) w"})},
        MendCase{"NoBlankAfterTheLetters", record("Q", "Correct: A", {"A.1", "B.2", "C.3", "D.4"}),
                 record("Q", "Correct: A", {"A.1", "B.2", "C.3", "D.4"})},
        // A record dropped for another reason: its lines may not be options at all.
        MendCase{"DroppedRecord", record("Q", "Correct: E", {"A) x", "B) y", "C) z", "D) w"}),
                 record("Q", "Correct: E", {"A) x", "B) y", "C) z", "D) w"}), 2}),
    CaseName());

// Each mend named at its line in the mended text, the lines after a blank line put
// in counted with it.
TEST(MendMessages, NameEachMendAtItsLineInTheMendedText) {
  const MendedText mended =
      mendQuizText(kGood + record("Two", "correct: b", {"A) x", "B) y", "C) z", "D) w"}) + "\n" +
                   record("Three", "Correct: B, B"));
  ASSERT_EQ(mended.mends.size(), 4u);
  EXPECT_EQ(mended.mends[0].line, 7);
  EXPECT_EQ(mended.mends[0].message,
            "a blank line put in, so that the question after it is no longer read as the "
            "separator of the record above");
  EXPECT_EQ(mended.mends[1].line, 9);
  EXPECT_EQ(mended.mends[1].message,
            "the options' own letters \"A)\" to \"D)\" taken off; the game shows its own");
  EXPECT_EQ(mended.mends[2].line, 13);
  EXPECT_EQ(mended.mends[2].message, "answer line \"correct: b\" written as \"Correct: B\"");
  EXPECT_EQ(mended.mends[3].line, 20);
  EXPECT_EQ(mended.mends[3].message, "answer line \"Correct: B, B\" written as \"Correct: B\"");
}

// However broken the file, a mend costs no question, and mending settles at once.
TEST(MendingCorpus, EveryFileKeepsItsQuestionsAndASecondMendChangesNothing) {
  int files = 0;
  for (const char* folder : {EXAMORA_FUZZ_CORPUS, EXAMORA_FUZZ_REGRESSIONS}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      const MendedText mended = mendQuizText(bytes);
      EXPECT_TRUE(keepsEveryQuestion(bytes, mended.text));
      EXPECT_EQ(mended.mends.empty(), mended.text == bytes);
      const MendedText again = mendQuizText(mended.text);
      EXPECT_EQ(again.text, mended.text);
      EXPECT_TRUE(again.mends.empty());
      ++files;
    }
  }
  EXPECT_GT(files, 5);
}

// UTF-16 in either byte order, as UTF-8 with a UTF-8 mark: letters past ASCII and a
// pair of surrogates too; nothing for UTF-16 that is not whole.
TEST(Utf16AsUtf8, EveryCharacterAndNothingThatIsNotWhole) {
  const std::string utf8 =
      "\xEF\xBB\xBF"
      "Caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80\r\n";
  EXPECT_EQ(utf8OfUtf16(std::string("\xFF\xFE"
                                    "C\0a\0f\0\xE9\0 \0\xE5\x65 \0\x3D\xD8\x00\xDE\r\0\n\0",
                                    24)),
            utf8);
  EXPECT_EQ(utf8OfUtf16(std::string("\xFE\xFF"
                                    "\0C\0a\0f\0\xE9\0 \x65\xE5\0 \xD8\x3D\xDE\x00\0\r\0\n",
                                    24)),
            utf8);
  EXPECT_EQ(utf8OfUtf16("\xFF\xFE"), "\xEF\xBB\xBF");
  for (const std::string& broken :
       {std::string("\xFF\xFEQ"), std::string("\xFF\xFE\x3D\xD8", 4),
        std::string("\xFF\xFE\x3D\xD8Q\0", 6), std::string("\xFF\xFE\x00\xDEQ\0", 6),
        std::string("Q\0\n\0", 4)}) {
    EXPECT_EQ(utf8OfUtf16(broken), std::nullopt) << testing::PrintToString(broken);
  }
}

}  // namespace
