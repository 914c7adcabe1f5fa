/*
 * Checks what loading gives for exact file contents: the questions kept and, byte for byte, the
 * text written to std::cerr. A table case goes through LoaderTable to loadFromContent, which puts
 * its bytes in a temporary file, and on to loadFromPath, which runs loadQuiz and makes the
 * questions while the loaded quiz is still alive. The fixture tests start at loadFromPath. The
 * tests of pieces and of problem lines call the parser directly, since the cuts between reads and
 * the line numbers do not show in what loadQuiz returns.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "question_bank/question_bank.h"
#include "question_bank/quiz_file.h"
#include "question_bank/quiz_parser.h"
#include "testing/case_name.h"
#include "testing/loader_promises.h"
#include "testing/quiz_records.h"

namespace {

namespace fs = std::filesystem;

// Runs loadQuiz on a real file holding `content` and captures what it writes to std::cerr.
// Every question is made from the loaded quiz, as the game would make it to ask it.
struct Loaded {
  QuestionList questions;
  std::string errors;
};

// Swaps the buffer of std::cerr for the time of the load. It must be put back before `captured` is
// destroyed, or std::cerr would go on writing to a dead buffer. The LoadedQuiz is a temporary that
// ends with its statement, so the questions kept here have to own their text.
Loaded loadFromPath(const std::string& path) {
  std::ostringstream captured;
  std::streambuf* saved = std::cerr.rdbuf(captured.rdbuf());
  Loaded loaded{everyQuestion(loadQuiz(path)), {}};
  std::cerr.rdbuf(saved);
  loaded.errors = captured.str();
  return loaded;
}

// The process id keeps test processes that run side by side off each other's file; tests within
// one process run in turn and reuse the name. The unnamed stream closes at the end of its
// statement, so the bytes are written out before the load opens the file. Binary mode keeps CR and
// Ctrl-Z as given.
Loaded loadFromContent(const std::string& content) {
  const fs::path path = fs::temp_directory_path() / ("loader_test_" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << content;
  Loaded loaded = loadFromPath(path.string());
  fs::remove(path);
  return loaded;
}

// Answers are indices into the options in their order, so 0 is A and 3 is D.
Question question(std::string_view text, std::initializer_list<std::string_view> options,
                  std::initializer_list<int> answers) {
  Question made{std::pmr::string(text), {}, answers};
  for (const std::string_view option : options) made.options.emplace_back(option);
  return made;
}

// The question that quizRecord(text, ...) should load as: its options are the text followed by "
// A" to " D".
Question q(const std::string& text, std::initializer_list<int> answers) {
  return question(text, {text + " A", text + " B", text + " C", text + " D"}, answers);
}

// Spelled out here rather than taken from problemMessage, so a change of wording fails the tests.
// The loader puts nothing between messages, so each carries its own line end and a case that
// expects two simply joins them in the order they are met.
const std::string kOpts = "Error reading options from file.\n";
const std::string kAnswerRead = "Error reading correct answer line from file.\n";
const std::string kFormat = "Error: Incorrect format for the correct answer line.\n";
const std::string kInvalid = "Error: Invalid answer format. Expecting A-D.\n";
const std::string kNoValid = "Error: No valid correct answers found.\n";

// `errors` is the whole output expected, so an empty string demands that the load says nothing.
struct LoaderCase {
  const char* name;
  std::string content;
  QuestionList expected;
  std::string errors;
};

// GoogleTest finds this by its name and argument type; failures then show the case's name instead
// of a dump of the struct.
void PrintTo(const LoaderCase& c, std::ostream* out) {
  *out << c.name;
}

class LoaderTable : public testing::TestWithParam<LoaderCase> {};

TEST_P(LoaderTable, LoadsQuestionsAndReportsProblems) {
  const LoaderCase& c = GetParam();
  const Loaded loaded = loadFromContent(c.content);
  EXPECT_EQ(loaded.errors, c.errors);
  EXPECT_EQ(loaded.questions, c.expected);
}

// Each is six lines with a line end after the last but no separator, so the cases add the blank
// line themselves.
const std::string kOne = quizRecord("One", "Correct: A");
const std::string kTwo = quizRecord("Two", "Correct: B");
const std::string kThree = quizRecord("Three", "Correct: C");

// After a kept record one line is taken as the separator, whatever it holds. In kOne + kTwo that
// line is "Two", so the next record starts at "Two A", takes "Correct: B" as its fourth option and
// finds no answer line: hence kAnswerRead and a single question. A text that ends before the
// fourth option gives kOpts instead.
INSTANTIATE_TEST_SUITE_P(
    FileLayout, LoaderTable,
    testing::Values(
        LoaderCase{
            "TwoRecordsNoTrailingLine", kOne + "\n" + kTwo, {q("One", {0}), q("Two", {1})}, ""},
        LoaderCase{"LastLineWithoutLineEnd",
                   kOne + "\n" + quizRecord("Two", "Correct: B").substr(0, kTwo.size() - 1),
                   {q("One", {0}), q("Two", {1})},
                   ""},
        LoaderCase{"TrailingEmptyLineIsQuiet",
                   kOne + "\n" + kTwo + "\n",
                   {q("One", {0}), q("Two", {1})},
                   ""},
        LoaderCase{"TrailingBlankLinesAreQuiet",
                   kOne + "\n" + kTwo + "\n \n\t\n\n\n\n\n\n\n\n  \n",
                   {q("One", {0}), q("Two", {1})},
                   ""},
        LoaderCase{"EmptyFileIsQuiet", "", {}, ""},
        LoaderCase{"OnlyBlankLinesIsQuiet", "\n\n   \n\t\n\n\n\n\n\n\n", {}, ""},
        LoaderCase{
            "BlankLinesBeforeARecordAreSkipped", "\n\n\n\n\n\n\n" + kOne, {q("One", {0})}, ""},
        LoaderCase{"KeepsBlanksInTexts",
                   "  lead and trail \t\n A \n\tB\nC \n D\nCorrect: A\n",
                   {question("  lead and trail \t", {" A ", "\tB", "C ", " D"}, {0})},
                   ""},
        LoaderCase{"EndsInsideOptions", kOne + "\nTwo\nTwo A\nTwo B\n", {q("One", {0})}, kOpts},
        LoaderCase{"EndsAfterQuestionText", kOne + "\nTwo\n", {q("One", {0})}, kOpts},
        LoaderCase{"EndsBeforeAnswerLine",
                   kOne + "\nTwo\nTwo A\nTwo B\nTwo C\nTwo D\n",
                   {q("One", {0})},
                   kAnswerRead},
        LoaderCase{
            "SeparatorTakesAnyText", kOne + "# notes\n" + kTwo, {q("One", {0}), q("Two", {1})}, ""},
        LoaderCase{
            "MissingSeparatorsPutRecordsOutOfStep", kOne + kTwo, {q("One", {0})}, kAnswerRead}),
    CaseName());

// The prefix must match exactly, with its capital and its blank. The fields after it are split at
// commas and stripped of blanks, and the first bad one stops the reading: "A,,C" keeps A, reports
// the empty field and does not reach C. If no letter came before the bad field, kNoValid follows
// and the record is dropped. With nothing after the prefix there is no field to be bad, so only
// kNoValid is said; blanks alone do make a field, which strips to nothing and gives both.
INSTANTIATE_TEST_SUITE_P(
    AnswerLine, LoaderTable,
    testing::Values(
        LoaderCase{"TwoLetters", quizRecord("X", "Correct: A, C"), {q("X", {0, 2})}, ""},
        LoaderCase{"LowerCaseNoBlank", quizRecord("X", "Correct: a,d"), {q("X", {0, 3})}, ""},
        LoaderCase{"ExtraBlanksStripped", quizRecord("X", "Correct:  b \t"), {q("X", {1})}, ""},
        LoaderCase{
            "RepeatedLetterKeptTwice", quizRecord("X", "Correct: B, b"), {q("X", {1, 1})}, ""},
        LoaderCase{"TrailingCommaOpensNoField", quizRecord("X", "Correct: A,"), {q("X", {0})}, ""},
        LoaderCase{
            "EmptyFieldStopsAfterValid", quizRecord("X", "Correct: A,,C"), {q("X", {0})}, kInvalid},
        LoaderCase{"TwoLettersInOneField", quizRecord("X", "Correct: AB"), {}, kInvalid + kNoValid},
        LoaderCase{"LetterOutOfRange", quizRecord("X", "Correct: E"), {}, kInvalid + kNoValid},
        LoaderCase{"NothingAfterPrefix", quizRecord("X", "Correct: "), {}, kNoValid},
        LoaderCase{"LeadingComma", quizRecord("X", "Correct: ,A"), {}, kInvalid + kNoValid},
        LoaderCase{
            "OnlyBlanksAfterPrefix", quizRecord("X", "Correct:  \t "), {}, kInvalid + kNoValid},
        LoaderCase{"LowerCasePrefix", quizRecord("X", "correct: A"), {}, kFormat},
        LoaderCase{"NoBlankAfterColon", quizRecord("X", "Correct:A"), {}, kFormat},
        LoaderCase{"ShortAnswerLine", quizRecord("X", "Corr"), {}, kFormat},
        // Bytes from 0x80 up are not letters, whatever their sign as a char.
        LoaderCase{"HighByteIsNoLetter", quizRecord("X", "Correct: \xe1"), {}, kInvalid + kNoValid},
        LoaderCase{"HighBytesAfterValid",
                   quizRecord("X", "Correct: A, \xc3\xa9"),
                   {q("X", {0})},
                   kInvalid},
        LoaderCase{"HighByteBeforeLetter",
                   quizRecord("X",
                              "Correct: \xff"
                              "A"),
                   {},
                   kInvalid + kNoValid}),
    CaseName());

// Blank lines where a record would begin are passed over, however many there are.
INSTANTIATE_TEST_SUITE_P(
    BlankLines, LoaderTable,
    testing::Values(LoaderCase{"TwoBetweenRecordsCostNothing",
                               kOne + "\n\n" + kTwo + "\n\n\n" + kThree,
                               {q("One", {0}), q("Two", {1}), q("Three", {2})},
                               ""},
                    LoaderCase{"SpacesTabsAndCrLfCountAsBlank",
                               kOne + "\n \t\r\n\t\n  \n" + kTwo,
                               {q("One", {0}), q("Two", {1})},
                               ""},
                    LoaderCase{"SeveralAfterADroppedRecord",
                               kOne + "\n" + quizRecord("Bad", "Correct: E") + "\n\n\n" + kTwo,
                               {q("One", {0}), q("Two", {1})},
                               kInvalid + kNoValid},
                    // The one file that loads differently: its blank question line is skipped, so
                    // the record is read from option A on and its separator is taken as its
                    // answer line.
                    LoaderCase{"BlankQuestionLineDropsOnlyItsRecord",
                               kOne + "\n\nX A\nX B\nX C\nX D\nCorrect: A\n\n" + kTwo,
                               {q("One", {0}), q("Two", {1})},
                               kFormat},
                    LoaderCase{"InsideARecordTheyAreOptions",
                               kOne + "\nTwo\nTwo A\n\n\n",
                               {q("One", {0})},
                               kOpts}),
    CaseName());

// A dropped record costs only itself: the blank line after it is skipped like any
// blank line where a record would begin.
INSTANTIATE_TEST_SUITE_P(
    DroppedRecords, LoaderTable,
    testing::Values(
        LoaderCase{"BadPrefixAmongGood",
                   kOne + "\n" + quizRecord("Bad", "Answer: A") + "\n" + kTwo + "\n" + kThree,
                   {q("One", {0}), q("Two", {1}), q("Three", {2})},
                   kFormat},
        LoaderCase{"NoValidLetterAmongGood",
                   kOne + "\n" + quizRecord("Bad", "Correct: Z") + "\n" + kTwo + "\n" + kThree,
                   {q("One", {0}), q("Two", {1}), q("Three", {2})},
                   kInvalid + kNoValid},
        LoaderCase{"RecordShortOfALine",
                   kOne + "\nShort\nShort A\nShort B\nShort C\nCorrect: A\n\n" + kTwo,
                   {q("One", {0}), q("Two", {1})},
                   kFormat},
        LoaderCase{"NonBlankLineAfterDropStartsNextRecord",
                   kOne + "\n" + quizRecord("Bad", "Correct: ") + kTwo,
                   {q("One", {0}), q("Two", {1})},
                   kNoValid},
        LoaderCase{"DroppedLastRecordIsQuietAtTheEnd",
                   kOne + "\n" + quizRecord("Bad", "correct: A") + "\n",
                   {q("One", {0})},
                   kFormat},
        LoaderCase{"DroppedLastRecordWithoutLineEnd",
                   kOne + "\n" + kOne.substr(0, kOne.size() - 11) + "correct: A",
                   {q("One", {0})},
                   kFormat}),
    CaseName());

// A CR is dropped only as part of a CR LF pair. At the end of the file it stays in the line, so
// the answer field is "A\r", which is no letter. The length 39 (4 for the question line, 4 times 6
// for the options, 11 for the answer line) is needed because a string made from the literal alone
// would stop at the NUL. Ctrl-Z ends the text where it stands, even inside a record.
INSTANTIATE_TEST_SUITE_P(
    Bytes, LoaderTable,
    testing::Values(
        LoaderCase{"CrLfLineEnds",
                   "One\r\nOne A\r\nOne B\r\nOne C\r\nOne D\r\nCorrect: A\r\n\r\n",
                   {q("One", {0})},
                   ""},
        LoaderCase{"LoneCrStaysInLine",
                   "One\rtwo\nOne A\nOne B\nOne C\nOne D\nCorrect: A\n",
                   {question("One\rtwo", {"One A", "One B", "One C", "One D"}, {0})},
                   ""},
        LoaderCase{"CrBeforeEndOfFileStays",
                   "One\nOne A\nOne B\nOne C\nOne D\nCorrect: A\r",
                   {},
                   kInvalid + kNoValid},
        LoaderCase{
            "NulBytesAreText",
            std::string("N\0L\nOne A\nOne B\nOne C\nOne D\nCorrect: A\n", 39),
            {question(std::string_view("N\0L", 3), {"One A", "One B", "One C", "One D"}, {0})},
            ""},
        LoaderCase{"CtrlZEndsTheText", kOne + "\n\x1a" + kTwo, {q("One", {0})}, ""},
        LoaderCase{
            "CtrlZInsideARecord", kOne + "\nTwo\nTwo A\x1a\nmore\n", {q("One", {0})}, kOpts}),
    CaseName());

// Whole records are compared, so a CR left at the end of a question or an option would fail here.
TEST(LoaderFiles, WindowsFileLoadsLikeItsUnixTwin) {
  const Loaded loaded = loadFromPath(EXAMORA_FIXTURES "/windows_crlf.txt");
  EXPECT_EQ(loaded.errors, "");
  const QuestionList expected = {question("What is 2 + 2?", {"3", "4", "5", "22"}, {1}),
                                 question("Pick the vowels", {"b", "a", "c", "e"}, {1, 3})};
  EXPECT_EQ(loaded.questions, expected);
}

TEST(LoaderFiles, NothingAfterCtrlZIsRead) {
  const Loaded loaded = loadFromPath(EXAMORA_FIXTURES "/ctrl_z_end.txt");
  EXPECT_EQ(loaded.errors, "");
  ASSERT_EQ(loaded.questions.size(), 1u);
  EXPECT_EQ(loaded.questions[0].text, "Capital of France?");
}

TEST(LoaderFiles, MissingFileIsReported) {
  const Loaded loaded = loadFromPath("/nonexistent/quiz.txt");
  EXPECT_EQ(loaded.errors, "Error opening file!\n");
  EXPECT_TRUE(loaded.questions.empty());
}

// On POSIX systems a directory can be opened for reading and fails only at the first read, so this
// case needs its own check to give the same message as a missing file.
TEST(LoaderFiles, DirectoryIsReportedAsUnopenable) {
  const fs::path dir = fs::temp_directory_path() / ("loader_dir_" + std::to_string(getpid()));
  fs::create_directories(dir / "quiz.txt");
  const Loaded loaded = loadFromPath((dir / "quiz.txt").string());
  fs::remove_all(dir);
  EXPECT_EQ(loaded.errors, "Error opening file!\n");
  EXPECT_TRUE(loaded.questions.empty());
}

// The file is gone before the questions are made, so they can only come from the text in memory.
TEST(LoaderStorage, TextStaysWhereItWasReadWhenTheQuizMoves) {
  const fs::path path = fs::temp_directory_path() / ("loader_storage_" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << kOne << "\n" << kTwo;
  LoadedQuiz loaded = loadQuiz(path.string());
  fs::remove(path);
  const char* text = loaded.text.block.get();
  // Two null pointers would also compare equal below and prove nothing.
  ASSERT_NE(text, nullptr);
  // Handed on, the places go with the text they point into.
  const LoadedQuiz moved = std::move(loaded);
  EXPECT_EQ(moved.text.block.get(), text);
  EXPECT_EQ(everyQuestion(moved), (QuestionList{q("One", {0}), q("Two", {1})}));
}

// Two lines of 1,048,576 bytes each, one at the start of the record and one just before its answer
// line, so a cut at either place would show.
TEST(LoaderLongLines, MegabyteLineIsKeptWhole) {
  const std::pmr::string longText(1 << 20, 'x');
  const Loaded loaded = loadFromContent(std::string(longText) + "\n" + "A\nB\nC\n" +
                                        std::string(longText) + "\nCorrect: D\n");
  EXPECT_EQ(loaded.errors, "");
  ASSERT_EQ(loaded.questions.size(), 1u);
  EXPECT_EQ(loaded.questions[0].text, longText);
  EXPECT_EQ(loaded.questions[0].options[3], longText);
}

// The file is read in pieces; a CR LF pair or a record split between two reads must
// come out as if read in one go.
TEST(LoaderPieces, SplitsAtEveryOffsetGiveTheSameResult) {
  // One record with CR LF ends, one dropped and one with LF ends. The answer "Q" causes two
  // problems, an invalid field and no valid answers.
  const std::string text = "One\r\nOne A\r\nOne B\r\nOne C\r\nOne D\r\nCorrect: A, b\r\n\r\n" +
                           quizRecord("Two", "Correct: Q") + "\n" + kThree;
  const ParseResult whole = parseQuizText(text);
  ASSERT_EQ(whole.questions.size(), 2u);
  ASSERT_EQ(whole.problems.size(), 2u);
  // Both ends are included, so an empty first or second piece is tried too. A cut at 4 leaves
  // "One\r" in the first piece and its LF in the second.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    std::vector<Problem> problems;
    // The parser reports into `problems` as it goes, so the vector is declared first and outlives
    // it.
    QuizParser parser = newQuizParser(std::pmr::get_default_resource(), collectInto(problems));
    feedQuizBytes(parser, std::string_view(text).substr(0, cut));
    feedQuizBytes(parser, std::string_view(text).substr(cut));
    const ParseResult pieces = finishQuiz(parser);
    EXPECT_EQ(pieces.questions, whole.questions) << "cut at " << cut;
    EXPECT_EQ(problems.size(), whole.problems.size()) << "cut at " << cut;
  }
}

TEST(LoaderProblems, CarryTheirLineAndRecordLine) {
  const std::string text = kOne + "\n" + quizRecord("Bad", "Correct: x") + "\n" + kTwo + "\nEnd\n";
  const ParseResult parsed = parseQuizText(text);
  ASSERT_EQ(parsed.problems.size(), 3u);
  EXPECT_EQ(parsed.problems[0].kind, ProblemKind::InvalidAnswerField);
  EXPECT_EQ(parsed.problems[0].line, 13);
  EXPECT_EQ(parsed.problems[0].recordLine, 8);
  EXPECT_EQ(parsed.problems[1].kind, ProblemKind::NoValidAnswers);
  EXPECT_EQ(parsed.problems[2].kind, ProblemKind::OptionsUnreadable);
  // The options are missing after the last line, and the problem carries that line's number, not
  // 23.
  EXPECT_EQ(parsed.problems[2].line, 22);
  EXPECT_EQ(parsed.problems[2].recordLine, 22);
}

}  // namespace
