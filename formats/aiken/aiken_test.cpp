// Aiken in and out: small files, every byte of what comes out and of the report.
#include "formats/aiken/aiken.h"

#include <gtest/gtest.h>

#include "convert/convert_test_support.h"

namespace {

const std::string kParis =
    "What is the capital of France?\nA. Berlin\nB. Paris\nC. Rome\nD. Madrid\nANSWER: B\n";
const std::string kParisQuiz =
    "What is the capital of France?\nBerlin\nParis\nRome\nMadrid\nCorrect: B\n";
const std::string kOxygen =
    "Which gas do plants give off?\nA) Oxygen\nB) Nitrogen\nC) Helium\nD) Argon\nANSWER: A\n";
const std::string kOxygenQuiz =
    "Which gas do plants give off?\nOxygen\nNitrogen\nHelium\nArgon\nCorrect: A\n";

// The choice lines A to Z of one question: as far as Aiken's letters go.
std::string choicesAToZ() {
  std::string lines;
  for (char letter = 'A'; letter <= 'Z'; ++letter) lines += std::string(1, letter) + ". c\n";
  return lines;
}

class AikenToQuiz : public testing::TestWithParam<ConvertCase> {};

TEST_P(AikenToQuiz, ConvertsOrReports) {
  expectConversion(GetParam(), convertToQuizTxt(QuizFormat::Aiken, GetParam().input));
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, AikenToQuiz,
    testing::Values(
        ConvertCase{"BothDelimitersAndBlankLines", "\n" + kParis + "\n\n" + kOxygen + "\n",
                    kParisQuiz + "\n" + kOxygenQuiz, "", 0},
        ConvertCase{"NoBlankLineBetweenQuestions", kParis + kOxygen,
                    kParisQuiz + "\n" + kOxygenQuiz, "", 0},
        ConvertCase{"WindowsLineEndsAndByteOrderMark",
                    "\xEF\xBB\xBFQ?\r\nA. a\r\nB. b\r\nC. c\r\nD. d\r\nANSWER: D\r\n",
                    "Q?\na\nb\nc\nd\nCorrect: D\n", "", 0},
        ConvertCase{"TextsKeepTheirBlanksButNotTheGap",
                    "  Spaced question?  \nA.   a  \nB.\tb\nC. c\nD. d\nANSWER: A\n",
                    "  Spaced question?  \na  \nb\nc\nd\nCorrect: A\n", "", 0},
        ConvertCase{"IndentedChoicesAndAnswer",
                    "Q?\n  A. a\n  B. b\n  C. c\n  D. d\n  ANSWER:  C \n",
                    "Q?\na\nb\nc\nd\nCorrect: C\n", "", 0},
        ConvertCase{"BlankLinesInsideAQuestion", "Q?\n\nA. a\n\nB. b\nC. c\nD. d\n\nANSWER: B\n",
                    "Q?\na\nb\nc\nd\nCorrect: B\n", "", 0},
        ConvertCase{"NoLineEndAtTheEnd", "Q?\nA. a\nB. b\nC. c\nD. d\nANSWER: A",
                    "Q?\na\nb\nc\nd\nCorrect: A\n", "", 0},
        ConvertCase{"WrappedQuestionLineIsJoined",
                    "Which of these\n   is a prime number?\nA. 4\nB. 6\nC. 7\nD. 9\nANSWER: C\n",
                    "Which of these is a prime number?\n4\n6\n7\n9\nCorrect: C\n",
                    "in:1: warning: the question text runs over 2 lines; they are joined with "
                    "single spaces\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"CtrlZAtTheEndIsAFileEnd", kParis + "\x1a", kParisQuiz, "", 0},
        ConvertCase{"TextAfterCtrlZIsNotRead", kParis + "\x1a" + kOxygen, kParisQuiz,
                    "in:7: warning: a Ctrl-Z byte (0x1A) ends the text here; what follows it is "
                    "not read\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"CarriageReturnAtTheEndOfAChoice",
                    "Q?\nA. a\r\r\nB. b\nC. c\nD. d\nANSWER: A\n", "Q?\na\nb\nc\nd\nCorrect: A\n",
                    "in:1: warning: the carriage return at the end of option A is dropped, as "
                    "quiz.txt reads it as part of the line end\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"SameQuestionTwice", kParis + "\n" + kParis, kParisQuiz + "\n" + kParisQuiz,
                    "in:8: warning: the same question text is at line 1; both are written\n" +
                        tally(2, 0, 1),
                    0}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Skipped, AikenToQuiz,
    testing::Values(
        ConvertCase{
            "ThreeChoices", "Q?\nA. a\nB. b\nC. c\nANSWER: A\n\n" + kParis, kParisQuiz,
            skippedOnly(5, "3 choices: only questions with four choices A to D can be converted"),
            1},
        ConvertCase{
            "FiveChoices", "Q?\nA. a\nB. b\nC. c\nD. d\nE. e\nANSWER: E\n\n" + kParis, kParisQuiz,
            skippedOnly(7, "5 choices: only questions with four choices A to D can be converted"),
            1},
        ConvertCase{"ChoiceOutOfOrder", "Q?\nA. a\nC. c\nB. b\nD. d\nANSWER: A\n" + kParis,
                    kParisQuiz, skippedOnly(3, "choice C is out of order; expected B"), 1},
        // "[" follows "Z": a line that starts "[. " after choice Z is no choice, but
        // the next question's line.
        ConvertCase{"LineAfterChoiceZ", "Q?\n" + choicesAToZ() + "[. more\nANSWER: A\n\n" + kParis,
                    kParisQuiz,
                    "in:27: error: no ANSWER line after the choices" + kSkipped +
                        "in:29: error: no choices before the ANSWER line; the question starting "
                        "at line 28 is skipped\n" +
                        tally(1, 2, 0),
                    1},
        ConvertCase{"NoAnswerLine", "Q?\nA. a\nB. b\nC. c\nD. d\n\n" + kParis, kParisQuiz,
                    skippedOnly(5, "no ANSWER line after the choices"), 1},
        ConvertCase{"AnswerNotAChoice", "Q?\nA. a\nB. b\nC. c\nD. d\nANSWER: E\n", "",
                    "in:6: error: the ANSWER line names E, which is not one of the choices" +
                        kSkipped + tally(0, 1, 0) +
                        "in: error: no question to convert; nothing is written\n",
                    1},
        ConvertCase{
            "TwoAnswerLetters", "Q?\nA. a\nB. b\nC. c\nD. d\nANSWER: A, C\n" + kParis, kParisQuiz,
            skippedOnly(6, "the ANSWER line must name one capital letter, as in \"ANSWER: B\""), 1},
        ConvertCase{
            "LowerCaseAnswerLetter", "Q?\nA. a\nB. b\nC. c\nD. d\nANSWER: b\n" + kParis, kParisQuiz,
            skippedOnly(6, "the ANSWER line must name one capital letter, as in \"ANSWER: B\""), 1},
        ConvertCase{"EmptyAnswerLine", "Q?\nA. a\nB. b\nC. c\nD. d\nANSWER:\n" + kParis, kParisQuiz,
                    skippedOnly(6, "the ANSWER line names no letter"), 1},
        ConvertCase{"AnswerWordNotInCapitals", "Q?\nA. a\nB. b\nC. c\nD. d\nAnswer: B\n" + kParis,
                    kParisQuiz,
                    skippedOnly(6, "the answer line must begin with \"ANSWER:\" in capitals"), 1},
        ConvertCase{"NoSpaceAfterTheLetter", "Q?\nA.a\nB.b\nC.c\nD.d\nANSWER: A\n" + kParis,
                    kParisQuiz, skippedOnly(2, "choice A needs a space after \"A.\""), 1},
        ConvertCase{"LowerCaseChoiceLetters", "Q?\na) a\nb) b\nc) c\nd) d\nANSWER: A\n" + kParis,
                    kParisQuiz, skippedOnly(2, "choice letters must be capitals (A. to D.)"), 1},
        ConvertCase{"ChoicesWithoutQuestion", "A. a\nB. b\nC. c\nD. d\nANSWER: A\n\n" + kParis,
                    kParisQuiz,
                    "in:1: error: choice A has no question line before it; it is skipped with "
                    "the lines up to the next ANSWER line\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{
            "StrayAnswerLine", kParis + "ANSWER: C\n", kParisQuiz,
            "in:7: error: an ANSWER line with no question before it is skipped\n" + tally(1, 1, 0),
            1},
        ConvertCase{"QuestionWithoutChoices", "Lonely line\n\n" + kParis, kParisQuiz,
                    skippedOnly(1, "no choices after the question line"), 1},
        ConvertCase{"AnswerLineRightAfterTheQuestion", "Q?\nANSWER: A\n" + kParis, kParisQuiz,
                    skippedOnly(2, "no choices before the ANSWER line"), 1},
        ConvertCase{"EndsBeforeTheAnswerLine", kParis + "\nQ?\nA. a\nB. b\n", kParisQuiz,
                    "in:10: error: the text ends before the question's ANSWER line; the question "
                    "starting at line 8 is skipped\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"EndsBeforeTheChoices", kParis + "\nQ?\n", kParisQuiz,
                    "in:8: error: the text ends before the question's choices; the question "
                    "starting at line 8 is skipped\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"BlankChoice", "Q?\nA. \nB. b\nC. c\nD. d\nANSWER: B\n" + kParis, kParisQuiz,
                    skippedOnly(1, "option A is blank"), 1},
        ConvertCase{"NothingButBlankLines", "\n  \n\t\n", "",
                    "in: error: no question to convert; nothing is written\n", 1}),
    caseName);

const std::string kNoChoiceLine =
    "no line before the ANSWER line is a choice: a choice line is its capital letter, "
    "\".\" or \")\", a space and its text, as in \"A. Paris\" or \"B) Rome\"";

// Choices written without "A." or "A)" and a space read as more question text:
// the ANSWER line says what a choice line must look like, once for the question.
INSTANTIATE_TEST_SUITE_P(
    ChoicesNotWrittenAsChoices, AikenToQuiz,
    testing::Values(
        ConvertCase{"LetterAndSpaceOnly",
                    "Quanti libri?\nA sei libri\nB tre libri\nC due libri\nD un libro\nANSWER: "
                    "A\n\n" +
                        kParis,
                    kParisQuiz, skippedOnly(6, kNoChoiceLine), 1},
        ConvertCase{"LowerCaseLettersWithoutASpace",
                    "Capitale?\na)Roma\nb)Parigi\nc)Oslo\nd)Bonn\nANSWER: B\n" + kParis, kParisQuiz,
                    skippedOnly(6, kNoChoiceLine), 1},
        ConvertCase{"BetweenBlankLines",
                    "Quanti libri?\n\nA sei libri\n\nB tre libri\n\nC due libri\nD un "
                    "libro\n\nANSWER: A\n\n" +
                        kParis,
                    kParisQuiz, skippedOnly(10, kNoChoiceLine), 1},
        // Lines with no choices before a question that has them are questions of
        // their own, reported as before.
        ConvertCase{"QuestionLineBeforeAChoiceWithoutItsSpace",
                    "Lonely line\n\nQ?\nA.a\nB.b\nC.c\nD.d\nANSWER: A\n" + kParis, kParisQuiz,
                    "in:1: error: no choices after the question line" + kSkipped +
                        "in:4: error: choice A needs a space after \"A.\"; the question starting "
                        "at line 3 is skipped\n" +
                        tally(1, 2, 0),
                    1},
        ConvertCase{"TextLinesThatDoNotLookLikeChoices",
                    "Lonely line\n\nWhich of these\nis prime?\nANSWER: A\n" + kParis, kParisQuiz,
                    "in:1: error: no choices after the question line" + kSkipped +
                        "in:5: error: no choices before the ANSWER line; the question starting at "
                        "line 3 is skipped\n" +
                        tally(1, 2, 0),
                    1},
        ConvertCase{"QuestionLinesBeforeTheEnd", kParis + "\nLonely line\n\nQ?\n", kParisQuiz,
                    "in:8: error: no choices after the question line; the question starting at "
                    "line 8 is skipped\n"
                    "in:10: error: the text ends before the question's choices; the question "
                    "starting at line 10 is skipped\n" +
                        tally(1, 2, 0),
                    1}),
    caseName);

class QuizToAiken : public testing::TestWithParam<ConvertCase> {};

TEST_P(QuizToAiken, ConvertsOrReports) {
  expectConversion(GetParam(), convertFromQuizTxt(QuizFormat::Aiken, GetParam().input));
}

INSTANTIATE_TEST_SUITE_P(
    All, QuizToAiken,
    testing::Values(
        ConvertCase{"OneQuestionAfterAnother", kParisQuiz + "\n" + kOxygenQuiz,
                    kParis + "\n" +
                        "Which gas do plants give off?\nA. Oxygen\nB. Nitrogen\nC. Helium\nD. "
                        "Argon\nANSWER: A\n",
                    "", 0},
        ConvertCase{"SeveralRightLetters", quizRecord("Q", "A, C") + "\n" + kParisQuiz, kParis,
                    skippedOnly(1, "right answers A, C: Aiken has one right answer per question"),
                    1},
        // The letters are named once each and in order, however the record gives them.
        ConvertCase{"SeveralRightLettersRepeatedAndOutOfOrder",
                    quizRecord("Q", "D, B, d") + "\n" + kParisQuiz, kParis,
                    skippedOnly(1, "right answers B, D: Aiken has one right answer per question"),
                    1},
        ConvertCase{
            "LetterGivenTwice", quizRecord("Q", "B, b"),
            "Q\nA. Alpha\nB. Bravo\nC. Charlie\nD. Delta\nANSWER: B\n",
            "in:1: warning: answer letter B is given more than once; Aiken names it once\n" +
                tally(1, 0, 1),
            0},
        ConvertCase{"OptionStartingWithBlanks", "Q\n  indented\nb\nc\nd\nCorrect: A\n",
                    "Q\nA. indented\nB. b\nC. c\nD. d\nANSWER: A\n",
                    "in:1: warning: option A begins with blanks, which Aiken cannot keep: a "
                    "choice's text starts after the space that follows its letter\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"QuestionThatReadsAsAChoice", quizRecord("B. Franklin flew a kite?", "A"), "",
                    "in:1: error: the question text would read as a choice or ANSWER line in "
                    "Aiken" +
                        kSkipped + tally(0, 1, 0) +
                        "in: error: no question to convert; nothing is written\n",
                    1},
        ConvertCase{
            "QuestionThatReadsAsAnAnswerLine",
            quizRecord("ANSWER: which is right?", "A") + "\n" + kParisQuiz, kParis,
            skippedOnly(1, "the question text would read as a choice or ANSWER line in Aiken"), 1},
        ConvertCase{"BlankOption", "Q\na\n \t\nc\nd\nCorrect: A\n\n" + kParisQuiz, kParis,
                    skippedOnly(1, "option B is blank"), 1},
        // As the game reads it: the blank line where a question belongs is skipped, so
        // the record is read one line early and its separator is taken as its answer.
        ConvertCase{"BlankQuestion", quizRecord("  ", "A") + "\n" + kParisQuiz, kParis,
                    "in:7: error: the answer line must begin with \"Correct: \"; the question "
                    "starting at line 2 is skipped\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{
            "RecordTheGameDrops", quizRecord("Q", "E") + "\n" + kParisQuiz, kParis,
            skippedOnly(
                6,
                "answer field \"E\" is not a single letter A to D, and no letter comes before it"),
            1}),
    caseName);

// Aiken reads a carriage return that ends a line as part of the line end: one at
// the end of a text is dropped with a warning, and a text of nothing else is
// refused, not written in a form that would come back blank.
INSTANTIATE_TEST_SUITE_P(
    CarriageReturns, QuizToAiken,
    testing::Values(
        ConvertCase{"QuestionOfBlanksAndACarriageReturn",
                    quizRecord(" \t\r\r", "A") + "\n" + kParisQuiz, kParis,
                    skippedOnly(1,
                                "the question text is nothing but blanks and carriage returns, and "
                                "Aiken keeps no carriage return at the end of a line"),
                    1},
        ConvertCase{"OptionOfBlanksAndACarriageReturn",
                    "Q\na\n\t\r\r\nc\nd\nCorrect: A\n\n" + kParisQuiz, kParis,
                    skippedOnly(1,
                                "option B is nothing but blanks and carriage returns, and Aiken "
                                "keeps no carriage return at the end of a line"),
                    1},
        ConvertCase{"CarriageReturnsAtTheEnds", "Q\r\r\na\nb\nc \r\r\nd\nCorrect: A\n",
                    "Q\nA. a\nB. b\nC. c \nD. d\nANSWER: A\n",
                    "in:1: warning: the carriage return at the end of the question text, option C "
                    "is not kept in Aiken, which reads it as part of the line end\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"CarriageReturnsBeforeBlanksAreKept", "\r\t\na\nb \r\t\nc\nd\nCorrect: D\n",
                    "\r\t\nA. a\nB. b \r\t\nC. c\nD. d\nANSWER: D\n", "", 0}),
    caseName);

}  // namespace
