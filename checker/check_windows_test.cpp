// The Windows checker alone in its console window, as Explorer starts it for a file
// dropped on it (under Wine, a pseudo-terminal that Wine draws the console on): it
// offers to mend what has one plain mend, and mends on y; from a command prompt or
// with redirected output it never asks.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/quiz_records.h"
#include "testing/test_support.h"

namespace {

// Two records pasted together and an answer line labelled "Answer:", saved on Windows.
const std::string kToMend = quizRecord("One", "Correct: A", "\r\n") +
                            quizRecord("Two", "Correct: B", "\r\n") + "\r\n" +
                            quizRecord("Three", "Answer: C", "\r\n");
const std::string kMendedText = quizRecord("One", "Correct: A", "\r\n") + "\r\n" +
                                quizRecord("Two", "Correct: B", "\r\n") + "\r\n" +
                                quizRecord("Three", "Correct: C", "\r\n");

std::string contentOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `path` as Explorer hands it to a program: Wine shows this machine's root as Z:.
std::string droppedPath(const std::string& path) {
  std::string name = "Z:" + path;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// "NAME:LINE: label: message" as the console shows it, the label in its colour.
std::string shown(const std::string& name, int line, int colour, const std::string& label,
                  const std::string& message) {
  return name + ":" + std::to_string(line) + ": " + ansiColor(colour) + label + ":" + ansiColor(7) +
         " " + message + "\n";
}

// The console wraps long lines at its width: the text alone is compared.
std::string unwrapped(std::string text) {
  std::erase(text, '\n');
  return text;
}

class CheckerWindowsConsole : public testing::Test {
 protected:
  void SetUp() override {
    if (!programIsWindows()) GTEST_SKIP() << "for a Windows program";
    dir.write("quiz.txt", kToMend);
    file = droppedPath(dir.path + "/quiz.txt");
  }

  // The report and the offer, then `answer` and what follows it, up to the key wait.
  Session dropAndAnswer(const std::string& answer) {
    Session s = startOnTerminal(checkProgram(), dir.path, {}, {file});
    EXPECT_TRUE(readUntilOnScreen(s, "[y/n] ", 20)) << coloursOnScreen(s.out);
    send(s, answer + "\r");
    EXPECT_TRUE(readUntilOnScreen(s, "close this window.", 20)) << coloursOnScreen(s.out);
    send(s, "k");
    EXPECT_TRUE(finish(s, 20));
    return s;
  }

  std::string reportAndOffer(const std::string& backup = ".bak") const {
    return shown(file, 7, 12, "error",
                 "a blank line is missing before this line: the game takes it as the separator "
                 "of the record above, and the question that starts here is lost") +
           shown(file, 19, 12, "error",
                 "answer line must begin with \"Correct: \"; the record starting at line 14 is "
                 "dropped") +
           file + ": the game will load 1 question; 2 errors, 0 warnings\n\n" +
           "2 of these mistakes can be mended for you. Mend " + file +
           " now? The original is kept as " + file + backup + ". [y/n] ";
  }

  ScratchDir dir;
  std::string file;
};

TEST_F(CheckerWindowsConsole, AnsweredYesTheDroppedFileIsMendedAndItsOriginalKept) {
  const Session s = dropAndAnswer("y");
  EXPECT_EQ(
      unwrapped(coloursOnScreen(s.out)),
      unwrapped(coloursOnScreen(
          reportAndOffer() + "y\n" +
          shown(file, 7, 10, "fixed",
                "a blank line put in, so that the question after it is no longer read as "
                "the separator of the record above") +
          shown(file, 20, 10, "fixed", "answer line \"Answer: C\" written as \"Correct: C\"") +
          file + ": mended; the original is kept as " + file + ".bak\n" + file +
          ": the game will load 3 questions; 0 errors, 0 warnings\n" +
          "\nPress any key to close this window.")));
  ASSERT_TRUE(WIFEXITED(s.status));
  EXPECT_EQ(WEXITSTATUS(s.status), 0);
  EXPECT_EQ(contentOfFile(dir.path + "/quiz.txt"), kMendedText);
  EXPECT_EQ(contentOfFile(dir.path + "/quiz.txt.bak"), kToMend);
}

// The offer names the backup it makes: an earlier one is never written over.
TEST_F(CheckerWindowsConsole, TheOfferNamesTheNextFreeBackup) {
  dir.write("quiz.txt.bak", "an earlier backup\r\n");
  const Session s = dropAndAnswer("y");
  const std::string screen = unwrapped(coloursOnScreen(s.out));
  EXPECT_NE(screen.find(unwrapped(coloursOnScreen(reportAndOffer(".1.bak")))), std::string::npos)
      << screen;
  EXPECT_NE(screen.find(file + ": mended; the original is kept as " + file + ".1.bak"),
            std::string::npos)
      << screen;
  EXPECT_EQ(contentOfFile(dir.path + "/quiz.txt"), kMendedText);
  EXPECT_EQ(contentOfFile(dir.path + "/quiz.txt.bak"), "an earlier backup\r\n");
  EXPECT_EQ(contentOfFile(dir.path + "/quiz.txt.1.bak"), kToMend);
}

// A read-only file is reported, and no mend is offered that could not be made.
TEST_F(CheckerWindowsConsole, AReadOnlyFileIsNotOffered) {
  std::filesystem::permissions(dir.path + "/quiz.txt", std::filesystem::perms(0444));
  Session s = startOnTerminal(checkProgram(), dir.path, {}, {file});
  EXPECT_TRUE(readUntilOnScreen(s, "close this window.", 20)) << coloursOnScreen(s.out);
  send(s, "k");
  EXPECT_TRUE(finish(s, 20));
  EXPECT_EQ(coloursOnScreen(s.out).find("[y/n]"), std::string::npos) << coloursOnScreen(s.out);
  ASSERT_TRUE(WIFEXITED(s.status));
  EXPECT_EQ(WEXITSTATUS(s.status), 1);
  std::filesystem::permissions(dir.path + "/quiz.txt", std::filesystem::perms(0644));
  EXPECT_EQ(contentOfFile(dir.path + "/quiz.txt"), kToMend);
}

TEST_F(CheckerWindowsConsole, AnsweredNoNothingChanges) {
  const Session s = dropAndAnswer("n");
  EXPECT_EQ(unwrapped(coloursOnScreen(s.out)),
            unwrapped(coloursOnScreen(reportAndOffer() + "n\n" +
                                      "\nPress any key to close this window.")));
  ASSERT_TRUE(WIFEXITED(s.status));
  EXPECT_EQ(WEXITSTATUS(s.status), 1);
  EXPECT_EQ(contentOfFile(dir.path + "/quiz.txt"), kToMend);
  EXPECT_FALSE(std::ifstream(dir.path + "/quiz.txt.bak").good());
}

TEST_F(CheckerWindowsConsole, FromACommandPromptOrRedirectedItNeverAsks) {
  // Through `cmd /c`, as from a command prompt: the checker shares cmd's console.
  Session s =
      startOnTerminal("cmd", dir.path, {}, {"/c", droppedPath(checkProgram()) + " " + file});
  ASSERT_TRUE(finish(s, 30)) << "waited: " << coloursOnScreen(s.out);
  EXPECT_EQ(coloursOnScreen(s.out).find("[y/n]"), std::string::npos) << coloursOnScreen(s.out);
  ASSERT_TRUE(WIFEXITED(s.status));
  EXPECT_EQ(WEXITSTATUS(s.status), 1);

  const Session piped = runWithInput(checkProgram(), dir.path, "y\n", 20);
  ASSERT_FALSE(piped.killed) << "waited on pipes";
  EXPECT_EQ((piped.out + piped.err).find("[y/n]"), std::string::npos) << piped.out;
  EXPECT_EQ(contentOfFile(dir.path + "/quiz.txt"), kToMend);
  EXPECT_FALSE(std::ifstream(dir.path + "/quiz.txt.bak").good());
}

}  // namespace
