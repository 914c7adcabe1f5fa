// The Windows game and checker on a console (under Wine, a pseudo-terminal that
// Wine draws the console on): colours in their order, the key wait, control bytes
// shown harmlessly; and, through pipes, text-mode line ends and quiz.txt names
// that are no file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/test_texts.h"
#include "testing/test_support.h"

namespace {

const std::string kCloseWindow = "\nPress any key to close this window.";

// The console reads what is typed itself: Enter is CR, and it echoes each line
// as the program reads it.
const std::string kEnter = "\r";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WindowsConsole : public testing::Test {
 protected:
  ScratchDir dir;

  void SetUp() override {
    if (!programIsWindows()) GTEST_SKIP() << "for a Windows program";
  }

  static void expectExit(Session& s, int status) {
    ASSERT_FALSE(s.killed) << "did not end by itself";
    ASSERT_TRUE(WIFEXITED(s.status)) << "wait status " << s.status;
    EXPECT_EQ(WEXITSTATUS(s.status), status) << "on screen:\n"
                                             << coloursOnScreen(s.out) << "\nerrors:\n"
                                             << s.err;
  }
};

TEST_F(WindowsConsole, EveryPieceOfTextInItsColour) {
  // Two questions with the same text, so the shuffle cannot change what is shown.
  const std::string same = "Same question";
  dir.write("quiz.txt", quizRecord(same, "Correct: A") + "\n" + quizRecord(same, "Correct: A"));
  Session s = startOnTerminal(quizProgram(), dir.path);
  const std::string count = programIsDebugBuild() ? "10" : "2";
  for (const char* line : {count.c_str(), "x", "a", "b", "y", "0", "q"}) send(s, line + kEnter);
  if (!programIsDebugBuild()) {
    ASSERT_TRUE(readUntilOnScreen(s, "exit...", 20)) << coloursOnScreen(s.out);
    send(s, "k");
  }
  ASSERT_TRUE(finish(s, 20));
  const std::string normal = ansiColor(7);
  const std::string prompt = "\nYour answer (press 'q' to quit): ";
  // What the user typed shows where it was read, in the colour then in force.
  const std::string expected =
      welcome(ansiColor(6)) + ansiColor(11) + countPrompt(2) + normal + count + "\n" +       //
      ansiColor(13) + "\nQuestion 1: " + same + "\n\n" + normal + quizRecordOptions(same) +  //
      prompt + "x\n" + ansiColor(4) + "Invalid answer. Please enter A, B, C, or D.\n" + normal +
      prompt + "a\n" + ansiColor(10) + "Correct!\n" + normal +                               //
      ansiColor(13) + "\nQuestion 2: " + same + "\n\n" + normal + quizRecordOptions(same) +  //
      prompt + "b\n" + ansiColor(12) + "Incorrect! The correct answer was option(s): A \n" +
      normal + ansiColor(6) +
      "\nYou answered 1 out of 2 questions correctly.\nYour score is: 50%\n" + normal +
      ansiColor(11) + "\nWould you like to take another quiz? (y/n): " + normal + "y\n" +  //
      ansiColor(6) + expectedBanner() + normal +                                           //
      welcome(ansiColor(6)) + ansiColor(11) + countPrompt(2) + normal + "0\n" + ansiColor(4) +
      (programIsDebugBuild() ? "Invalid selection! Please choose 10, 20, or 30 questions.\n"
                             : "Invalid selection! Please choose a number between 1 and 2.\n") +
      ansiColor(11) + countPrompt(2) + normal + "q\n" +  //
      ansiColor(11) + "\nThank you for playing! Goodbye!\n" + normal +
      (programIsDebugBuild() ? "" : kPressAnyKey);
  EXPECT_EQ(coloursOnScreen(s.out), coloursOnScreen(expected));
  expectExit(s, 0);
}

TEST_F(WindowsConsole, KeyWaitWaitsForOneKeyAndDoesNotEchoIt) {
  if (programIsDebugBuild()) GTEST_SKIP() << "the debug program does not wait for a key";
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  Session s = startOnTerminal(quizProgram(), dir.path);
  for (const char* line : {"1", "b", "n"}) send(s, line + kEnter);
  ASSERT_TRUE(readUntilOnScreen(s, "exit...", 20)) << coloursOnScreen(s.out);
  usleep(500 * 1000);
  ASSERT_TRUE(isRunning(s)) << "ended without a key";
  const std::string beforeKey = coloursOnScreen(s.out);
  send(s, "zy");  // one key ends the wait; the second is never read
  ASSERT_TRUE(finish(s, 20));
  expectExit(s, 0);
  EXPECT_EQ(coloursOnScreen(s.out), beforeKey);  // the key is not echoed
  EXPECT_TRUE(beforeKey.ends_with("Press any key to exit...")) << beforeKey;
}

TEST_F(WindowsConsole, ControlBytesShowInCaretNotationOnTheConsoleOnly) {
  const std::string text = "Ring\x07 then \x1b[2J clear\x7f, a\rb";
  dir.write("quiz.txt", quizRecord(text, "Correct: A"));
  const std::string count = programIsDebugBuild() ? "10" : "1";
  Session s = startOnTerminal(quizProgram(), dir.path);
  send(s, count + kEnter + "q" + kEnter);
  if (!programIsDebugBuild()) {
    ASSERT_TRUE(readUntilOnScreen(s, "exit...", 20)) << coloursOnScreen(s.out);
    send(s, "k");
  }
  ASSERT_TRUE(finish(s, 20));
  const std::string screen = coloursOnScreen(s.out);
  const std::string shown = "Ring^G then ^[[2J clear^?, a^Mb";
  EXPECT_NE(screen.find("Question 1: " + shown + "\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("A) " + shown + " A\n"), std::string::npos) << screen;

  // Redirected output is the file's bytes as loaded.
  const Session piped = runWithInput(quizProgram(), dir.path, count + "\nq\n");
  EXPECT_NE(piped.out.find("\nQuestion 1: " + text + "\n\n"), std::string::npos) << piped.out;
}

TEST_F(WindowsConsole, CheckerColoursItsFindingsOnTheConsole) {
  dir.write("quiz.txt", quizRecord("Twice", "Correct: A, a, E"));
  Session s = startOnTerminal(checkProgram(), dir.path);
  ASSERT_TRUE(readUntilOnScreen(s, "close this window.", 20)) << coloursOnScreen(s.out);
  send(s, "k");
  ASSERT_TRUE(finish(s, 20));
  const std::string normal = ansiColor(7);
  EXPECT_EQ(coloursOnScreen(s.out),
            coloursOnScreen("quiz.txt:6: " + ansiColor(12) + "error:" + normal +
                            " answer field \"E\" is not a single letter A to D\n"
                            "quiz.txt:6: " +
                            ansiColor(13) + "warning:" + normal +
                            " answer letter A is given more than once\n"
                            "quiz.txt: the game will load 1 question; 1 error, 1 warning\n" +
                            kCloseWindow));
  expectExit(s, 0);
}

TEST_F(WindowsConsole, NoColorLeavesTheConsoleColoursAlone) {
  dir.write("quiz.txt", quizRecord("Twice", "Correct: A, a, E"));
  setenv("NO_COLOR", "1", 1);
  Session s = startOnTerminal(checkProgram(), dir.path);
  unsetenv("NO_COLOR");
  if (readUntilOnScreen(s, "close this window.", 20)) send(s, "k");
  ASSERT_TRUE(finish(s, 20));
  const std::string screen = coloursOnScreen(s.out);
  EXPECT_NE(screen.find("quiz.txt:6: error: answer field"), std::string::npos) << screen;
  EXPECT_EQ(screen.find('{'), std::string::npos) << screen;
}

TEST_F(WindowsConsole, LinesEndInCrLfOnPipes) {
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  Session s = startOnPipes(quizProgram(), dir.path);
  s.crLfAsLf = false;  // the bytes exactly as written
  send(s, std::string(programIsDebugBuild() ? "10" : "1") + "\nq\n");
  closeInput(s);
  ASSERT_TRUE(finish(s));
  EXPECT_NE(s.out.find("): \r\nQuestion 1: Solo\r\n\r\nA) Solo A\r\nB) Solo B\r\n"),
            std::string::npos)
      << s.out;
  EXPECT_EQ(s.out.find("\n\n"), std::string::npos) << "a bare LF";
}

TEST_F(WindowsConsole, DirectoryOrDeviceNamedQuizTxtCannotBeOpened) {
  const std::string quiz = dir.path + "/quiz.txt";
  std::filesystem::create_directory(quiz);
  Session s = runWithInput(quizProgram(), dir.path, "1\n");
  EXPECT_EQ(s.err, "Error opening file!\nQuiz file is empty or not loaded properly!\n");
  expectExit(s, 1);

  std::filesystem::remove(quiz);
  std::filesystem::create_symlink("/dev/zero", quiz);
  s = runWithInput(quizProgram(), dir.path, "1\n");
  EXPECT_EQ(s.err, "Error opening file!\nQuiz file is empty or not loaded properly!\n");
  expectExit(s, 1);

  // Wine shows a FIFO as a pipe: refused too, and the open does not block.
  std::filesystem::remove(quiz);
  ASSERT_EQ(mkfifo(quiz.c_str(), 0600), 0);
  s = runWithInput(quizProgram(), dir.path, "1\n", 5);
  EXPECT_EQ(s.err, "Error opening file!\nQuiz file is empty or not loaded properly!\n");
  expectExit(s, 1);
}

// `path` as a Windows program names it: Wine shows this machine's root as Z:.
std::string windowsPath(const std::string& path) {
  std::string name = "Z:" + path;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// Starts `command` through `cmd /c`, as from a command prompt: the program shares
// its console with cmd.
Session startThroughCmd(const std::string& dir, const std::string& command) {
  return startOnTerminal("cmd", dir, {}, {"/c", command});
}

// A program as Explorer starts it: alone in its console window.
struct AloneCase {
  const char* name;
  std::string program;
  std::vector<std::string> args;
  std::string screen;  // everything shown before the key wait
  int status;
  // From a command prompt or with redirected output, where it differs: the
  // converter given nothing is told what to do only in its own window.
  int statusFromPrompt = -1;
};

std::vector<AloneCase> aloneCases() {
  std::vector<AloneCase> cases = {
      {"CheckerDoubleClicked",
       checkProgram(),
       {},
       "quiz.txt: the game will load 1 question; 0 errors, 0 warnings\n" + kCloseWindow,
       0},
      {"CheckerWithoutAQuiz",
       checkProgram(),
       {"missing.txt"},
       "examora-quiz-check: cannot read 'missing.txt': No such file or directory\n" + kCloseWindow,
       2},
      {"ConverterDoubleClicked",
       convertProgram(),
       {},
       "examora-quiz-convert turns question files into examora-quiz's quiz.txt, and\n"
       "a quiz.txt into them. Drop files on it in Explorer:\n"
       "  - Moodle XML, GIFT and Aiken files, spreadsheets (CSV, XLSX, ODS) and\n"
       "    Canvas or Blackboard exports are each written beside themselves as\n"
       "    NAME.quiz.txt;\n"
       "  - a quiz.txt is offered as Moodle XML, GIFT, Aiken or CSV, one key each,\n"
       "    and written beside itself as NAME.xml, NAME.gift, NAME.aiken.txt or\n"
       "    NAME.csv.\n"
       "No file is ever written over: when a name is taken, NAME (2) is used, and so\n"
       "on. From a command prompt, 'examora-quiz-convert --help' says more.\n" +
           kCloseWindow,
       0,
       2}};
  // The farewell already waits; only the empty-quiz error did not. The debug game
  // never waits.
  if (!programIsDebugBuild()) {
    cases.push_back({"GameWithoutAQuiz",
                     quizProgram(),
                     {},
                     "Error opening file!\n" + ansiColor(4) +
                         "Quiz file is empty or not loaded properly!\n" + ansiColor(7) +
                         kCloseWindow,
                     1});
  }
  return cases;
}

// The game's case is the one without a usable quiz; the checker's and converter's
// cases run beside a good one.
void placeQuizFor(const AloneCase& c, ScratchDir& dir) {
  if (c.program != quizProgram()) {
    dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  } else {
    std::filesystem::remove(dir.path + "/quiz.txt");
  }
}

TEST_F(WindowsConsole, AloneInItsWindowAProgramWaitsForAKeyBeforeItCloses) {
  for (const AloneCase& c : aloneCases()) {
    SCOPED_TRACE(c.name);
    placeQuizFor(c, dir);
    Session s = startOnTerminal(c.program, dir.path, {}, c.args);
    ASSERT_TRUE(readUntilOnScreen(s, "close this window.", 20)) << coloursOnScreen(s.out);
    usleep(500 * 1000);
    ASSERT_TRUE(isRunning(s)) << "ended without a key";
    send(s, "k");
    ASSERT_TRUE(finish(s, 20));
    EXPECT_EQ(coloursOnScreen(s.out), coloursOnScreen(c.screen));
    expectExit(s, c.status);
  }
}

TEST_F(WindowsConsole, FromACommandPromptOrRedirectedNothingWaits) {
  for (const AloneCase& c : aloneCases()) {
    SCOPED_TRACE(c.name);
    placeQuizFor(c, dir);
    std::string command = windowsPath(c.program);
    for (const std::string& arg : c.args) command += " " + arg;
    Session s = startThroughCmd(dir.path, command);
    ASSERT_TRUE(finish(s, 30)) << "waited: " << coloursOnScreen(s.out);
    const int status = c.statusFromPrompt >= 0 ? c.statusFromPrompt : c.status;
    expectExit(s, status);
    EXPECT_EQ(coloursOnScreen(s.out).find("close this window"), std::string::npos);
    EXPECT_EQ(coloursOnScreen(s.out).find("Drop files on it"), std::string::npos);

    Session piped = runWithInput(c.program, dir.path, "", 20, -1, c.args);
    ASSERT_FALSE(piped.killed) << "waited on pipes";
    expectExit(piped, status);
    EXPECT_EQ((piped.out + piped.err).find("close this window"), std::string::npos);
  }
}

TEST_F(WindowsConsole, FilesDroppedOnTheConverterAreConvertedBesideThemselves) {
  // Explorer passes full paths; one name is outside the ANSI code page.
  const std::string japanese = "\xe5\x95\x8f\xe9\xa1\x8c";  // 問題
  dir.write("bank.gift", "Q? {\n~a\n~b\n=c\n~d\n}\n");
  dir.write(japanese + ".txt", "Q?\nA. a\nB. b\nC. c\nD. d\nANSWER: C\n");
  dir.write("bank.quiz.txt", "my own edits\n");
  const std::string folder = windowsPath(dir.path) + "\\";
  setenv("LANG", "C.UTF-8", 1);
  Session s = startOnTerminal(convertProgram(), dir.path, {},
                              {folder + "bank.gift", folder + japanese + ".txt"});
  unsetenv("LANG");
  ASSERT_TRUE(readUntilOnScreen(s, "close this window.", 20)) << coloursOnScreen(s.out);
  send(s, "k");
  ASSERT_TRUE(finish(s, 20));
  // The console wraps these long lines at its width: compare the text alone.
  const auto unwrapped = [](std::string text) {
    std::erase(text, '\n');
    return text;
  };
  EXPECT_EQ(unwrapped(coloursOnScreen(s.out)),
            unwrapped(folder + "bank.gift: read as GIFT; 1 question written to '" + folder +
                      "bank (2).quiz.txt'\n" + folder + japanese +
                      ".txt: read as Aiken; 1 question written to '" + folder + japanese +
                      ".quiz.txt'\n" + kCloseWindow));
  expectExit(s, 0);
  const std::string quiz = "Q?\na\nb\nc\nd\nCorrect: C\n";
  EXPECT_EQ(readFile(dir.path + "/bank (2).quiz.txt"), quiz);
  EXPECT_EQ(readFile(dir.path + "/" + japanese + ".quiz.txt"), quiz);
  EXPECT_EQ(readFile(dir.path + "/bank.quiz.txt"), "my own edits\n");
}

TEST_F(WindowsConsole, CheckerOpensAndNamesFilesOutsideTheAnsiCodePage) {
  const std::string names[] = {
      "Pr\xc3\xbc"
      "fung.txt",
      "\xe5\x95\x8f\xe9\xa1\x8c.txt"};  // Prüfung, 問題
  for (const std::string& name : names) dir.write(name, quizRecord("Solo", "Correct: B"));
  const std::string report = names[0] + ": the game will load 1 question; 0 errors, 0 warnings\n" +
                             names[1] + ": the game will load 1 question; 0 errors, 0 warnings\n";
  setenv("LANG", "C.UTF-8", 1);
  Session s = startOnTerminal(checkProgram(), dir.path, {}, {names[0], names[1]});
  const Session piped = runWithInput(checkProgram(), dir.path, "", 20, -1, {names[0], names[1]});
  unsetenv("LANG");
  ASSERT_TRUE(readUntilOnScreen(s, "close this window.", 20)) << coloursOnScreen(s.out);
  send(s, "k");
  ASSERT_TRUE(finish(s, 20));
  EXPECT_EQ(coloursOnScreen(s.out), report + kCloseWindow);
  expectExit(s, 0);
  EXPECT_EQ(piped.out, report);  // redirected: UTF-8 bytes
}

// The backgrounds that the visible characters of `output` are drawn on, as ANSI
// numbers them (44 blue; 49 the terminal's own).
std::set<int> backgroundsUnderText(std::string_view output) {
  std::set<int> found;
  int background = 49;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < output.size() && !(output[end] >= 0x40 && output[end] <= 0x7E)) ++end;
      if (end == output.size()) break;
      if (output[end] == 'm') {
        std::stringstream params(std::string(output.substr(i + 2, end - i - 2)));
        for (std::string code; std::getline(params, code, ';');) {
          const int number = code.empty() ? 0 : std::stoi(code);
          if (number == 0 || number == 49) background = 49;
          if ((number >= 40 && number <= 47) || (number >= 100 && number <= 107)) {
            background = number;
          }
        }
      }
      i = end;
      continue;
    }
    if (output[i] != ' ' && output[i] != '\r' && output[i] != '\n') found.insert(background);
  }
  return found;
}

