// examora-quiz-check as an author meets it: the built program on small files,
// every byte of its output and its exit status compared.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/case_name.h"
#include "testing/quiz_records.h"
#include "testing/test_support.h"

namespace {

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

// Checks `c.content` as quiz.txt and compares the report and the status.
void expectChecked(const CheckCase& c) {
  ScratchDir dir;
  dir.write("quiz.txt", c.content);
  const Session s = runWithInput(checkProgram(), dir.path, "");
  EXPECT_EQ(s.out, c.out);
  EXPECT_EQ(s.err, "");
  ASSERT_TRUE(WIFEXITED(s.status));
  EXPECT_EQ(WEXITSTATUS(s.status), c.status);
}

TEST_P(CheckerTable, ReportsWhatTheGameWouldMeet) {
  expectChecked(GetParam());
}

const std::string kOne = quizRecord("One", "Correct: A");
const std::string kTwo = quizRecord("Two", "Correct: B, d");

std::string summary(int questions, int errors, int warnings) {
  auto plural = [](int n, const std::string& word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  return "quiz.txt: the game will load " + plural(questions, "question") + "; " +
         plural(errors, "error") + ", " + plural(warnings, "warning") + "\n";
}

const std::string kThree = quizRecord("Three", "Correct: C");
const std::string kFour = quizRecord("Four", "Correct: D");

std::string at(int line, const std::string& level, const std::string& message) {
  return "quiz.txt:" + std::to_string(line) + ": " + level + ": " + message + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CheckerTable,
    testing::Values(
        CheckCase{"CleanFile", kOne + "\n" + kTwo, summary(2, 0, 0), 0},
        CheckCase{"BadPrefix", kOne + "\n" + quizRecord("Bad", "Answer: A") + "\n" + kTwo,
                  at(13, "error",
                     "answer line must begin with \"Correct: \"; the record starting at line 8 is "
                     "dropped") +
                      summary(2, 1, 0),
                  1},
        // One error for one mistake: the letter that is wrong and what it costs.
        CheckCase{"NoValidLetter", quizRecord("Bad", "Correct: E") + "\n" + kOne,
                  at(6, "error",
                     "no valid answer: \"E\" is not a single letter A to D; the record starting at "
                     "line 1 is dropped") +
                      summary(1, 1, 0),
                  1},
        CheckCase{"TwoLettersInOneField", kOne + "\n" + quizRecord("Bad", "Correct: AB, CD"),
                  at(13, "error",
                     "no valid answer: \"AB\" is not a single letter A to D; the record starting "
                     "at line 8 is dropped") +
                      summary(1, 1, 0),
                  1},
        CheckCase{"NoLetterAtAll", kOne + "\n" + quizRecord("Bad", "Correct: "),
                  at(13, "error",
                     "the answer line lists no letter A to D; the record starting at line 8 is "
                     "dropped") +
                      summary(1, 1, 0),
                  1},
        CheckCase{"BadFieldAfterGoodOneStillLoads", quizRecord("Half", "Correct: A, X, B"),
                  at(6, "error", "answer field \"X\" is not a single letter A to D") +
                      at(6, "warning", "answer field \"B\" after an invalid one is ignored") +
                      summary(1, 1, 1),
                  0},
        CheckCase{"EndsInsideOptions", kOne + "\nCut\nCut A\n",
                  at(9, "error",
                     "the file ends before the record starting at line 8 has its four options; "
                     "the record is dropped") +
                      summary(1, 1, 0),
                  1},
        CheckCase{"EndsBeforeAnswerLine", kOne + "\nCut\nA\nB\nC\nD\n",
                  at(12, "error",
                     "the file ends before the answer line of the record starting at line 8; "
                     "the record is dropped") +
                      summary(1, 1, 0),
                  1},
        CheckCase{"EmptyFile", "",
                  "quiz.txt: error: no question loads from this file\n" + summary(0, 1, 0), 1}),
    CaseName());

// Mistakes in a record's shape: the error is on the line to edit and says what to do,
// and what follows from it is not reported as mistakes of its own.
INSTANTIATE_TEST_SUITE_P(
    Causes, CheckerTable,
    testing::Values(
        CheckCase{"MissingOption", kOne + "\nTwo\nTwo A\nTwo B\nTwo C\nCorrect: B\n\n" + kThree,
                  at(12, "error",
                     "answer line after 3 options: the record starting at line 8 needs four "
                     "options; it is dropped") +
                      summary(2, 1, 0),
                  1},
        CheckCase{"MissingOptionInLastRecord", kOne + "\nTwo\nTwo A\nCorrect: B",
                  at(10, "error",
                     "answer line after 1 option: the record starting at line 8 needs four "
                     "options; it is dropped") +
                      summary(1, 1, 0),
                  1},
        // Two options short, the record after it is read out of step: one more error
        // for that, pointing back at the cause.
        CheckCase{"TwoOptionsMissing",
                  kOne + "\nTwo\nTwo A\nTwo B\nCorrect: B\n\n" + kThree + "\n" + kFour,
                  at(11, "error",
                     "answer line after 2 options: the record starting at line 8 needs four "
                     "options; it is dropped") +
                      at(14, "error",
                         "lines 14 to 19 are read out of step because of the error at line 11; "
                         "mend that one and check again") +
                      summary(2, 2, 0),
                  1},
        CheckCase{"FifthOption",
                  kOne + "\nTwo\nTwo A\nTwo B\nTwo C\nTwo D\nTwo E\nCorrect: B\n\n" + kThree +
                      "\n" + kFour,
                  at(13, "error",
                     "a fifth option: the record starting at line 8 has more than four options "
                     "before its answer line; it is dropped") +
                      at(14, "error",
                         "lines 14 to 28 are read out of step because of the error at line 13; "
                         "mend that one and check again") +
                      summary(1, 2, 0),
                  1},
        // A blank question line and a missing option after an extra blank line read the
        // same; the error names both and points at the first line to look at.
        CheckCase{"BlankQuestion", kOne + "\n\nX A\nX B\nX C\nX D\nCorrect: A\n\n" + kTwo,
                  at(8, "error",
                     "the question is blank, or an option is missing: the record read from line "
                     "9 has 3 options before its answer line at line 13; write the question here "
                     "or add the option; it is dropped") +
                      summary(2, 1, 0),
                  1},
        CheckCase{"BlankOption", " Q\nA\n\t\nC\nD\nCorrect: A\n",
                  at(3, "warning", "option B is blank") + summary(1, 0, 1), 0},
        CheckCase{"ExtraBlankLinesBetweenRecords", kOne + "\n\n\n" + kTwo,
                  at(8, "note",
                     "2 extra blank lines between records; harmless (blank lines where a question "
                     "is expected are skipped), but one is enough") +
                      summary(2, 0, 0),
                  0},
        CheckCase{"BlankLinesAtTheStart", "\n \n" + kOne,
                  at(1, "note",
                     "2 blank lines before the first record; harmless (blank lines where a "
                     "question is expected are skipped)") +
                      summary(1, 0, 0),
                  0},
        CheckCase{"TextAfterCtrlZ", kOne + "\n\x1a" + kTwo,
                  at(8, "warning",
                     "a Ctrl-Z byte (0x1A) ends the text here; the rest of the file, from this "
                     "line on, is ignored") +
                      summary(1, 0, 1),
                  0},
        CheckCase{"CtrlZAtTheVeryEndIsFine", kOne + "\x1a\r\n", summary(1, 0, 0), 0},
        CheckCase{"AnswerLinePastedOverAnOption", "Q\nCorrect: A\nB\nC\nD\nCorrect: A\n",
                  at(2, "warning",
                     "option A begins with \"Correct: \" (an answer line one place too early?)") +
                      summary(1, 0, 1),
                  0},
        CheckCase{"AnswerLinePastedOverAQuestion", "Correct: B\nA\nB\nC\nD\nCorrect: A\n",
                  at(1, "warning",
                     "the question begins with \"Correct: \" (an answer line one place too "
                     "early?)") +
                      summary(1, 0, 1),
                  0},
        // What an author's file looks like after a hurried edit: several at once.
        CheckCase{"SeveralInOneFile",
                  "What is 2 + 2?\n3\n4\n5\n22\nCorrect: B\n\n"
                  "Capital of France?\nParis\nRome\nBerlin\nCorrect: A\n\n\n"
                  "Pick the vowels\nb\na\nc\ne\nCorrect: B, D, b\n\n"
                  "Largest planet?\nJupiter\nMars\nVenus\nEarth\nCorrect: E\n",
                  at(12, "error",
                     "answer line after 3 options: the record starting at line 8 needs four "
                     "options; it is dropped") +
                      at(14, "note",
                         "1 extra blank line between records; harmless (blank lines where a "
                         "question is expected are skipped), but one is enough") +
                      at(20, "warning", "answer letter B is given more than once") +
                      at(27, "error",
                         "no valid answer: \"E\" is not a single letter A to D; the record "
                         "starting at line 22 is dropped") +
                      summary(2, 2, 1),
                  1},
        // A missing blank line is named at the question it loses, not where the record
        // after it runs into the next one's answer line.
        CheckCase{"MissingBlankLine", kOne + kTwo + "\n" + kThree,
                  at(7, "error",
                     "a blank line is missing before this line: the game takes it as the "
                     "separator of the record above, and the question that starts here is lost") +
                      summary(2, 1, 0),
                  1},
        CheckCase{"RecordsPastedOneAfterAnother", kOne + kTwo + kThree + "\n" + kFour,
                  at(7, "error",
                     "a blank line is missing before this line: the game takes it as the "
                     "separator of the record above, and the question that starts here is lost") +
                      at(14, "error",
                         "lines 14 to 19 are read out of step because of the error at line 7; "
                         "mend that one and check again") +
                      summary(2, 2, 0),
                  1},
        // What follows would not load as a record either: the separator and the record
        // read after it are reported as ever.
        CheckCase{
            "PastedRecordThatWouldNotLoad", kOne + quizRecord("Two", "Correct: E") + "\n" + kThree,
            at(7, "warning", "the line after an answer line should be blank; its text is skipped") +
                at(12, "error",
                   "answer line after 3 options: the record starting at line 8 needs four "
                   "options; it is dropped") +
                summary(2, 1, 1),
            1},
        // A dropped record whose answer line begins "correct:" leaves reading in step,
        // even with no blank line after it.
        CheckCase{"LowercaseAnswerLineThenARecord",
                  quizRecord("Q1", "correct: A") + quizRecord("Q2", "Correct: B"),
                  at(6, "error",
                     "answer line must begin with \"Correct: \"; the record starting at line 1 "
                     "is dropped") +
                      summary(1, 1, 0),
                  1},
        // A record read out of step is part of its run, whatever its options look like.
        CheckCase{"LetteredRecordReadOutOfStep",
                  "Q\nA\nB\nC\nD\nAnswer: C\nQ1?\nA) x\nB) y\nC) z\nD) w\nCorrect: B, D\n",
                  at(6, "error",
                     "answer line must begin with \"Correct: \"; the record starting at line 1 "
                     "is dropped") +
                      at(7, "error",
                         "lines 7 to 7 are read out of step because of the error at line 6; mend "
                         "that one and check again (1 question made of mismatched lines loads "
                         "from them)") +
                      summary(1, 2, 0),
                  1},
        CheckCase{"OnlyCtrlZAfterCtrlZ", kOne + "\x1a\x1a\x1a", summary(1, 0, 0), 0},
        // Its own count of options, and every blank line before it.
        CheckCase{"TwoOptionsAfterBlankLines",
                  kOne + "\n\n\nTwo\nTwo A\nTwo B\nCorrect: B\n\n" + kThree,
                  at(8, "note",
                     "2 extra blank lines between records; harmless (blank lines where a "
                     "question is expected are skipped), but one is enough") +
                      at(13, "error",
                         "answer line after 2 options: the record starting at line 10 needs four "
                         "options; it is dropped") +
                      at(16, "error",
                         "lines 16 to 20 are read out of step because of the error at line 13; "
                         "mend that one and check again") +
                      summary(1, 2, 0),
                  1}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Warnings, CheckerTable,
    testing::Values(
        CheckCase{"RepeatedLetter", quizRecord("Twice", "Correct: b, B, b"),
                  at(6, "warning", "answer letter B is given more than once") + summary(1, 0, 1),
                  0},
        CheckCase{
            "SeparatorWithText", kOne + "# a note\n" + kTwo,
            at(7, "warning", "the line after an answer line should be blank; its text is skipped") +
                summary(2, 0, 1),
            0},
        CheckCase{"SameQuestionTwice", kOne + "\n" + kOne,
                  at(8, "warning", "the same question text is at line 1") + summary(2, 0, 1), 0},
        // The first copy is found again where it stands in the file: after a byte order
        // mark, or with a CR before its line end (SameLongQuestionIsFoundAgain: longer
        // than the checker reads at once).
        CheckCase{"SameQuestionAfterAByteOrderMark",
                  "\xEF\xBB\xBF" + kOne + "\n" + kOne + "\n" + kOne,
                  at(1, "note",
                     "the file starts with a UTF-8 byte order mark; it is not part of the first "
                     "question") +
                      at(8, "warning", "the same question text is at line 1") +
                      at(15, "warning", "the same question text is at line 1") + summary(3, 0, 2),
                  0},
        CheckCase{"SameQuestionWithCrLf", quizRecord("One", "Correct: A", "\r\n") + "\r\n" + kOne,
                  at(8, "warning", "the same question text is at line 1") + summary(2, 0, 1), 0},
        // The game shows them as "A) A. Paris".
        CheckCase{"OptionsWithTheirOwnLetters",
                  "Capital?\nA. Paris\nB. Rome\nC. Oslo\nD. Bern\nCorrect: A\n",
                  at(2, "warning",
                     "options A to D begin with their own letters, \"A.\" to \"D.\"; the game "
                     "puts its own before them (\"A) A. ...\")") +
                      summary(1, 0, 1),
                  0},
        // However many fields an answer line has, a few are shown and the rest counted.
        CheckCase{"ManyIgnoredFieldsAreCounted", quizRecord("Q", "Correct: A,,,,,,,,,,"),
                  at(6, "error", "answer field \"\" is not a single letter A to D") +
                      at(6, "warning", "answer field \"\" after an invalid one is ignored") +
                      at(6, "warning", "answer field \"\" after an invalid one is ignored") +
                      at(6, "warning", "answer field \"\" after an invalid one is ignored") +
                      at(6, "warning", "answer field \"\" after an invalid one is ignored") +
                      at(6, "warning", "answer field \"\" after an invalid one is ignored") +
                      at(6, "warning", "and 3 more like this in the record starting at line 1") +
                      summary(1, 1, 6),
                  0},
        CheckCase{"ControlBytesShownHarmlessly", quizRecord("Q", "Correct: \x1b[2J"),
                  at(6, "error",
                     "no valid answer: \"\x1b[2J\" is not a single letter A to D; the record "
                     "starting at line 1 is dropped") +
                      "quiz.txt: error: no question loads from this file\n" + summary(0, 2, 0),
                  1}),
    CaseName());

const std::string kNotUtf8 =
    "shown as Windows-1252 in the Windows console; a UTF-8 terminal will show these bytes as "
    "replacement characters";
const std::string kMarkNote =
    "the file starts with a UTF-8 byte order mark; it is not part of the first question";

// How the file's bytes will be shown: said once per file, at the first line concerned.
INSTANTIATE_TEST_SUITE_P(
    Encoding, CheckerTable,
    testing::Values(
        CheckCase{"ByteOrderMark", "\xEF\xBB\xBF" + kOne,
                  at(1, "note", kMarkNote) + summary(1, 0, 0), 0},
        CheckCase{"Utf8IsFine", kOne + "\n" + quizRecord("Caf\xC3\xA9 \xE6\x97\xA5", "Correct: A"),
                  summary(2, 0, 0), 0},
        CheckCase{"Windows1252",
                  kOne + "\n" + quizRecord("Caf\xE9", "Correct: A") + "\n" +
                      quizRecord("Na\xEFve", "Correct: B"),
                  at(8, "warning", kNotUtf8) + summary(3, 0, 1), 0},
        CheckCase{"MarkThenWindows1252", "\xEF\xBB\xBF" + quizRecord("Caf\xE9", "Correct: A"),
                  at(1, "note", kMarkNote) + at(1, "warning", kNotUtf8) + summary(1, 0, 1), 0},
        // In line order among the other diagnostics, even inside a stretch read out of step.
        CheckCase{"AmongOtherDiagnostics",
                  kOne + "\nTwo\nTwo A\nTwo B\nCorrect: B\n\n" +
                      "Three\nThree A\nThree B\nCaf\xE9\nThree D\nCorrect: C\n\n" +
                      quizRecord("Bad", "Correct: E"),
                  at(11, "error",
                     "answer line after 2 options: the record starting at line 8 needs four "
                     "options; it is dropped") +
                      at(14, "error",
                         "lines 14 to 19 are read out of step because of the error at line 11; "
                         "mend that one and check again") +
                      at(16, "warning", kNotUtf8) +
                      at(25, "error",
                         "no valid answer: \"E\" is not a single letter A to D; the record "
                         "starting at line 20 is dropped") +
                      summary(1, 3, 1),
                  1}),
    CaseName());

std::string inUtf16(const std::string& order, bool fixable) {
  return at(1, "error",
            "the text is UTF-16 (" + order +
                ", with a byte order mark): the game reads it byte by byte and loads no question "
                "from it; save it as UTF-8 (in Notepad: Save As, Encoding: UTF-8)" +
                (fixable ? ", or let `examora-quiz-check --fix quiz.txt` write it as UTF-8"
                         : "; it is not whole UTF-16 (an odd byte at its end, or half a "
                           "surrogate pair), so --fix cannot")) +
         summary(0, 1, 0);
}

// A quiz.txt saved as UTF-16: one error that says so, in place of one for each record.
INSTANTIATE_TEST_SUITE_P(Utf16, CheckerTable,
                         testing::Values(CheckCase{"LittleEndian", utf16Of(kOne + "\n" + kTwo),
                                                   inUtf16("little-endian", true), 1},
                                         CheckCase{"BigEndian", utf16Of(kOne + "\r\n" + kTwo, true),
                                                   inUtf16("big-endian", true), 1},
                                         CheckCase{"OddByteAtTheEnd", utf16Of(kOne) + "Q",
                                                   inUtf16("little-endian", false), 1},
                                         CheckCase{"HalfASurrogatePair", utf16Of(kOne) + "\x3D\xD8",
                                                   inUtf16("little-endian", false), 1}),
                         CaseName());

std::string inOtherFormat(const std::string& format) {
  return "quiz.txt: note: this file is written in " + format +
         ", not as a quiz.txt; `examora-quiz-convert quiz.txt` brings its questions in, written "
         "beside it as a quiz.txt\n"
         "quiz.txt: error: no question loads from this file\n" +
         summary(0, 1, 0);
}

// A question bank in a format the converter reads: one note instead of an error for
// every record. A quiz.txt that only holds what such a format uses keeps its report.
INSTANTIATE_TEST_SUITE_P(
    OtherFormats, CheckerTable,
    testing::Values(
        CheckCase{"Gift",
                  "// my bank\n::Cap:: Capital of France? {\n=Paris\n~Rome\n~Oslo\n~Bern\n}\n",
                  inOtherFormat("GIFT"), 1},
        CheckCase{"Aiken",
                  "Capital of France?\nA. Paris\nB. Rome\nC. Oslo\nD. Bern\nANSWER: A\n\n"
                  "Two plus two?\nA) 3\nB) 4\nC) 5\nD) 22\nANSWER: B\n",
                  inOtherFormat("Aiken"), 1},
        CheckCase{"MoodleXml",
                  "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- exported -->\n<quiz>\n</quiz>\n",
                  inOtherFormat("Moodle XML"), 1},
        CheckCase{"QuizWithBracesAndAnswerLines",
                  quizRecord("What does {} make in C++?", "Correct: B") + "\n" +
                      quizRecord("ANSWER: B", "Correct: A"),
                  summary(2, 0, 0), 0},
        // It would bring a GIFT question in, but the game loads one of its own.
        CheckCase{"QuizWithAGiftQuestionInIt", kOne + "\nCapital? {=Paris ~Rome ~Oslo ~Bern}\n",
                  at(8, "error",
                     "the file ends before the record starting at line 8 has its four options; "
                     "the record is dropped") +
                      summary(1, 1, 0),
                  1},
        // Nothing loads, and nothing reads as GIFT either: the errors are the author's.
        CheckCase{"BrokenQuizWithBraces", quizRecord("Braces {}", "Correct: E"),
                  at(6, "error",
                     "no valid answer: \"E\" is not a single letter A to D; the record starting at "
                     "line 1 is dropped") +
                      "quiz.txt: error: no question loads from this file\n" + summary(0, 2, 0),
                  1}),
    CaseName());

// A question longer than the checker reads at once, given again after one that
// differs in its last byte only. Not in the table: the table's cases are built as
// the tests start, and a large one would count in every test's memory.
TEST(CheckerTableLarge, SameLongQuestionIsFoundAgain) {
  expectChecked({"SameLongQuestion",
                 quizRecord(std::string(300000, 'L'), "Correct: A") + "\n" +
                     quizRecord(std::string(299999, 'L') + "M", "Correct: A") + "\n" +
                     quizRecord(std::string(300000, 'L'), "Correct: A"),
                 at(15, "warning", "the same question text is at line 1") + summary(3, 0, 1), 0});
}

TEST(CheckerCommandLine, FilesAndWorstStatus) {
  ScratchDir dir;
  dir.write("good.txt", kOne);
  dir.write("bad.txt", quizRecord("Bad", "correct: A"));
  Session s =
      runWithInput(checkProgram(), dir.path, "", 10, -1, {"good.txt", "bad.txt", "missing.txt"});
  EXPECT_EQ(
      s.out,
      "good.txt: the game will load 1 question; 0 errors, 0 warnings\n"
      "bad.txt:6: error: answer line must begin with \"Correct: \"; the record starting at line "
      "1 is dropped\n"
      "bad.txt: error: no question loads from this file\n"
      "bad.txt: the game will load 0 questions; 2 errors, 0 warnings\n");
  EXPECT_EQ(s.err, "examora-quiz-check: cannot read 'missing.txt': No such file or directory\n");
  EXPECT_EQ(WEXITSTATUS(s.status), 2);

  s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"good.txt", "bad.txt"});
  EXPECT_EQ(WEXITSTATUS(s.status), 1);
  s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--", "good.txt"});
  EXPECT_EQ(WEXITSTATUS(s.status), 0);
}

TEST(CheckerCommandLine, HelpVersionAndBadOptions) {
  ScratchDir dir;
  Session s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--help"});
  EXPECT_TRUE(s.out.starts_with("Usage: examora-quiz-check [OPTION]... [FILE]...\n")) << s.out;
  EXPECT_EQ(WEXITSTATUS(s.status), 0);

  s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--version"});
  EXPECT_EQ(s.out, "examora-quiz-check (examora-quiz) " EXAMORA_VERSION "\n");
  EXPECT_EQ(WEXITSTATUS(s.status), 0);

  s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--frobnicate"});
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err,
            "examora-quiz-check: unrecognized option '--frobnicate'\n"
            "Try 'examora-quiz-check --help' for more information.\n");
  EXPECT_EQ(WEXITSTATUS(s.status), 2);
}

