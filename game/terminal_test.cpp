// The game on a pseudo-terminal: colours, caret display of control bytes, the key
// wait, and the terminal left as it was found however the program ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "game/test_texts.h"
#include "testing/test_support.h"

namespace {

// Plays whole games on a pseudo-terminal and checks the raw bytes that come back, the wait status
// and the terminal's mode flags. Each test writes quiz.txt into the fixture's scratch directory,
// starts the game there, types its answers and reads until finish. A release game stops at the
// exit prompt, so a key may be sent only once that prompt has been read; a debug game has no such
// wait, and the branches on programIsDebugBuild follow that difference.
class Terminal : public testing::Test {
 protected:
  ScratchDir dir;

  // Colours on, whatever the environment running the tests asks for.
  void SetUp() override {
    // Both variables are set in the test process, so this must happen before a game is started and
    // inherits them.
    setenv("TERM", "xterm", 1);
    unsetenv("NO_COLOR");
  }

  // A one-question game played to its end, waiting for the last key, with echo on.
  void startAtKeyWait(Session& s) {
    dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
    // Echo is on so that the later checks mean something: a key that is echoed would show in the
    // output, and a game that left echo off would be noticed after it ends.
    s = startOnTerminal(quizProgram(), dir.path, {.echo = true});
    // One question, the right answer B, then no replay, which leads to the key wait. The count 1
    // suits the release menu only, so callers skip the debug program first.
    send(s, "1\nb\nn\n");
    ASSERT_TRUE(readUntil(s, kPressAnyKey)) << s.out;
  }

