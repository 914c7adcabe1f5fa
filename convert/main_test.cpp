// examora-quiz-convert as a user meets it: the built program on small files and
// standard input, every byte of its output and its exit status compared; and
// what it writes, played by the real game and checked by the real checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/converter_session.h"
#include "testing/test_support.h"

namespace {

const std::string kTry = "Try 'examora-quiz-convert --help' for more information.\n";

const std::string kAiken = "Q?\nA. a\nB. b\nC. c\nD. d\nANSWER: C\n";
const std::string kQuiz = "Q?\na\nb\nc\nd\nCorrect: C\n";
const std::string kGift = "Q? {\n~a\n~b\n=c\n~d\n}\n";

TEST(ConvertCommandLine, HelpAndVersion) {
  ScratchDir dir;
  Session s = convertIn(dir, {"--help"});
  EXPECT_TRUE(s.out.starts_with("Usage: examora-quiz-convert --from FORMAT [OPTION]... [FILE]\n"))
      << s.out;
  EXPECT_NE(s.out.find("\nExit status:\n"), std::string::npos);
  EXPECT_NE(
      s.out.find("  --from FORMAT    read FORMAT (aiken, gift, moodle-xml, csv, xlsx, ods or\n"
                 "                       qti) and write quiz.txt\n"),
      std::string::npos);
  EXPECT_NE(s.out.find("\n  Question,A,B,C,D,Correct\n"), std::string::npos);
  EXPECT_NE(s.out.find("Course Content, then Quiz"), std::string::npos);
  EXPECT_NE(s.out.find("open Pools (or Tests),\nchoose Export in a pool's"), std::string::npos);
  EXPECT_NE(s.out.find("bank, choose Export, pick \"Moodle XML format\""), std::string::npos);
  EXPECT_EQ(s.err, "");
  EXPECT_EQ(exitStatus(s), 0);

  s = convertIn(dir, {"--version"});
  EXPECT_EQ(s.out, "examora-quiz-convert (examora-quiz) " EXAMORA_VERSION "\n");
  EXPECT_EQ(exitStatus(s), 0);
}

TEST(ConvertCommandLine, WrongCommandLinesSayWhyAndExitWithTwo) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "say which way to convert: --from or --to"},
      {{"-"}, "say which way to convert: --from or --to"},
      {{"in.txt", "-"}, "say which way to convert: --from or --to"},
      {{"in.txt", "b.txt", "-o", "out.txt"}, "extra operand 'b.txt'"},
      {{"--frobnicate"}, "unrecognized option '--frobnicate'"},
      {{"-x", "--from", "aiken"}, "unrecognized option '-x'"},
      {{"--from"}, "option '--from' requires an argument"},
      {{"--to", "gift", "-o"}, "option requires an argument -- 'o'"},
      {{"--to", "gift", "--output"}, "option '--output' requires an argument"},
      {{"--from", "xml"},
       "invalid argument 'xml' for '--from'; valid arguments are 'aiken', 'gift', "
       "'moodle-xml', 'csv', 'xlsx', 'ods' and 'qti'"},
      // QTI is read only.
      {{"--to", "qti"},
       "invalid argument 'qti' for '--to'; valid arguments are 'aiken', 'gift', 'moodle-xml' "
       "and 'csv'"},
      {{"--to=Gift"},
       "invalid argument 'Gift' for '--to'; valid arguments are 'aiken', 'gift', 'moodle-xml' "
       "and 'csv'"},
      {{"--to", "xlsx"},
       "invalid argument 'xlsx' for '--to'; valid arguments are 'aiken', 'gift', 'moodle-xml' "
       "and 'csv'"},
      {{"--from", "aiken", "--to", "gift"}, "give only one --from or --to"},
      {{"--from", "aiken", "a.txt", "b.txt"}, "extra operand 'b.txt'"},
      {{"--from", "aiken", "--bad\x1b[2J"}, "unrecognized option '--bad^[[2J'"},
  };
  ScratchDir dir;
  for (const auto& [args, message] : cases) {
    const Session s = convertIn(dir, args, kAiken);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, "examora-quiz-convert: " + message + "\n" + kTry);
    EXPECT_EQ(exitStatus(s), 2);
  }
}