TEST(CheckerCommandLine, DashReadsStandardInputAsStdin) {
  ScratchDir dir;
  dir.write("good.txt", kOne);
  const std::string bad = quizRecord("Bad", "correct: A");
  Session s = runWithInput(checkProgram(), dir.path, bad, 10, -1, {"good.txt", "-"});
  EXPECT_EQ(s.out,
            "good.txt: the game will load 1 question; 0 errors, 0 warnings\n"
            "<stdin>:6: error: answer line must begin with \"Correct: \"; the record starting at "
            "line 1 is dropped\n"
            "<stdin>: error: no question loads from this file\n"
            "<stdin>: the game will load 0 questions; 2 errors, 0 warnings\n");
  EXPECT_EQ(s.err, "");
  EXPECT_EQ(WEXITSTATUS(s.status), 1);

  // Read to its end, in any number of pieces, with its line ends as they are.
  std::string many;
  for (int i = 0; i < 5000; ++i) {
    std::string text = "Q";
    text += std::to_string(i);
    many += quizRecord(text, "Correct: B") + "\r\n";
  }
  s = runWithInput(checkProgram(), dir.path, many, 20, -1, {"-"});
  EXPECT_EQ(s.out, "<stdin>: the game will load 5000 questions; 0 errors, 0 warnings\n");
  EXPECT_EQ(WEXITSTATUS(s.status), 0);
}