TEST_F(WindowsConsole, TheConsolesOwnColoursComeBackAtTheEnd) {
  // `color 1F`: bright white on blue, as a user may have set the window.
  struct Case {
    const char* name;
    std::string program;
    std::string quiz;  // empty: none
    int status;
  };
  const Case cases[] = {
      {"CheckerAfterItsColours", checkProgram(), quizRecord("Twice", "Correct: A, a"), 0},
      {"GameEndingInRed", quizProgram(), "", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.path + "/quiz.txt");
    if (!c.quiz.empty()) dir.write("quiz.txt", c.quiz);
    Session s = startThroughCmd(
        dir.path, "color 1F & " + windowsPath(c.program) + " & echo after the program");
    ASSERT_TRUE(finish(s, 30)) << coloursOnScreen(s.out);
    const std::string screen = coloursOnScreen(s.out);
    ASSERT_TRUE(screen.ends_with("after the program\n")) << screen;
    // The text colour in force at the end, the last one marked, is the window's
    // bright white again (the game left red in force until it ended).
    const std::size_t mark = screen.rfind('{');
    ASSERT_NE(mark, std::string::npos) << screen;
    EXPECT_EQ(screen.substr(mark, screen.find('}', mark) - mark + 1), "{15}") << screen;
    // The background too: blue under every character, the program's and the echo's.
    EXPECT_EQ(backgroundsUnderText(s.out), std::set<int>{44}) << s.out;
  }
}