TEST(ConvertCommandLine, EveryWayToNameInputAndOutput) {
  ScratchDir dir;
  dir.write("in.txt", kAiken);
  dir.write("-odd.txt", kAiken);
  const std::vector<std::vector<std::string>> toStandardOutput = {
      {"--from", "aiken", "in.txt"},
      {"in.txt", "--from=aiken"},
      {"--from", "aiken"},
      {"--from", "aiken", "-"},
      {"--from", "aiken", "--", "-odd.txt"},
      {"-o", "-", "--from", "aiken", "in.txt"}};
  for (const auto& args : toStandardOutput) {
    const Session s = convertIn(dir, args, kAiken);
    EXPECT_EQ(s.out, kQuiz) << args.back();
    EXPECT_EQ(s.err, "");
    EXPECT_EQ(exitStatus(s), 0);
  }
  const std::vector<std::vector<std::string>> toFile = {
      {"--from", "aiken", "-o", "out.txt", "in.txt"},
      {"--from", "aiken", "-oout.txt", "in.txt"},
      {"--output=out.txt", "--from", "aiken", "in.txt"},
      {"--from", "aiken", "in.txt", "--output", "out.txt"}};
  for (const auto& args : toFile) {
    std::filesystem::remove(dir.path + "/out.txt");
    const Session s = convertIn(dir, args);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, "");
    EXPECT_EQ(exitStatus(s), 0);
    EXPECT_EQ(fileBytes(dir.path + "/out.txt"), kQuiz) << args[2];
  }
  Session s = convertIn(dir, {"--to", "gift", "-"}, kQuiz);
  EXPECT_EQ(s.out, kGift);
  s = convertIn(dir, {"--to", "aiken"}, kQuiz);
  EXPECT_EQ(s.out, kAiken);
}

const std::string kMoodleXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz>\n"
    "  <question type=\"multichoice\">\n"
    "    <name><text>Q?</text></name>\n"
    "    <questiontext format=\"html\"><text>Q?</text></questiontext>\n"
    "    <single>true</single>\n"
    "    <shuffleanswers>0</shuffleanswers>\n"
    "    <answernumbering>ABCD</answernumbering>\n"
    "    <answer fraction=\"0\" format=\"html\"><text>a</text></answer>\n"
    "    <answer fraction=\"0\" format=\"html\"><text>b</text></answer>\n"
    "    <answer fraction=\"100\" format=\"html\"><text>c</text></answer>\n"
    "    <answer fraction=\"0\" format=\"html\"><text>d</text></answer>\n"
    "  </question>\n"
    "</quiz>\n";

// ASCII `text` as UTF-16 (little-endian) after its byte order mark, as Notepad saves it.
std::string utf16Of(const std::string& text) {
  std::string wide = "\xFF\xFE";
  for (const char c : text) wide += std::string{c, '\0'};
  return wide;
}

TEST(ConvertCommandLine, MoodleXmlBothWays) {
  ScratchDir dir;
  Session s = convertIn(dir, {"--to", "moodle-xml"}, kQuiz);
  EXPECT_EQ(s.out, kMoodleXml);
  EXPECT_EQ(s.err, "");
  EXPECT_EQ(exitStatus(s), 0);

  dir.write("export.xml", kMoodleXml);
  s = convertIn(dir, {"--from=moodle-xml", "export.xml"});
  EXPECT_EQ(s.out, kQuiz);
  EXPECT_EQ(s.err, "");
  EXPECT_EQ(exitStatus(s), 0);

  // Saved as UTF-16 by an editor: read all the same. quiz.txt in UTF-16 is not.
  dir.write("wide.xml", utf16Of(kMoodleXml));
  s = convertIn(dir, {"--from", "moodle-xml", "wide.xml"});
  EXPECT_EQ(s.out, kQuiz);
  EXPECT_EQ(exitStatus(s), 0);
  s = convertIn(dir, {"--to", "moodle-xml", "wide.xml"});
  EXPECT_EQ(s.err,
            "examora-quiz-convert: cannot read 'wide.xml': the text is UTF-16; save it as UTF-8 "
            "first\n");
  EXPECT_EQ(exitStatus(s), 2);
}

TEST(ConvertCommandLine, AMalformedMoodleXmlFileKeepsTheQuestionsBeforeTheBreak) {
  ScratchDir dir;
  const std::string question = kMoodleXml.substr(
      kMoodleXml.find("  <question"), kMoodleXml.find("</quiz>") - kMoodleXml.find("  <question"));
  dir.write("broken.xml", kMoodleXml.substr(0, kMoodleXml.find("</quiz>")) +
                              "  <question type=\"multichoice\">\n    <questiontext><text>Is 1 "
                              "< 2?</text></questiontext>\n" +
                              question + "</quiz>\n");
  const Session s = convertIn(dir, {"--from", "moodle-xml", "broken.xml"});
  EXPECT_EQ(s.out, kQuiz);
  EXPECT_EQ(s.err,
            "broken.xml:15: error: the XML is not well-formed here: a tag, a reference or a "
            "character stands where none can; the question starting at line 14 is skipped, and "
            "nothing after it is read\n"
            "broken.xml: 1 question converted; 1 error, 0 warnings\n");
  EXPECT_EQ(exitStatus(s), 1);
}