TEST(CheckerCommandLine, ReportThatCannotBeWrittenExitsWithTwo) {
  if (programIsWindows()) GTEST_SKIP() << "/dev/full is a Linux device";
  ScratchDir dir;
  dir.write("quiz.txt", kOne);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"quiz.txt"}, {"quiz.txt", "quiz.txt"}, {"--version"}}) {
    std::string command = "exec \"$0\"";
    for (const std::string& arg : args) command += " " + arg;
    const std::string script = "cd '" + dir.path + "' && " + command + " >/dev/full 2>err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", script.c_str(), checkProgram().c_str(), nullptr);
      _exit(127);
    }
    int wait = 0;
    waitpid(pid, &wait, 0);
    ASSERT_TRUE(WIFEXITED(wait));
    EXPECT_EQ(WEXITSTATUS(wait), 2) << args[0];
    std::ifstream in(dir.path + "/err.txt");
    const std::string err{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(err, "examora-quiz-check: cannot write 'standard output': No space left on device\n");
  }
}

TEST(CheckerTerminal, ColoursOnlyOnATerminal) {
  if (programIsWindows()) GTEST_SKIP() << "a console's colours: game/windows_console_test.cpp";
  ScratchDir dir;
  dir.write("quiz.txt", std::string("\n") + quizRecord("Twice", "Correct: A, a, E"));
  Session s = startOnTerminal(checkProgram(), dir.path);
  ASSERT_TRUE(finish(s));
  EXPECT_EQ(s.out,
            "quiz.txt:1: \x1b[0;96mnote:\x1b[0m 1 blank line before the first record; harmless "
            "(blank lines where a question is expected are skipped)\n"
            "quiz.txt:7: \x1b[0;91merror:\x1b[0m answer field \"E\" is not a single letter A to D\n"
            "quiz.txt:7: \x1b[0;95mwarning:\x1b[0m answer letter A is given more than once\n" +
                summary(1, 1, 1));
}

}  // namespace
