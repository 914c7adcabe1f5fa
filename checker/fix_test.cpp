// examora-quiz-check --fix as an author meets it: the file mended in place with its
// original kept, or written elsewhere; every byte no mend is for kept; a second run
// changing nothing; the report of each mend and of what is left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/quiz_records.h"
#include "testing/test_support.h"

namespace {

std::string fileContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool fileExists(const std::string& path) {
  return std::ifstream(path).good();
}

void expectStatus(const Session& s, int status) {
  ASSERT_FALSE(s.killed);
  ASSERT_TRUE(WIFEXITED(s.status));
  EXPECT_EQ(WEXITSTATUS(s.status), status);
}

// Saved on Windows, with a byte order mark: two records pasted together, an answer
// line labelled "Answer:", and a letter E that has no one reading.
const std::string kPasted = "\xEF\xBB\xBF" + quizRecord("One", "Correct: A", "\r\n") +
                            quizRecord("Two", "Correct: B", "\r\n") + "\r\n" +
                            quizRecord("Three", "Answer: C", "\r\n") + "\r\n" +
                            quizRecord("Four", "Correct: E", "\r\n");
const std::string kMended = "\xEF\xBB\xBF" + quizRecord("One", "Correct: A", "\r\n") + "\r\n" +
                            quizRecord("Two", "Correct: B", "\r\n") + "\r\n" +
                            quizRecord("Three", "Correct: C", "\r\n") + "\r\n" +
                            quizRecord("Four", "Correct: E", "\r\n");

// The report on kPasted mended, as `name`, up to the line about the file in place.
std::string mendsAndWhatIsLeft(const std::string& name) {
  return name +
         ":7: fixed: a blank line put in, so that the question after it is no longer read as the "
         "separator of the record above\n" +
         name + ":20: fixed: answer line \"Answer: C\" written as \"Correct: C\"\n" + name +
         ":1: note: the file starts with a UTF-8 byte order mark; it is not part of the first "
         "question\n" +
         name +
         ":27: error: no valid answer: \"E\" is not a single letter A to D; the record starting "
         "at line 22 is dropped\n";
}

std::string summaryOfMended(const std::string& name) {
  return name + ": the game will load 3 questions; 1 error, 0 warnings\n";
}

// Runs --fix with `args` in `folder` on kPasted and expects its whole report as
// `name`, with `about` the line on the file written (empty: none), nothing on
// standard error and status 1.
void expectMendedReport(const std::string& folder, const std::vector<std::string>& args,
                        const std::string& name, const std::string& about) {
  const Session s = runWithInput(checkProgram(), folder, "", 10, -1, args);
  EXPECT_EQ(s.out, mendsAndWhatIsLeft(name) + (about.empty() ? "" : name + ": " + about + "\n") +
                       summaryOfMended(name));
  EXPECT_EQ(s.err, "");
  expectStatus(s, 1);
}

TEST(CheckerFix, MendsInPlaceKeepingTheOriginalAndASecondRunChangesNothing) {
  ScratchDir dir;
  dir.write("quiz.txt", kPasted);
  expectMendedReport(dir.path, {"--fix"}, "quiz.txt",
                     "mended; the original is kept as quiz.txt.bak");
  EXPECT_EQ(fileContent(dir.path + "/quiz.txt"), kMended);
  EXPECT_EQ(fileContent(dir.path + "/quiz.txt.bak"), kPasted);

  const Session s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--fix", "quiz.txt"});
  EXPECT_EQ(s.out,
            "quiz.txt:1: note: the file starts with a UTF-8 byte order mark; it is not part of the "
            "first question\n"
            "quiz.txt:27: error: no valid answer: \"E\" is not a single letter A to D; the record "
            "starting at line 22 is dropped\n"
            "quiz.txt: nothing to mend; the file is left as it was\n" +
                summaryOfMended("quiz.txt"));
  expectStatus(s, 1);
  EXPECT_EQ(fileContent(dir.path + "/quiz.txt"), kMended);
  EXPECT_EQ(fileContent(dir.path + "/quiz.txt.bak"), kPasted);
}

// Each mend keeps its original at the next free name, and no backup is written over.
TEST(CheckerFix, AnEarlierBackupIsNeverWrittenOver) {
  ScratchDir dir;
  dir.write("bank.txt", kPasted);
  dir.write("bank.txt.bak", "what the author had first\n");
  dir.write("bank.txt.1.bak", "what the author had next\n");
  expectMendedReport(dir.path, {"--fix", "bank.txt"}, "bank.txt",
                     "mended; the original is kept as bank.txt.2.bak");
  EXPECT_EQ(fileContent(dir.path + "/bank.txt"), kMended);
  EXPECT_EQ(fileContent(dir.path + "/bank.txt.bak"), "what the author had first\n");
  EXPECT_EQ(fileContent(dir.path + "/bank.txt.1.bak"), "what the author had next\n");
  EXPECT_EQ(fileContent(dir.path + "/bank.txt.2.bak"), kPasted);

  // Broken again and mended again: its own first backup stays too.
  dir.write("bank.txt", kPasted);
  const Session s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--fix", "bank.txt"});
  EXPECT_NE(s.out.find("bank.txt: mended; the original is kept as bank.txt.3.bak\n"),
            std::string::npos)
      << s.out;
  EXPECT_EQ(fileContent(dir.path + "/bank.txt.2.bak"), kPasted);
  EXPECT_EQ(fileContent(dir.path + "/bank.txt.3.bak"), kPasted);
}

// -o naming the file itself, under whatever name, mends it in place and keeps its
// original, as --fix alone does.
TEST(CheckerFix, OutputOntoItsOwnInputIsAMendInPlace) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool posixOnly = false;  // links the test makes with POSIX calls
  };
  const Case cases[] = {
      {"same name", {"--fix", "-o", "quiz.txt", "quiz.txt"}},
      {"another spelling", {"--fix", "--output=./quiz.txt", "quiz.txt"}},
      {"a symbolic link to it", {"--fix", "-o", "link.txt", "quiz.txt"}, true},
      {"another name of it", {"--fix", "-o", "hard.txt", "quiz.txt"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.posixOnly && programIsWindows()) continue;
    ScratchDir dir;
    dir.write("quiz.txt", kPasted);
    std::filesystem::create_symlink("quiz.txt", dir.path + "/link.txt");
    std::filesystem::create_hard_link(dir.path + "/quiz.txt", dir.path + "/hard.txt");
    expectMendedReport(dir.path, c.args, "quiz.txt",
                       "mended; the original is kept as quiz.txt.bak");
    EXPECT_EQ(fileContent(dir.path + "/quiz.txt"), kMended);
    EXPECT_EQ(fileContent(dir.path + "/quiz.txt.bak"), kPasted);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path + "/link.txt"));
    if (!programIsWindows()) {
      EXPECT_TRUE(std::filesystem::equivalent(dir.path + "/quiz.txt", dir.path + "/hard.txt"));
    }
  }
}