TEST(ConvertCommandLine, StandardOutputHoldsWhatTheOutputFileHolds) {
  ScratchDir dir;
  dir.write("in.txt", kAiken);
  const Session toFile = convertIn(dir, {"--from", "aiken", "-o", "out.txt", "in.txt"});
  EXPECT_EQ(exitStatus(toFile), 0);
  // The bytes as written: a Windows program's text-mode output would add a CR to
  // every line end here, which the harness otherwise takes away.
  Session s = startOnPipes(convertProgram(), dir.path, -1, {"--from", "aiken"});
  s.crLfAsLf = false;
  send(s, "Q?\r\nA. a\r\nB. b\r\nC. c\r\nD. d\r\nANSWER: C\r\n");
  closeInput(s);
  ASSERT_TRUE(finish(s));
  EXPECT_EQ(s.out, fileBytes(dir.path + "/out.txt"));
  EXPECT_EQ(s.out, kQuiz);
}

TEST(ConvertCommandLine, DiagnosticsNameTheInputAndStatusSaysWhatWasSkipped) {
  ScratchDir dir;
  const std::string input = "Q?\nA. a\nB. b\nANSWER: A\n\n" + kAiken;
  Session s = convertIn(dir, {"--from", "aiken"}, input);
  EXPECT_EQ(s.out, kQuiz);
  EXPECT_EQ(s.err,
            "<stdin>:4: error: 2 choices: only questions with four choices A to D can be "
            "converted; the question starting at line 1 is skipped\n"
            "<stdin>: 1 question converted; 1 error, 0 warnings\n");
  EXPECT_EQ(exitStatus(s), 1);

  // A control byte in a name is shown harmlessly; a Windows name cannot hold one.
  const std::string name = programIsWindows() ? "odd name.txt" : "odd\tname\x01.txt";
  const std::string shown = programIsWindows() ? "odd name.txt" : "odd\tname^A.txt";
  dir.write(name, input);
  s = convertIn(dir, {"--from", "aiken", "-o", "out.txt", name});
  EXPECT_EQ(s.err, shown +
                       ":4: error: 2 choices: only questions with four choices A to D can be "
                       "converted; the question starting at line 1 is skipped\n" +
                       shown + ": 1 question converted; 1 error, 0 warnings\n");
  EXPECT_EQ(fileBytes(dir.path + "/out.txt"), kQuiz);
  EXPECT_EQ(exitStatus(s), 1);

  dir.write("wrapped.txt", "Long\nquestion?\nA. a\nB. b\nC. c\nD. d\nANSWER: C\n");
  s = convertIn(dir, {"--from", "aiken", "wrapped.txt"});
  EXPECT_EQ(s.err,
            "wrapped.txt:1: warning: the question text runs over 2 lines; they are joined with "
            "single spaces\n"
            "wrapped.txt: 1 question converted; 0 errors, 1 warning\n");
  EXPECT_EQ(exitStatus(s), 0);
}

TEST(ConvertCommandLine, UnreadableInputWritesNothing) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path + "/folder");
  dir.write("utf16.txt", std::string("\xFF\xFEQ\0?\0", 6));
  dir.write("utf16be.txt", std::string("\xFE\xFF\0Q\0?", 6));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"missing.txt", "No such file or directory"},
      {"folder", "Is a directory"},
      {"utf16.txt", "the text is UTF-16; save it as UTF-8 first"},
      {"utf16be.txt", "the text is UTF-16; save it as UTF-8 first"}};
  for (const auto& [file, why] : cases) {
    const Session s = convertIn(dir, {"--from", "gift", "-o", "out.txt", file});
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, "examora-quiz-convert: cannot read '" + file + "': " + why + "\n");
    EXPECT_EQ(exitStatus(s), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/out.txt")) << file;
  }
}