  // Once the program has ended, the terminal is back in line mode with echo.
  static void expectLineModeAfterExit(Session& s) {
    while (isRunning(s)) usleep(10 * 1000);
    // Read through the test's own descriptor, which is why callers do this before finish. The loop
    // above has no limit of its own: a game that never ends would keep it spinning.
    termios after{};
    ASSERT_EQ(tcgetattr(s.input, &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO);
    EXPECT_TRUE(after.c_lflag & ICANON);
  }
};

TEST_F(Terminal, EveryPieceOfTextInItsColour) {
  // Two questions with the same text, so the shuffle cannot change what is shown.
  const std::string same = "Same question";
  dir.write("quiz.txt", quizRecord(same, "Correct: A") + "\n" + quizRecord(same, "Correct: A"));
  Session s = startOnTerminal(quizProgram(), dir.path);
  // In order: the count, an invalid answer, a right one, a wrong one, yes to a replay, an invalid
  // count, and q at the repeated count prompt. The debug menu has no 2, so 10 is typed there and
  // the game still plays just the two questions loaded.
  send(s, std::string(programIsDebugBuild() ? "10" : "2") + "\nx\na\nb\ny\n0\nq\n");
  if (!programIsDebugBuild()) {
    ASSERT_TRUE(readUntil(s, kPressAnyKey)) << s.out;
    send(s, "k");
  }
  ASSERT_TRUE(finish(s));
  const std::string prompt = "\nYour answer (press 'q' to quit): ";
  // None of the typed text appears here, unlike in a session with echo. The resets are matched one
  // by one: the first count prompt of a game is followed by two, the repeated one by one, and the
  // red of the invalid count runs straight into cyan with no reset between. One right answer of
  // two gives 50%.
  const std::string expected =
      welcome(kYellow) + kCyan + countPrompt(2) + kNormal + kNormal +                    //
      kMagenta + "\nQuestion 1: " + same + "\n\n" + kNormal + quizRecordOptions(same) +  //
      prompt + kRed + "Invalid answer. Please enter A, B, C, or D.\n" + kNormal +        //
      prompt + kGreen + "Correct!\n" + kNormal +                                         //
      kMagenta + "\nQuestion 2: " + same + "\n\n" + kNormal + quizRecordOptions(same) +  //
      prompt + kBrightRed + "Incorrect! The correct answer was option(s): A \n" + kNormal +
      kYellow + "\nYou answered 1 out of 2 questions correctly.\nYour score is: 50%\n" + kNormal +
      kCyan + "\nWould you like to take another quiz? (y/n): " + kNormal +  //
      kYellow + expectedBanner() + kNormal +                                //
      welcome(kYellow) + kCyan + countPrompt(2) + kNormal + kNormal +       //
      kRed +
      (programIsDebugBuild() ? "Invalid selection! Please choose 10, 20, or 30 questions.\n"
                             : "Invalid selection! Please choose a number between 1 and 2.\n") +
      kCyan + countPrompt(2) + kNormal +  //
      kCyan + "\nThank you for playing! Goodbye!\n" + kNormal +
      (programIsDebugBuild() ? "" : kPressAnyKey + "\n");
  EXPECT_EQ(s.out, expected);
  ASSERT_TRUE(WIFEXITED(s.status));
  EXPECT_EQ(WEXITSTATUS(s.status), 0);
}

TEST_F(Terminal, TheOtherWaysOutInTheirColours) {
  const std::string same = "Same question";
  const std::string prompt = "\nYour answer (press 'q' to quit): ";
  const std::string count = programIsDebugBuild() ? "10\n" : "2\n";
  const std::string secondQuestion =
      kMagenta + "\nQuestion 2: " + same + "\n\n" + kNormal + quizRecordOptions(same);
  const std::string keyWait = programIsDebugBuild() ? "" : kPressAnyKey + "\n";
  struct Case {
    std::string typed;
    std::string ending;
  };
  // Quitting midway scores only the questions answered: a, then q gives 1 out of 1 and 100%, not 1
  // out of 2. That score line also has a full stop and no blank line before it, unlike the one
  // after a finished game.
  const Case cases[] = {
      // q at an answer prompt: the score so far in dark yellow, the goodbye in cyan.
      {count + "a\nq\n",
       prompt + kGreen + "Correct!\n" + kNormal + secondQuestion + prompt + kYellow +
           "You answered 1 out of 1 questions correctly.\nYour score is: 100%.\n" + kNormal +
           kCyan + "\nThank you for playing! Goodbye!\n" + kNormal + keyWait},
      // q at the replay prompt: the goodbye in the colour in force, with no change.
      {count + "a\na\nq\n",
       prompt + kGreen + "Correct!\n" + kNormal + kYellow +
           "\nYou answered 2 out of 2 questions correctly.\nYour score is: 100%\n" + kNormal +
           kCyan + "\nWould you like to take another quiz? (y/n): " + kNormal +
           "\nThank you for playing! Goodbye!\n" + keyWait},
  };
  for (const Case& c : cases) {
    dir.write("quiz.txt", quizRecord(same, "Correct: A") + "\n" + quizRecord(same, "Correct: A"));
    Session s = startOnTerminal(quizProgram(), dir.path);
    send(s, c.typed);
    if (!programIsDebugBuild()) {
      ASSERT_TRUE(readUntil(s, kPressAnyKey)) << s.out;
      send(s, "k");
    }
    ASSERT_TRUE(finish(s));
    // Only the tail is compared, from the first answer prompt on; the start of a game is the same
    // as in the test above.
    EXPECT_TRUE(s.out.ends_with(c.ending)) << "typed " << testing::PrintToString(c.typed) << "\n"
                                           << testing::PrintToString(s.out);
    ASSERT_TRUE(WIFEXITED(s.status));
    EXPECT_EQ(WEXITSTATUS(s.status), 0);
  }
}

TEST_F(Terminal, EmptyQuizLeavesRedUntilExitThenRestoresDefault) {
  dir.write("quiz.txt", "");
  Session s = startOnTerminal(quizProgram(), dir.path);
  ASSERT_TRUE(finish(s));
  // The reset comes after the message's line end and nothing follows it, so this way out has no
  // key wait in either program.
  EXPECT_EQ(s.out, kRed + "Quiz file is empty or not loaded properly!\n" + kNormal);
  ASSERT_TRUE(WIFEXITED(s.status));
  EXPECT_EQ(WEXITSTATUS(s.status), 1);
}

TEST_F(Terminal, ControlBytesShowInCaretNotation) {
  // A control byte is shown as ^ and the byte with bit 0x40 flipped: 0x07 becomes G (0x47), 0x7f
  // becomes ? (0x3f). Tab and the two UTF-8 bytes of the last letter must come through unchanged.
  const std::string text = "Ring\x07 then \x1b[2J clear\x7f, a\rb, tab\there, caf\xc3\xa9";
  dir.write("quiz.txt", quizRecord(text, "Correct: A"));
  const std::string count = programIsDebugBuild() ? "10\n" : "1\n";

  Session s = startOnTerminal(quizProgram(), dir.path);
  send(s, count + "q\n");
  if (!programIsDebugBuild()) {
    ASSERT_TRUE(readUntil(s, kPressAnyKey)) << s.out;
    send(s, "k");
  }
  ASSERT_TRUE(finish(s));
  const std::string shown = "Ring^G then ^[[2J clear^?, a^Mb, tab\there, caf\xc3\xa9";
  EXPECT_NE(s.out.find("\nQuestion 1: " + shown + "\n\n"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("A) " + shown + " A\n"), std::string::npos) << s.out;

  // Redirected output is the file's bytes as loaded.
  const Session piped = runWithInput(quizProgram(), dir.path, count + "q\n");
  EXPECT_NE(piped.out.find("\nQuestion 1: " + text + "\n\n"), std::string::npos);
  EXPECT_EQ(piped.out.find("^["), std::string::npos);
}

TEST_F(Terminal, KeyWaitBlocksForAKeyAndDoesNotEchoIt) {
  if (programIsDebugBuild()) GTEST_SKIP() << "the debug program does not wait for a key";
  Session s;
  startAtKeyWait(s);
  // A failed ASSERT in the helper returns from the helper alone, so the test has to stop itself
  // here.
  if (HasFatalFailure()) return;
  const std::size_t waitStart = s.out.size();
  // Gives a game that does not really wait the time to end, which the next check would then see.
  usleep(300 * 1000);
  EXPECT_TRUE(isRunning(s)) << "ended without a key";
  send(s, "z");
  expectLineModeAfterExit(s);
  ASSERT_TRUE(finish(s));
  EXPECT_EQ(s.out.substr(waitStart), "\n");  // the key is not echoed; the line is ended
  ASSERT_TRUE(WIFEXITED(s.status));
  EXPECT_EQ(WEXITSTATUS(s.status), 0);
}

TEST_F(Terminal, CtrlCAtAPromptEndsBySignal) {
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  Session s = startOnTerminal(quizProgram(), dir.path);
  send(s, programIsDebugBuild() ? "10\n" : "1\n");
  // Waiting for the prompt makes sure the count has been read; an interrupt typed sooner could
  // discard input still queued in the terminal.
  ASSERT_TRUE(readUntil(s, "(press 'q' to quit): ")) << s.out;
  send(s, "\x03");
  ASSERT_TRUE(finish(s));
  // Death by the signal itself is required: a game that caught SIGINT and exited with a status of
  // its own would fail here.
  ASSERT_TRUE(WIFSIGNALED(s.status)) << s.status;
  EXPECT_EQ(WTERMSIG(s.status), SIGINT);
}

TEST_F(Terminal, CtrlCDuringKeyWaitRestoresTheTerminalMode) {
  if (programIsDebugBuild()) GTEST_SKIP() << "the debug program does not wait for a key";
  Session s;
  startAtKeyWait(s);
  if (HasFatalFailure()) return;
  termios during{};
  // The prompt may be read before the mode changes, hence the polling, 200 tries of 10 ms or about
  // two seconds. If the mode never changes, the loop just runs out and the check below fails.
  for (int tries = 0; tries < 200; ++tries) {  // until the key wait has changed the mode
    ASSERT_EQ(tcgetattr(s.input, &during), 0);
    if (!(during.c_lflag & ICANON)) break;
    usleep(10 * 1000);
  }
  EXPECT_FALSE(during.c_lflag & (ICANON | ECHO));
  // The byte still has to raise SIGINT, so the key wait may turn off line mode and echo but not
  // the terminal's signal keys.
  send(s, "\x03");
  expectLineModeAfterExit(s);
  ASSERT_TRUE(finish(s));
  ASSERT_TRUE(WIFSIGNALED(s.status)) << s.status;
  EXPECT_EQ(WTERMSIG(s.status), SIGINT);
}

}  // namespace