// -o onto another file that is there keeps what it held at the first free backup
// name, and says where; a new file, or standard output, has nothing to keep.
TEST(CheckerFix, OutputOntoAnotherFileKeepsWhatItHeld) {
  ScratchDir dir;
  dir.write("quiz.txt", kPasted);
  dir.write("out.txt", "the author's other quiz\n");
  dir.write("out.txt.bak", "an earlier backup\n");
  expectMendedReport(dir.path, {"--fix", "-o", "out.txt"}, "out.txt",
                     "replaced; the original is kept as out.txt.1.bak");
  EXPECT_EQ(fileContent(dir.path + "/out.txt"), kMended);
  EXPECT_EQ(fileContent(dir.path + "/out.txt.bak"), "an earlier backup\n");
  EXPECT_EQ(fileContent(dir.path + "/out.txt.1.bak"), "the author's other quiz\n");
  EXPECT_EQ(fileContent(dir.path + "/quiz.txt"), kPasted);
  EXPECT_FALSE(fileExists(dir.path + "/quiz.txt.bak"));

  expectMendedReport(dir.path, {"--fix", "-o", "new.txt"}, "new.txt", "");
  EXPECT_FALSE(fileExists(dir.path + "/new.txt.bak"));
}

// Mended in place, a file stays what it was: a symbolic link stays a link (its target
// is mended, its backup is named after the link), and its mode stays, also in its
// backup.
TEST(CheckerFix, KeepsALinkALinkAndTheFileItsMode) {
  if (programIsWindows()) GTEST_SKIP() << "POSIX links and modes";
  for (const std::filesystem::perms mode :
       {std::filesystem::perms(0600), std::filesystem::perms(0640), std::filesystem::perms(0664)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ScratchDir dir;
    std::filesystem::create_directory(dir.path + "/bank");
    dir.write("bank/quiz.txt", kPasted);
    std::filesystem::permissions(dir.path + "/bank/quiz.txt", mode);
    std::filesystem::create_symlink("bank/quiz.txt", dir.path + "/link.txt");
    expectMendedReport(dir.path, {"--fix", "link.txt"}, "link.txt",
                       "mended; the original is kept as link.txt.bak");
    ASSERT_TRUE(std::filesystem::is_symlink(dir.path + "/link.txt"));
    EXPECT_EQ(std::filesystem::read_symlink(dir.path + "/link.txt"), "bank/quiz.txt");
    EXPECT_EQ(fileContent(dir.path + "/bank/quiz.txt"), kMended);
    EXPECT_EQ(std::filesystem::status(dir.path + "/bank/quiz.txt").permissions(), mode);
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path + "/link.txt.bak"));
    EXPECT_EQ(fileContent(dir.path + "/link.txt.bak"), kPasted);
    EXPECT_EQ(std::filesystem::status(dir.path + "/link.txt.bak").permissions(), mode);
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path + "/bank")->path().filename(),
              "quiz.txt");  // nothing else was left there
  }
}