TEST(ConvertCommandLine, NothingConvertedLeavesTheOutputFileAlone) {
  ScratchDir dir;
  dir.write("out.txt", "earlier work\n");
  dir.write("in.txt", "Only a description, no question.\n");
  const Session s = convertIn(dir, {"--from", "gift", "-o", "out.txt", "in.txt"});
  EXPECT_EQ(s.err,
            "in.txt:1: error: no answers in braces: a description, not a question; the question "
            "starting at line 1 is skipped\n"
            "in.txt: 0 questions converted; 1 error, 0 warnings\n"
            "in.txt: error: no question to convert; nothing is written\n");
  EXPECT_EQ(exitStatus(s), 1);
  EXPECT_EQ(fileBytes(dir.path + "/out.txt"), "earlier work\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/out.txt.bak"));
}

// A file -o replaces is kept first, at the first backup name nothing has, whether
// the direction is given or told from the file; the report says where.
TEST(ConvertCommandLine, AFileTheOutputReplacesIsKeptFirst) {
  ScratchDir dir;
  dir.write("in.txt", kAiken);
  dir.write("out.txt", "earlier work\n");
  dir.write("out.txt.bak", "an earlier backup\n");
  Session s = convertIn(dir, {"--from", "aiken", "-o", "out.txt", "in.txt"});
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err, "out.txt: replaced; the original is kept as out.txt.1.bak\n");
  EXPECT_EQ(exitStatus(s), 0);
  EXPECT_EQ(fileBytes(dir.path + "/out.txt"), kQuiz);
  EXPECT_EQ(fileBytes(dir.path + "/out.txt.bak"), "an earlier backup\n");
  EXPECT_EQ(fileBytes(dir.path + "/out.txt.1.bak"), "earlier work\n");

  dir.write("out.txt", "later work\n");
  s = convertIn(dir, {"in.txt", "-o", "out.txt"});
  EXPECT_EQ(s.err,
            "in.txt: read as Aiken; 1 question written to 'out.txt'\n"
            "out.txt: replaced; the original is kept as out.txt.2.bak\n");
  EXPECT_EQ(exitStatus(s), 0);
  EXPECT_EQ(fileBytes(dir.path + "/out.txt"), kQuiz);
  EXPECT_EQ(fileBytes(dir.path + "/out.txt.1.bak"), "earlier work\n");
  EXPECT_EQ(fileBytes(dir.path + "/out.txt.2.bak"), "later work\n");

  // A report with problems says where the original is after its summary.
  dir.write("two.txt", "Q?\nA. a\nB. b\nANSWER: A\n\n" + kAiken);
  s = convertIn(dir, {"--from", "aiken", "-o", "out.txt", "two.txt"});
  EXPECT_EQ(s.err,
            "two.txt:4: error: 2 choices: only questions with four choices A to D can be "
            "converted; the question starting at line 1 is skipped\n"
            "two.txt: 1 question converted; 1 error, 0 warnings\n"
            "out.txt: replaced; the original is kept as out.txt.3.bak\n");
  EXPECT_EQ(exitStatus(s), 1);
  EXPECT_EQ(fileBytes(dir.path + "/out.txt.3.bak"), kQuiz);
}

// The input is never written over, by whatever name -o gives it: what a format
// cannot hold would be lost with it.
TEST(ConvertCommandLine, ItsOwnInputIsNeverWrittenOver) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string output;      // as -o names it
    bool posixOnly = false;  // links the test makes with POSIX calls
  };
  const Case cases[] = {
      {"same name", {"--to", "aiken", "-o", "quiz.txt", "quiz.txt"}, "quiz.txt"},
      {"another spelling", {"--to", "gift", "--output=./quiz.txt", "quiz.txt"}, "./quiz.txt"},
      {"a symbolic link to it", {"--to", "gift", "-o", "link.txt", "quiz.txt"}, "link.txt", true},
      {"another name of it", {"--to", "gift", "-o", "hard.txt", "quiz.txt"}, "hard.txt", true},
      {"dropped, with -o", {"bank.gift", "-o", "bank.gift"}, "bank.gift"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.posixOnly && programIsWindows()) continue;
    ScratchDir dir;
    const std::string quiz = "Both?\na\nb\nc\nd\nCorrect: A, C\n";
    dir.write("quiz.txt", quiz);
    dir.write("bank.gift", kGift);
    std::filesystem::create_symlink("quiz.txt", dir.path + "/link.txt");
    std::filesystem::create_hard_link(dir.path + "/quiz.txt", dir.path + "/hard.txt");
    const Session s = convertIn(dir, c.args);
    const std::string input = c.args.front() == "bank.gift" ? "bank.gift" : "quiz.txt";
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, "examora-quiz-convert: cannot write '" + c.output + "': it is the input '" +
                         input + "' itself; nothing is written\n");
    EXPECT_EQ(exitStatus(s), 2);
    EXPECT_EQ(fileBytes(dir.path + "/quiz.txt"), quiz);
    EXPECT_EQ(fileBytes(dir.path + "/bank.gift"), kGift);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                            std::filesystem::directory_iterator()),
              4);
  }
}

