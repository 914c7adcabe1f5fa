// The Windows converter alone in its console window, as Explorer starts it for a
// quiz.txt dropped on it (under Wine, a pseudo-terminal that Wine draws the console
// on): it offers the quiz.txt as each format it writes, one key each, and writes
// the one chosen beside it, never over a file; Esc writes nothing; from a command
// prompt or with redirected output it asks nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/converter_session.h"
#include "testing/test_support.h"

namespace {

// Two questions, the second with two right letters, which Aiken cannot hold.
const std::string kQuizTxt =
    "Which planet is red?\r\nMars\r\nVenus\r\nJupiter\r\nSaturn\r\nCorrect: A\r\n\r\n"
    "Which are gas giants?\r\nMars\r\nJupiter\r\nSaturn\r\nVenus\r\nCorrect: B, C\r\n";

// `path` as Explorer hands it to a program: Wine shows this machine's root as Z:.
std::string droppedPath(const std::string& path) {
  std::string name = "Z:" + path;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// The console wraps long lines at its width: the text alone is compared.
std::string unwrapped(std::string text) {
  std::erase(text, '\n');
  return text;
}

class ConverterWindowsConsole : public testing::Test {
 protected:
  void SetUp() override {
    if (!programIsWindows()) GTEST_SKIP() << "for a Windows program";
    dir.write("quiz.txt", kQuizTxt);
    folder = droppedPath(dir.path) + "\\";
    file = folder + "quiz.txt";
  }

  // The quiz.txt dropped, the offer answered with `key`, up to the key wait.
  Session dropAndChoose(const std::string& key) {
    Session s = startOnTerminal(convertProgram(), dir.path, {}, {file});
    EXPECT_TRUE(readUntilOnScreen(s, "write nothing: ", 20)) << coloursOnScreen(s.out);
    send(s, key);
    EXPECT_TRUE(readUntilOnScreen(s, "close this window.", 20)) << coloursOnScreen(s.out);
    send(s, "k");
    EXPECT_TRUE(finish(s, 20));
    return s;
  }

  // The offer, naming what each key writes.
  std::string offer(const std::string& gift = "quiz.gift") const {
    return file + ": a quiz.txt of 2 questions. Press a key to write it beside itself as\n" +
           "  x  Moodle XML (quiz.xml)\n  g  GIFT (" + gift + ")\n" +
           "  a  Aiken (quiz.aiken.txt)\n  c  CSV, for a spreadsheet (quiz.csv)\n" +
           "or Esc to write nothing: ";
  }

  // What the same program writes for `--to FORMAT`, given the quiz.txt on pipes.
  std::string convertedTo(const std::string& format) const {
    const Session s = runWithInput(convertProgram(), dir.path, "", 20, -1,
                                   {"--to", format, "-o", "expected.out", "quiz.txt"});
    EXPECT_FALSE(s.killed);
    const std::string bytes = fileBytes(dir.path + "/expected.out");
    std::filesystem::remove(dir.path + "/expected.out");
    return bytes;
  }

  ScratchDir dir;
  std::string folder;
  std::string file;
};

// Each key writes its format beside the quiz.txt, as --to would write it.
TEST_F(ConverterWindowsConsole, EachKeyWritesItsFormatBesideTheQuizTxt) {
  struct Case {
    const char* key;
    const char* format;  // as --to names it
    const char* name;    // written beside the quiz.txt
    const char* shownAs;
  };
  const Case cases[] = {{"x", "moodle-xml", "quiz.xml", "Moodle XML"},
                        {"G", "gift", "quiz.gift", "GIFT"},
                        {"c", "csv", "quiz.csv", "CSV"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = convertedTo(c.format);
    ASSERT_FALSE(expected.empty());
    const Session s = dropAndChoose(std::string("?") + c.key);  // other keys are passed over
    EXPECT_EQ(unwrapped(coloursOnScreen(s.out)),
              unwrapped(offer() + static_cast<char>(std::tolower(c.key[0])) + "\n" + file +
                        ": read as quiz.txt; 2 questions written as " + c.shownAs + " to '" +
                        folder + c.name + "'\n\nPress any key to close this window."));
    EXPECT_EQ(exitStatus(s), 0);
    EXPECT_EQ(fileBytes(dir.path + "/" + c.name), expected);
    std::filesystem::remove(dir.path + "/" + c.name);
  }
  EXPECT_EQ(fileBytes(dir.path + "/quiz.txt"), kQuizTxt);
}

// What a format cannot hold is reported as with --to, and the rest written.
TEST_F(ConverterWindowsConsole, AikenSaysWhatItCannotHold) {
  const Session s = dropAndChoose("a");
  EXPECT_EQ(unwrapped(coloursOnScreen(s.out)),
            unwrapped(offer() + "a\n" + file +
                      ":8: error: right answers B, C: Aiken has one right answer per question; "
                      "the question starting at line 8 is skipped\n" +
                      file + ": 1 question converted; 1 error, 0 warnings\n" + file +
                      ": read as quiz.txt; 1 question written as Aiken to '" + folder +
                      "quiz.aiken.txt'\n\nPress any key to close this window."));
  EXPECT_EQ(exitStatus(s), 1);
  EXPECT_EQ(fileBytes(dir.path + "/quiz.aiken.txt"), convertedTo("aiken"));
}

// A name that is taken is never written over: the offer names the next free one.
TEST_F(ConverterWindowsConsole, AFileThereIsNeverWrittenOver) {
  dir.write("quiz.gift", "the author's own GIFT\n");
  const Session s = dropAndChoose("g");
  EXPECT_EQ(unwrapped(coloursOnScreen(s.out)),
            unwrapped(offer("quiz (2).gift") + "g\n" + file +
                      ": read as quiz.txt; 2 questions written as GIFT to '" + folder +
                      "quiz (2).gift'\n\nPress any key to close this window."));
  EXPECT_EQ(fileBytes(dir.path + "/quiz.gift"), "the author's own GIFT\n");
  EXPECT_EQ(fileBytes(dir.path + "/quiz (2).gift"), convertedTo("gift"));
}

TEST_F(ConverterWindowsConsole, EscWritesNothing) {
  // Wine takes an ESC from the terminal as the start of a key's sequence until
  // another byte comes: the second ESC makes the first the Esc key.
  const Session s = dropAndChoose("\x1b\x1b");
  EXPECT_EQ(unwrapped(coloursOnScreen(s.out)),
            unwrapped(offer() + "\n" + file +
                      ": nothing is written\n\nPress any key to close this window."));
  EXPECT_EQ(exitStatus(s), 0);
  const std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(dir.path),
                                                 std::filesystem::directory_iterator{});
  EXPECT_EQ(files.size(), 1u);
}

TEST_F(ConverterWindowsConsole, FromACommandPromptOrRedirectedItNeverAsks) {
  const std::string neither =
      ": error: this is neither Aiken, GIFT nor Moodle XML (no ANSWER: line, no answers in "
      "braces, no <quiz> element); nothing is written\n";
  // Through `cmd /c`, as from a command prompt: the converter shares cmd's console.
  Session s =
      startOnTerminal("cmd", dir.path, {}, {"/c", droppedPath(convertProgram()) + " " + file});
  ASSERT_TRUE(finish(s, 30)) << "waited: " << coloursOnScreen(s.out);
  EXPECT_NE(unwrapped(coloursOnScreen(s.out)).find(unwrapped(file + neither)), std::string::npos)
      << coloursOnScreen(s.out);
  EXPECT_EQ(exitStatus(s), 1);

  const Session piped = runWithInput(convertProgram(), dir.path, "x", 20, -1, {"quiz.txt"});
  ASSERT_FALSE(piped.killed) << "waited on pipes";
  EXPECT_EQ(piped.out, "");
  EXPECT_EQ(piped.err, "quiz.txt" + neither);
  EXPECT_EQ(exitStatus(piped), 1);
  const std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(dir.path),
                                                 std::filesystem::directory_iterator{});
  EXPECT_EQ(files.size(), 1u);
}

}  // namespace