// A file its owner made read-only (on Windows: its read-only attribute) is not
// mended, nor one in a folder where its original cannot be kept: nothing changes.
TEST(CheckerFix, LeavesAReadOnlyFileAsItIs) {
  ScratchDir dir;
  dir.write("quiz.txt", kPasted);
  std::filesystem::permissions(dir.path + "/quiz.txt", std::filesystem::perms(0444));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--fix"}, {"--fix", "-o", "quiz.txt", "quiz.txt"}}) {
    const Session s = runWithInput(checkProgram(), dir.path, "", 10, -1, args);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err,
              "examora-quiz-check: cannot mend 'quiz.txt': it is read-only; nothing is "
              "changed\n");
    expectStatus(s, 2);
  }
  std::filesystem::permissions(dir.path + "/quiz.txt", std::filesystem::perms(0644));
  EXPECT_EQ(fileContent(dir.path + "/quiz.txt"), kPasted);
  EXPECT_FALSE(fileExists(dir.path + "/quiz.txt.bak"));
  // Nothing to mend: a read-only file is checked as any other.
  dir.write("fine.txt", kMended);
  std::filesystem::permissions(dir.path + "/fine.txt", std::filesystem::perms(0444));
  const Session s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--fix", "fine.txt"});
  EXPECT_NE(s.out.find("fine.txt: nothing to mend; the file is left as it was\n"),
            std::string::npos)
      << s.out;
  expectStatus(s, 1);
}

// A folder its owner made read-only is left as it is, as the file in it, also as
// the file a link points into it stands for; root too, who could write there.
TEST(CheckerFix, LeavesAFileInAReadOnlyFolderAsItIs) {
  if (programIsWindows()) GTEST_SKIP() << "POSIX folder permissions";
  ScratchDir dir;
  std::filesystem::create_directory(dir.path + "/bank");
  dir.write("bank/quiz.txt", kPasted);
  std::filesystem::create_symlink("bank/quiz.txt", dir.path + "/link.txt");
  std::filesystem::permissions(dir.path + "/bank", std::filesystem::perms(0555));
  for (const std::string name : {"bank/quiz.txt", "link.txt"}) {
    const Session s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--fix", name});
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, "examora-quiz-check: cannot mend '" + name +
                         "': its folder is read-only; nothing is changed\n");
    expectStatus(s, 2);
  }
  std::filesystem::permissions(dir.path + "/bank", std::filesystem::perms(0755));
  EXPECT_EQ(fileContent(dir.path + "/bank/quiz.txt"), kPasted);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path + "/bank"),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_FALSE(fileExists(dir.path + "/link.txt.bak"));
}