TEST(ConvertCommandLine, UnwritableOutputExitsWithTwo) {
  ScratchDir dir;
  const Session s = convertIn(dir, {"--to", "gift", "-o", "no/such/folder.txt"}, kQuiz);
  EXPECT_EQ(s.err,
            "examora-quiz-convert: cannot write 'no/such/folder.txt': No such file or "
            "directory\n");
  EXPECT_EQ(exitStatus(s), 2);
}

TEST(ConvertCommandLine, OnALineWhatReadingSaysComesBeforeWhatWritingSays) {
  // Two questions on one line: the first is met by the quiz.txt writer (its text
  // begins with a byte order mark, which quiz.txt would lose) before the reader
  // has finished the second (which drops an empty answer); the report still has
  // reading's word on the line first.
  const std::string answers =
      "<answer fraction=\"100\"><text>a</text></answer><answer><text>b</text></answer>"
      "<answer><text>c</text></answer><answer><text>d</text></answer>";
  ScratchDir dir;
  dir.write("one-line.xml",
            "<quiz><question type=\"multichoice\"><questiontext><text>&#xFEFF;Q</text>"
            "</questiontext>" +
                answers +
                "</question><question type=\"multichoice\"><questiontext><text>R</text>"
                "</questiontext><answer><text></text></answer>" +
                answers + "</question></quiz>\n");
  const Session s = convertIn(dir, {"--from", "moodle-xml", "one-line.xml"});
  EXPECT_EQ(s.out, "R\na\nb\nc\nd\nCorrect: A\n");
  EXPECT_EQ(s.err,
            "one-line.xml:1: warning: an empty answer is dropped, as Moodle drops it\n"
            "one-line.xml:1: error: the record would not load back in the game as it is; the "
            "question starting at line 1 is skipped\n"
            "one-line.xml: 1 question converted; 1 error, 1 warning\n");
  EXPECT_EQ(exitStatus(s), 1);
}

TEST(ConvertCommandLine, ALargeBankComesOutWholeWithEveryMessageInItsPlace) {
  // Several megabytes out and hundreds of kilobytes of report: both go out piece by
  // piece as the questions come, and must come out as if written at once.
  constexpr int kQuestions = 6000;
  std::string aiken;
  std::string quiz;
  std::string report;
  for (int i = 0; i < kQuestions; ++i) {
    const std::string n = std::to_string(i);
    const std::string text = "Question " + n + " asks about something rather long, so that";
    aiken += text + "\nthe bank grows (" + n + ")?\nA. first answer " + n +
             "\nB. second answer\nC. third answer\nD. fourth answer\nANSWER: B\n\n";
    quiz += (i > 0 ? "\n" : "") + text + " the bank grows (" + n + ")?\nfirst answer " + n +
            "\nsecond answer\nthird answer\nfourth answer\nCorrect: B\n";
    report += "bank.txt:" + std::to_string(1 + 8 * i) +
              ": warning: the question text runs over 2 lines; they are joined with single "
              "spaces\n";
  }
  ScratchDir dir;
  dir.write("bank.txt", aiken);
  const Session toStandardOutput = convertIn(dir, {"--from", "aiken", "bank.txt"});
  EXPECT_EQ(toStandardOutput.out, quiz);
  EXPECT_EQ(toStandardOutput.err, report +
                                      "bank.txt: 6000 questions converted; 0 errors, 6000 "
                                      "warnings\n");
  EXPECT_EQ(exitStatus(toStandardOutput), 0);

  dir.write("out.txt", "earlier work\n");
  const Session toFile = convertIn(dir, {"--from", "aiken", "-o", "out.txt", "bank.txt"});
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(toFile.err,
            toStandardOutput.err + "out.txt: replaced; the original is kept as out.txt.bak\n");
  EXPECT_EQ(fileBytes(dir.path + "/out.txt"), quiz);
  EXPECT_EQ(fileBytes(dir.path + "/out.txt.bak"), "earlier work\n");
  // Nothing else was left in the folder on the way.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bank.txt", "out.txt", "out.txt.bak"}));
}