// What the screen shows of a one-question game on `quiz`, played under a UTF-8
// locale (without one Wine draws the console in ASCII).
std::string screenOfOneQuestion(const ScratchDir& dir, const std::string& quiz) {
  dir.write("quiz.txt", quiz);
  setenv("LANG", "C.UTF-8", 1);
  Session s = startOnTerminal(quizProgram(), dir.path);
  unsetenv("LANG");
  send(s, std::string(programIsDebugBuild() ? "10" : "1") + kEnter + "q" + kEnter);
  if (!programIsDebugBuild() && readUntilOnScreen(s, "exit...", 20)) send(s, "k");
  finish(s, 20);
  return coloursOnScreen(s.out);
}

TEST_F(WindowsConsole, Utf8QuizShowsAsWritten) {
  const std::string words =
      "Caf\xc3\xa9 Stra\xc3\x9f"
      "e \xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac "
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
  const std::string screen = screenOfOneQuestion(dir, quizRecord(words, "Correct: A"));
  EXPECT_NE(screen.find("Question 1: " + words + "\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("D) " + words + " D\n"), std::string::npos) << screen;
}

TEST_F(WindowsConsole, LongQuestionShowsWholeAcrossThePiecesItIsWrittenIn) {
  // Five lines of 42 000 bytes, written to the console a few thousand characters at
  // a time: a piece cut inside a two- or three-byte character would show a
  // replacement character, a piece lost or written twice thousands of characters.
  const std::string unit = "\xe2\x82\xac\xc3\xa9^[[";  // €é, then ESC [ as shown
  std::string text;
  for (int i = 0; i < 6000; ++i) text += "\xe2\x82\xac\xc3\xa9\x1b[";
  std::string screen = screenOfOneQuestion(dir, quizRecord(text, "Correct: A"));
  std::erase(screen, '\n');  // the console wraps the long lines at its width
  EXPECT_EQ(screen.find("\xef\xbf\xbd"), std::string::npos) << "a character was cut";
  EXPECT_EQ(screen.find('?'), std::string::npos) << "a character was cut";
  EXPECT_NE(screen.find("Question 1: " + unit), std::string::npos) << screen.substr(0, 500);
  for (const std::string end : {" A", " AB) ", " BC) ", " CD) ", " D"}) {
    EXPECT_NE(screen.find(unit + end), std::string::npos) << end;
  }
  // Wine redraws a few cells of a line here and there as the window scrolls.
  std::size_t units = 0;
  for (std::size_t at = screen.find(unit); at != std::string::npos;
       at = screen.find(unit, at + 1)) {
    ++units;
  }
  EXPECT_NEAR(static_cast<double>(units), 5 * 6000, 100);
}

TEST_F(WindowsConsole, Windows1252QuizShowsAsWritten) {
  // Not valid UTF-8 as a whole, so the whole file is read in the ANSI code page,
  // option D too, whose bytes alone would pass for UTF-8.
  const std::string screen =
      screenOfOneQuestion(dir, "Caf\xe9 cr\xe8me \x80 5\nA\nB\nC\nCaf\xc3\xa9\nCorrect: A\n");
  EXPECT_NE(screen.find("Question 1: Caf\xc3\xa9 cr\xc3\xa8me \xe2\x82\xac 5\n"),  // 0x80: euro
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("D) Caf\xc3\x83\xc2\xa9\n"), std::string::npos) << screen;
}

TEST_F(WindowsConsole, ByteOrderMarkIsNotShown) {
  const std::string screen =
      screenOfOneQuestion(dir, "\xef\xbb\xbf" + quizRecord("Caf\xc3\xa9?", "Correct: A"));
  EXPECT_NE(screen.find("Question 1: Caf\xc3\xa9?\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\xef\xbb\xbf"), std::string::npos) << screen;
}

TEST_F(WindowsConsole, QuizBytesReachPipesAsStored) {
  // Mixed on purpose: neither valid UTF-8 nor what any code page would give back.
  const std::string text = "Caf\xc3\xa9 \xe9 \xff\xfe \x81";
  dir.write("quiz.txt", "\xef\xbb\xbf" + quizRecord(text, "Correct: A"));
  const Session s = runWithInput(quizProgram(), dir.path,
                                 std::string(programIsDebugBuild() ? "10" : "1") + "\nq\n");
  EXPECT_NE(s.out.find("\nQuestion 1: " + text + "\n\nA) " + text + " A\n"), std::string::npos)
      << s.out;
  EXPECT_EQ(s.out.find("\xef\xbb\xbf"), std::string::npos);
}

TEST_F(WindowsConsole, TheGamesColoursStandOnTheConsolesOwnBackground) {
  // `color 1F`: bright white on blue. Every colour keeps the blue, as a terminal
  // keeps its own background, and normal text is the console's own bright white.
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  const std::string count = programIsDebugBuild() ? "10" : "1";
  Session s = startThroughCmd(dir.path, "color 1F & " + windowsPath(quizProgram()));
  for (const std::string& line : {count, std::string("a"), std::string("n")}) {
    send(s, line + kEnter);
  }
  if (!programIsDebugBuild()) {
    ASSERT_TRUE(readUntilOnScreen(s, "exit...", 20)) << coloursOnScreen(s.out);
    send(s, "k");
  }
  ASSERT_TRUE(finish(s, 30));
  expectExit(s, 0);
  EXPECT_EQ(backgroundsUnderText(s.out), std::set<int>{44}) << testing::PrintToString(s.out);
  const std::string normal = ansiColor(15);
  const std::string shown =
      welcome(ansiColor(6)) + ansiColor(11) + countPrompt(1) + normal + count + "\n" +
      ansiColor(13) + "\nQuestion 1: Solo\n\n" + normal + quizRecordOptions("Solo") +
      "\nYour answer (press 'q' to quit): a\n" + ansiColor(12) +
      "Incorrect! The correct answer was option(s): B \n" + normal + ansiColor(6) +
      "\nYou answered 0 out of 1 questions correctly.\nYour score is: 0%\n" + normal +
      ansiColor(11) + "\nWould you like to take another quiz? (y/n): " + normal + "n\n" +
      ansiColor(11) + "\nThank you for playing! Goodbye!\n" + normal +
      (programIsDebugBuild() ? "" : kPressAnyKey);
  const std::string screen = coloursOnScreen(s.out);
  EXPECT_TRUE(screen.ends_with(coloursOnScreen(shown))) << screen;
}

}  // namespace