// Where the original cannot be kept, the file is not touched.
TEST(CheckerFix, LeavesAFileWhoseOriginalCannotBeKeptAsItIs) {
  if (programIsWindows()) GTEST_SKIP() << "POSIX folder permissions";
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the file to nobody";
  // As nobody, who owns the file but may not write in root's folder; nobody may
  // not reach the build folder, so it runs a copy.
  ScratchDir dir;
  const std::string program = dir.path + "/examora-quiz-check";
  std::filesystem::copy_file(checkProgram(), program);
  std::filesystem::create_directory(dir.path + "/bank");
  dir.write("bank/quiz.txt", kPasted);
  ASSERT_EQ(chown((dir.path + "/bank/quiz.txt").c_str(), 65534, 65534), 0);
  std::filesystem::permissions(dir.path, std::filesystem::perms(0755));
  const Session s = runWithInput(program, dir.path, "", 10, 65534, {"--fix", "bank/quiz.txt"});
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err,
            "examora-quiz-check: cannot keep the original as 'bank/quiz.txt.bak': Permission "
            "denied\n");
  expectStatus(s, 2);
  EXPECT_EQ(fileContent(dir.path + "/bank/quiz.txt"), kPasted);
}

// Mending Q1's answer line would make Q2 its separator and let the record read a
// line later swallow Q3's first line: Q3, which loads, would be lost for Q1.
TEST(CheckerFix, NoMendCostsAQuestionThatLoads) {
  ScratchDir dir;
  const std::string quiz =
      "Q1\na\nb\nc\nd\nAnswer: A\nQ2\na\nb\nc\nd\nCorrect: E\nQ3\na\nb\nc\nd\nCorrect: A\n";
  dir.write("quiz.txt", quiz);
  const Session s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--fix"});
  EXPECT_EQ(s.out,
            "quiz.txt:6: error: answer line must begin with \"Correct: \"; the record starting at "
            "line 1 is dropped\n"
            "quiz.txt:7: error: lines 7 to 12 are read out of step because of the error at line "
            "6; mend that one and check again\n"
            "quiz.txt: nothing to mend; the file is left as it was\n"
            "quiz.txt: the game will load 1 question; 2 errors, 0 warnings\n");
  expectStatus(s, 1);
  EXPECT_EQ(fileContent(dir.path + "/quiz.txt"), quiz);
  EXPECT_FALSE(fileExists(dir.path + "/quiz.txt.bak"));
}

// A quiz.txt saved as UTF-16 is written as UTF-8, its mark as a UTF-8 one, and then
// mended and checked as any other.
TEST(CheckerFix, WritesUtf16AsUtf8) {
  const std::string mended = "\xEF\xBB\xBF" + quizRecord("One", "Correct: A", "\r\n") + "\r\n" +
                             quizRecord("Two", "Correct: B", "\r\n");
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    ScratchDir dir;
    const std::string original = utf16Of(
        quizRecord("One", "Correct: A", "\r\n") + "\r\n" + quizRecord("Two", "answer: b", "\r\n"),
        bigEndian);
    dir.write("quiz.txt", original);
    const Session s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--fix"});
    EXPECT_EQ(s.out,
              std::string("quiz.txt:1: fixed: the text written as UTF-8 in place of UTF-16 (") +
                  (bigEndian ? "big" : "little") +
                  "-endian), its byte order mark as a UTF-8 one\n"
                  "quiz.txt:13: fixed: answer line \"answer: b\" written as \"Correct: B\"\n"
                  "quiz.txt:1: note: the file starts with a UTF-8 byte order mark; it is not "
                  "part of the first question\n"
                  "quiz.txt: mended; the original is kept as quiz.txt.bak\n"
                  "quiz.txt: the game will load 2 questions; 0 errors, 0 warnings\n");
    EXPECT_EQ(s.err, "");
    expectStatus(s, 0);
    EXPECT_EQ(fileContent(dir.path + "/quiz.txt"), mended);
    EXPECT_EQ(fileContent(dir.path + "/quiz.txt.bak"), original);
  }
  // UTF-16 cut short is not guessed at.
  ScratchDir dir;
  const std::string cut = utf16Of(quizRecord("One", "Correct: A")) + "Q";
  dir.write("quiz.txt", cut);
  const Session s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--fix"});
  EXPECT_EQ(s.out,
            "quiz.txt:1: error: the text is UTF-16 (little-endian, with a byte order mark): the "
            "game reads it byte by byte and loads no question from it; save it as UTF-8 (in "
            "Notepad: Save As, Encoding: UTF-8); it is not whole UTF-16 (an odd byte at its end, "
            "or half a surrogate pair), so --fix cannot\n"
            "quiz.txt: nothing to mend; the file is left as it was\n"
            "quiz.txt: the game will load 0 questions; 1 error, 0 warnings\n");
  expectStatus(s, 1);
  EXPECT_EQ(fileContent(dir.path + "/quiz.txt"), cut);
  EXPECT_FALSE(fileExists(dir.path + "/quiz.txt.bak"));
}