TEST(ConvertCommandLine, AnOutputNamedByALinkIsWrittenWhereTheLinkPoints) {
  if (programIsWindows()) GTEST_SKIP() << "links are a POSIX matter here";
  ScratchDir dir;
  dir.write("in.txt", kAiken);
  dir.write("target.txt", "earlier work\n");
  std::filesystem::create_symlink("target.txt", dir.path + "/link.txt");
  std::filesystem::create_symlink("new.txt", dir.path + "/dangling.txt");
  std::filesystem::create_hard_link(dir.path + "/target.txt", dir.path + "/other-name.txt");
  const Session linked = convertIn(dir, {"--from", "aiken", "-o", "link.txt", "in.txt"});
  EXPECT_EQ(linked.err, "link.txt: replaced; the original is kept as link.txt.bak\n");
  EXPECT_EQ(exitStatus(linked), 0);
  const Session dangling = convertIn(dir, {"--from", "aiken", "-o", "dangling.txt", "in.txt"});
  EXPECT_EQ(dangling.err, "");
  EXPECT_EQ(exitStatus(dangling), 0);
  // The backup is named after the link, as the name given, and holds what its target held.
  EXPECT_EQ(fileBytes(dir.path + "/link.txt.bak"), "earlier work\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/dangling.txt.bak"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path + "/link.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path + "/dangling.txt"));
  EXPECT_EQ(fileBytes(dir.path + "/target.txt"), kQuiz);
  EXPECT_EQ(fileBytes(dir.path + "/new.txt"), kQuiz);
  // The file that had two names still has them both.
  EXPECT_EQ(fileBytes(dir.path + "/other-name.txt"), kQuiz);
}

// How the program names a file in `folder` of the scratch folder, as it builds the
// name beside its input.
std::string besideName(const std::string& folder, const std::string& name) {
  return folder + (programIsWindows() ? "\\" : "/") + name;
}

TEST(ConvertDroppedFiles, EachIsReadAsWhatItIsAndWrittenBesideItself) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path + "/sub");
  dir.write("sub/bank.gift", kGift);
  dir.write("questions.txt", kAiken);
  dir.write("questions.quiz.txt", "my own edits\n");
  dir.write("notes.txt", "Just some notes.\nNothing to convert.\n");
  const Session s = convertIn(dir, {"sub/bank.gift", "questions.txt", "notes.txt"});
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err,
            "sub/bank.gift: read as GIFT; 1 question written to '" +
                besideName("sub", "bank.quiz.txt") +
                "'\n"
                "questions.txt: read as Aiken; 1 question written to 'questions (2).quiz.txt'\n"
                "notes.txt: error: this is neither Aiken, GIFT nor Moodle XML (no ANSWER: line, "
                "no answers in braces, no <quiz> element); nothing is written\n");
  EXPECT_EQ(exitStatus(s), 1);
  EXPECT_EQ(fileBytes(dir.path + "/sub/bank.quiz.txt"), kQuiz);
  EXPECT_EQ(fileBytes(dir.path + "/questions (2).quiz.txt"), kQuiz);
  EXPECT_EQ(fileBytes(dir.path + "/questions.quiz.txt"), "my own edits\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/notes.quiz.txt"));

  // Dropped again: the next free name, never over what is there.
  const Session again = convertIn(dir, {"questions.txt"});
  EXPECT_EQ(again.err,
            "questions.txt: read as Aiken; 1 question written to 'questions (3).quiz.txt'\n");
  EXPECT_EQ(exitStatus(again), 0);
  EXPECT_EQ(fileBytes(dir.path + "/questions (3).quiz.txt"), kQuiz);
}

TEST(ConvertDroppedFiles, MoodleXmlIsToldByItsQuizElement) {
  ScratchDir dir;
  // A declaration, a comment and a processing instruction may stand before <quiz>.
  const std::string declared = kMoodleXml.substr(0, kMoodleXml.find("<quiz>"));
  dir.write("export.xml",
            declared + "<!-- from Moodle { } -->\n<?pi x?>\n" + kMoodleXml.substr(declared.size()));
  dir.write("wide.xml", utf16Of(kMoodleXml));
  dir.write("page.xml", "<html><body>No quiz here.</body></html>\n");
  dir.write("wide.txt", std::string("\xFF\xFEQ\0?\0", 6));
  const Session s = convertIn(dir, {"export.xml", "wide.xml", "page.xml"});
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err,
            "export.xml: read as Moodle XML; 1 question written to 'export.quiz.txt'\n"
            "wide.xml: read as Moodle XML; 1 question written to 'wide.quiz.txt'\n"
            "page.xml: error: this is neither Aiken, GIFT nor Moodle XML (no ANSWER: line, no "
            "answers in braces, no <quiz> element); nothing is written\n");
  EXPECT_EQ(exitStatus(s), 1);
  EXPECT_EQ(fileBytes(dir.path + "/export.quiz.txt"), kQuiz);
  EXPECT_EQ(fileBytes(dir.path + "/wide.quiz.txt"), kQuiz);

  const Session utf16 = convertIn(dir, {"wide.txt"});
  EXPECT_EQ(utf16.err,
            "examora-quiz-convert: cannot read 'wide.txt': the text is UTF-16; save it as UTF-8 "
            "first\n");
  EXPECT_EQ(exitStatus(utf16), 2);
}