// A question bank in another format is for the converter: nothing is mended.
TEST(CheckerFix, LeavesAFileInAnotherFormatToTheConverter) {
  ScratchDir dir;
  const std::string aiken = "Capital?\nA. Paris\nB. Rome\nC. Oslo\nD. Bern\nANSWER: A\n";
  dir.write("quiz.txt", aiken);
  const Session s = runWithInput(checkProgram(), dir.path, "", 10, -1, {"--fix"});
  EXPECT_EQ(s.out,
            "quiz.txt: note: this file is written in Aiken, not as a quiz.txt; "
            "`examora-quiz-convert quiz.txt` brings its questions in, written beside it as a "
            "quiz.txt\n"
            "quiz.txt: error: no question loads from this file\n"
            "quiz.txt: nothing to mend; the file is left as it was\n"
            "quiz.txt: the game will load 0 questions; 1 error, 0 warnings\n");
  expectStatus(s, 1);
  EXPECT_EQ(fileContent(dir.path + "/quiz.txt"), aiken);
  EXPECT_FALSE(fileExists(dir.path + "/quiz.txt.bak"));
}

TEST(CheckerFix, WhatCannotBeDone) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string tryHelp = "Try 'examora-quiz-check --help' for more information.\n";
  const Case cases[] = {
      {{"-o", "out.txt"},
       "examora-quiz-check: '-o' writes a mended file: give --fix too\n" + tryHelp},
      {{"--fix", "-o", "out.txt", "a.txt", "b.txt"},
       "examora-quiz-check: with '-o', give one FILE to mend\n" + tryHelp},
      {{"--fix", "-"},
       "examora-quiz-check: standard input cannot be mended in place: give -o OUT\n" + tryHelp},
      {{"--fix", "-o"}, "examora-quiz-check: option '-o' requires an argument\n" + tryHelp},
      {{"--fix", "missing.txt"},
       "examora-quiz-check: cannot read 'missing.txt': No such file or directory\n"}};
  ScratchDir dir;
  dir.write("quiz.txt", kPasted);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Session s = runWithInput(checkProgram(), dir.path, "", 10, -1, c.args);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, c.err);
    expectStatus(s, 2);
  }
  // Nothing is written where the mended file cannot go, and the file is left alone.
  const Session s =
      runWithInput(checkProgram(), dir.path, "", 10, -1, {"--fix", "-o", "no/such/folder.txt"});
  EXPECT_EQ(s.out, "");
  EXPECT_TRUE(s.err.starts_with("examora-quiz-check: cannot write 'no/such/folder.txt': "))
      << s.err;
  expectStatus(s, 2);
  EXPECT_EQ(fileContent(dir.path + "/quiz.txt"), kPasted);
  EXPECT_FALSE(fileExists(dir.path + "/quiz.txt.bak"));
}

}  // namespace