// A file that converts as many questions as Aiken as it does as GIFT is Aiken.
TEST(ConvertDroppedFiles, ATieBetweenAikenAndGiftIsAiken) {
  ScratchDir dir;
  dir.write("tie.txt", "Q1? {=a ~b ~c ~d}\n\n" + kAiken);
  const Session s = convertIn(dir, {"tie.txt"});
  EXPECT_EQ(s.err,
            "tie.txt:1: error: no choices after the question line; the question starting at "
            "line 1 is skipped\n"
            "tie.txt: 1 question converted; 1 error, 0 warnings\n"
            "tie.txt: read as Aiken; 1 question written to 'tie.quiz.txt'\n");
  EXPECT_EQ(exitStatus(s), 1);
  EXPECT_EQ(fileBytes(dir.path + "/tie.quiz.txt"), kQuiz);
}

TEST(ConvertDroppedFiles, ProblemsAreReportedAsWithFrom) {
  ScratchDir dir;
  // A GIFT file that mentions Aiken's ANSWER: is still GIFT: GIFT converts more.
  dir.write("mixed.gift", "ANSWER: B is not a thing here {\n=yes\n~no\n}\n\n" + kGift);
  dir.write("empty.gift", "// only a comment {}\n::T:: Sky is blue {T}\n");
  const Session s = convertIn(dir, {"mixed.gift", "-o", "out.txt"});
  const Session withFrom = convertIn(dir, {"--from", "gift", "mixed.gift", "-o", "from.txt"});
  EXPECT_EQ(s.err, withFrom.err + "mixed.gift: read as GIFT; 1 question written to 'out.txt'\n");
  EXPECT_EQ(exitStatus(s), 1);
  EXPECT_EQ(fileBytes(dir.path + "/out.txt"), fileBytes(dir.path + "/from.txt"));

  const Session empty = convertIn(dir, {"empty.gift"});
  EXPECT_EQ(empty.err, convertIn(dir, {"--from", "gift", "empty.gift"}).err);
  EXPECT_EQ(exitStatus(empty), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/empty.quiz.txt"));
}

// Converts `input` to quiz.txt in a fresh folder, then lets the game load it
// (leaving at the count prompt) and the checker check it, finding no error and
// only the warnings given.
void expectGameAndCheckerAccept(const std::string& format, const std::string& input, int questions,
                                const std::vector<std::string>& warnings = {}) {
  ScratchDir dir;
  dir.write("input.txt", input);
  const Session converted = convertIn(dir, {"--from", format, "-o", "quiz.txt", "input.txt"});
  ASSERT_TRUE(std::filesystem::exists(dir.path + "/quiz.txt")) << converted.err;

  const Session game = runWithInput(quizProgram(), dir.path, "q\n");
  EXPECT_EQ(game.err, "");
  EXPECT_EQ(exitStatus(game), 0);

  const Session check = runWithInput(checkProgram(), dir.path, "");
  std::string expected;
  for (const std::string& warning : warnings) expected += "quiz.txt:" + warning + "\n";
  expected += "quiz.txt: the game will load " + std::to_string(questions) +
              " questions; 0 errors, " + std::to_string(warnings.size()) +
              (warnings.size() == 1 ? " warning\n" : " warnings\n");
  EXPECT_EQ(check.out, expected);
  EXPECT_EQ(exitStatus(check), 0);
}

TEST(ConvertedQuiz, TheSamplesConvertCleanlyAndPlay) {
  for (const auto& [format, file, questions] :
       {std::tuple{"aiken", "aiken-sample.txt", 8}, std::tuple{"gift", "gift-sample.txt", 8},
        std::tuple{"moodle-xml", "moodle-sample.xml", 8}}) {
    ScratchDir dir;
    const Session s = convertIn(dir, {"--from", format, std::string(EXAMORA_EXAMPLES "/") + file});
    EXPECT_EQ(s.err, "");
    EXPECT_EQ(exitStatus(s), 0);
    expectGameAndCheckerAccept(format, fileBytes(std::string(EXAMORA_EXAMPLES "/") + file),
                               questions);
  }
}

TEST(ConvertedQuiz, AwkwardInputStillLoadsWithoutAMessage) {
  // Blanks at every end, CR LF and a stray CR, a byte-order mark, a wrapped
  // question, a skipped one, a missing word, control bytes, and a Ctrl-Z with
  // junk after it.
  const std::string aiken =
      "\xEF\xBB\xBF  Blank-edged question?  \r\nA.   a  \r\nB. b\r\r\nC. c\x1b[1m\r\nD. d\r\n"
      "ANSWER: A\r\n\r\nWrapped\n  question?\nA) 1\nB) 2\nC) 3\nD) 4\nANSWER: D\n\n"
      "Skipped\nA. x\nB. y\nANSWER: A\n\n"
      "Correct: tricky?\nA. Correct: A\nB.\tb\nC. c\nD. d\nANSWER: A\n\n"
      "Last\nA. a\nB. b\nC. c\nD. d\nANSWER: B\n\x1a junk";
  // The checker does point out texts that begin like an answer line.
  expectGameAndCheckerAccept(
      "aiken", aiken, 4,
      {"15: warning: the question begins with \"Correct: \" (an answer line one place too "
       "early?)",
       "16: warning: option A begins with \"Correct: \" (an answer line one place too early?)"});

  const std::string gift =
      "::T1::[html]<p>Rich</p>\n  text {\n=a\\nb ~%50%c ~d#fb ~e####general\n}\n\n"
      "Several\nlines {~%50%a ~%50%b ~%-100%c ~%-100%d}\n\n"
      "  \\::x\\:: escaped title? {=\\{\\} ~\\= ~\\# ~\\~}\n\n"
      "Tab\tinside {=\t~x ~y ~z}\n\n"
      "Missing {=a ~b ~c ~d} word.\n\n"
      "\\// Not a comment {=a ~b ~c ~d}\n";
  expectGameAndCheckerAccept("gift", gift, 5);
}

TEST(ConvertedQuiz, MissingWordQuestionsPlayAsMoodleImportsThem) {
  const std::string gift =
      "::Jesus' hometown::Jesus Christ was from {\n"
      "    ~Jerusalem#This was an important city, but the wrong answer.\n"
      "    ~%25%Bethlehem#He was born here, but not raised here.\n"
      "    ~%50%Galilee#You need to be more specific.\n"
      "    =Nazareth#Yes! That's right!}.\n"
      "\n"
      "Grant is {~buried =entombed ~living ~gone} in Grant's tomb.\n";
  ScratchDir dir;
  const Session s = convertIn(dir, {"--from", "gift"}, gift);
  EXPECT_EQ(s.out,
            "Jesus Christ was from _____.\nJerusalem\nBethlehem\nGalilee\nNazareth\nCorrect: D\n"
            "\n"
            "Grant is _____ in Grant's tomb.\nburied\nentombed\nliving\ngone\nCorrect: B\n");
  EXPECT_EQ(s.err,
            "<stdin>:1: warning: answer weights are not kept: B (25%) counts as wrong, C (50%) "
            "counts as wrong\n"
            "<stdin>:1: warning: text follows the answers, so this is a missing-word question: "
            "the blank \"_____\" stands where the answers were\n"
            "<stdin>:7: warning: text follows the answers, so this is a missing-word question: "
            "the blank \"_____\" stands where the answers were\n"
            "<stdin>: 2 questions converted; 0 errors, 3 warnings\n");
  EXPECT_EQ(exitStatus(s), 0);
  expectGameAndCheckerAccept("gift", gift, 2);
}

TEST(ConvertCommandLine, ARecordThatWouldNotComeBackWholeIsRefused) {
  // The game plays a question line of a CR and a tab; GIFT would trim it to nothing.
  ScratchDir dir;
  const Session s = convertIn(dir, {"--to", "gift"}, "\r\t\na\nb\nc\nd\nCorrect: A\n\n" + kQuiz);
  EXPECT_EQ(s.out, kGift);
  EXPECT_EQ(s.err,
            "<stdin>:1: error: the question text is nothing but blanks and carriage returns, "
            "which GIFT does not keep at the ends of a text; the question starting at line 1 is "
            "skipped\n"
            "<stdin>: 1 question converted; 1 error, 0 warnings\n");
  EXPECT_EQ(exitStatus(s), 1);
}

}  // namespace
