// The release game on a pseudo-terminal as a shell runs it, meeting what a terminal
// sends: the signals that end it, Ctrl-Z and fg, a hangup under nohup, keys of
// several bytes at the key wait, and output sent to a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "game/test_texts.h"
#include "testing/case_name.h"
#include "testing/test_support.h"

namespace {

// The game started the way a job-control shell starts a foreground job: a small
// parent stands in for the shell and owns the session, and the game runs in a
// process group of its own that owns the terminal. Without that parent the game's
// group would be orphaned, and the kernel drops Ctrl-Z sent to an orphaned group.
struct Job {
  Session session;  // the stand-in shell: it ends as the game ends
  pid_t game = -1;
};

[[noreturn]] void runStandInShell(const std::string& slaveName, const std::string& dir,
                                  bool ignoreHangup, int pidPipe) {
  setsid();
  const int tty = open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
  if (tty < 0) _exit(125);
  ioctl(tty, TIOCSCTTY, 0);
  for (int fd = 0; fd < 3; ++fd) dup2(tty, fd);
  if (tty > 2) close(tty);
  if (chdir(dir.c_str()) != 0) _exit(126);
  const rlimit noCore{0, 0};  // SIGQUIT would leave a core file behind
  setrlimit(RLIMIT_CORE, &noCore);
  const pid_t game = fork();
  if (game == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_IGN);  // a background group may not take the terminal otherwise
    tcsetpgrp(0, getpid());
    signal(SIGTTOU, SIG_DFL);
    if (ignoreHangup) signal(SIGHUP, SIG_IGN);  // what nohup does
    execl(quizProgram().c_str(), quizProgram().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(game, game);
  if (write(pidPipe, &game, sizeof game) != sizeof game) _exit(124);
  close(pidPipe);
  int status = 0;
  while (waitpid(game, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status)) {  // end the same way, so the test sees how the game ended
    signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128);
}

Job startAsJob(const std::string& dir, bool ignoreHangup = false) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slaveName = ptsname(master);
  int pids[2];
  if (pipe2(pids, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  Job job;
  job.session.onTerminal = true;
  job.session.pid = fork();
  if (job.session.pid == 0) {
    close(pids[0]);
    runStandInShell(slaveName, dir, ignoreHangup, pids[1]);
  }
  close(pids[1]);
  const bool gotPid = read(pids[0], &job.game, sizeof job.game) == sizeof job.game;
  close(pids[0]);
  // Never signal pid -1 or 0: that would reach every process of ours.
  if (!gotPid || job.game <= 0) throw std::runtime_error("the game did not start");
  job.session.input = job.session.output = master;
  return job;
}

// The session's terminal, kept open past the program's end so that it can still be
// looked at then.
struct HeldTerminal {
  std::string name;
  int master;
  explicit HeldTerminal(const Session& s) : name(ptsname(s.input)), master(dup(s.input)) {}
  ~HeldTerminal() { close(master); }
  HeldTerminal(const HeldTerminal&) = delete;
  HeldTerminal& operator=(const HeldTerminal&) = delete;
};

// `stty -g` of the terminal: every setting, in one comparable line.
std::string sttySettings(const HeldTerminal& terminal) {
  const std::string command = "stty -g < " + terminal.name;
  FILE* stty = popen(command.c_str(), "r");
  if (stty == nullptr) return "";
  char line[1024] = {};
  const bool got = fgets(line, sizeof line, stty) != nullptr;
  pclose(stty);
  return got ? line : "";
}

bool inKeyMode(const Session& s) {
  termios mode{};
  return tcgetattr(s.input, &mode) == 0 && !(mode.c_lflag & ICANON);
}

// The state letter of /proc/PID/stat: 'T' once stopped.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(") ");
  return close == std::string::npos ? '?' : text[close + 2];
}

template <typename Condition>
bool within(double seconds, Condition condition) {
  for (int waited = 0; waited < seconds * 100; ++waited) {
    if (condition()) return true;
    usleep(10 * 1000);
  }
  return condition();
}

// Colours on, whatever the environment running the tests asks for.
void useColourTerminal() {
  setenv("TERM", "xterm", 1);
  unsetenv("NO_COLOR");
}

class TerminalJob : public testing::Test {
 protected:
  ScratchDir dir;

  void SetUp() override {
    if (programIsDebugBuild()) GTEST_SKIP() << "the debug program does not wait for a key";
    useColourTerminal();
  }

  // Plays a one-question game to its end and waits until the key wait has the terminal.
  void reachKeyWait(Session& s) {
    send(s, "1\nb\nn\n");
    ASSERT_TRUE(readUntil(s, kPressAnyKey)) << s.out;
    ASSERT_TRUE(within(5, [&] { return inKeyMode(s); }));
  }
};

class EndingSignal : public TerminalJob, public testing::WithParamInterface<int> {};

TEST_P(EndingSignal, AtTheKeyWaitRestoresTheModeAndEndsByTheSignal) {
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  Job job = startAsJob(dir.path);
  const HeldTerminal terminal(job.session);
  const std::string before = sttySettings(terminal);
  ASSERT_NE(before, "");
  reachKeyWait(job.session);
  if (HasFatalFailure()) return;
  EXPECT_NE(sttySettings(terminal), before);
  kill(job.game, GetParam());
  ASSERT_TRUE(finish(job.session));
  EXPECT_EQ(sttySettings(terminal), before);
  ASSERT_TRUE(WIFSIGNALED(job.session.status)) << job.session.status;
  EXPECT_EQ(WTERMSIG(job.session.status), GetParam());
}

TEST_P(EndingSignal, InTheMiddleOfColouredTextResetsTheColour) {
  // A question too long for the terminal's buffer: while nobody reads, the game is
  // stuck writing it, in magenta.
  dir.write("quiz.txt", quizRecord(std::string(1 << 20, 'x'), "Correct: B"));
  Job job = startAsJob(dir.path);
  send(job.session, "1\n");
  ASSERT_TRUE(readUntil(job.session, kMagenta)) << job.session.out;
  usleep(200 * 1000);
  kill(job.game, GetParam());
  ASSERT_TRUE(finish(job.session));
  const std::string& out = job.session.out;
  ASSERT_GE(out.size(), kNormal.size());
  EXPECT_EQ(out.substr(out.size() - kNormal.size()), kNormal);
  EXPECT_LT(out.size(), std::size_t{1} << 20);  // it did end in the middle
  ASSERT_TRUE(WIFSIGNALED(job.session.status)) << job.session.status;
  EXPECT_EQ(WTERMSIG(job.session.status), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           switch (info.param) {
                             case SIGTERM:
                               return std::string("Term");
                             case SIGHUP:
                               return std::string("Hangup");
                             case SIGQUIT:
                               return std::string("Quit");
                             default:
                               return std::string("Interrupt");
                           }
                         });

TEST_F(TerminalJob, CtrlZAtTheKeyWaitGivesTheTerminalBackAndFgTakesItAgain) {
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  Job job = startAsJob(dir.path);
  Session& s = job.session;
  const HeldTerminal terminal(s);
  const std::string before = sttySettings(terminal);
  termios lineMode{};
  ASSERT_EQ(tcgetattr(s.input, &lineMode), 0);
  reachKeyWait(s);
  if (HasFatalFailure()) return;
  const std::string keyMode = sttySettings(terminal);
  EXPECT_NE(keyMode, before);

  send(s, "\x1a");  // Ctrl-Z
  ASSERT_TRUE(within(5, [&] { return processState(job.game) == 'T'; }));
  EXPECT_EQ(sttySettings(terminal), before);

  kill(job.game, SIGCONT);  // fg: the game's group still owns the terminal
  ASSERT_TRUE(within(5, [&] { return inKeyMode(s); }));
  EXPECT_EQ(sttySettings(terminal), keyMode);
  EXPECT_TRUE(isRunning(s));

  // A stop from outside (SIGSTOP, which no handler sees) while the shell puts its
  // own mode back, as shells do when a job stops: the continue alone must take key
  // mode again.
  kill(job.game, SIGSTOP);
  ASSERT_TRUE(within(5, [&] { return processState(job.game) == 'T'; }));
  ASSERT_EQ(tcsetattr(s.input, TCSANOW, &lineMode), 0);
  kill(job.game, SIGCONT);
  ASSERT_TRUE(within(5, [&] { return inKeyMode(s); }));
  EXPECT_EQ(sttySettings(terminal), keyMode);

  send(s, "k");
  ASSERT_TRUE(finish(s));
  EXPECT_EQ(sttySettings(terminal), before);
  ASSERT_TRUE(WIFEXITED(s.status)) << s.status;
  EXPECT_EQ(WEXITSTATUS(s.status), 0);
}

TEST_F(TerminalJob, StopFromOutsideInColouredTextAndContinueTakesTheColourAgain) {
  // A question too long for the terminal's buffer: while nobody reads, the game is
  // stuck writing it, in magenta.
  dir.write("quiz.txt", quizRecord(std::string(1 << 20, 'x'), "Correct: B"));
  Job job = startAsJob(dir.path);
  Session& s = job.session;
  send(s, "1\n");
  ASSERT_TRUE(readUntil(s, kMagenta)) << s.out;
  kill(job.game, SIGSTOP);
  ASSERT_TRUE(within(5, [&] { return processState(job.game) == 'T'; }));
  readUntil(s, "nothing comes while it is stopped", 0.3);
  const std::size_t stoppedAt = s.out.size();
  kill(job.game, SIGCONT);
  // Whatever the terminal went through meanwhile, the text goes on in its colour.
  EXPECT_TRUE(readUntil(s, kMagenta, 5, stoppedAt)) << "the colour was not taken again";
  kill(job.game, SIGTERM);
  ASSERT_TRUE(finish(s));
}

TEST_F(TerminalJob, CtrlZAtAPromptAndFgCarriesOnWithTheGame) {
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  Job job = startAsJob(dir.path);
  Session& s = job.session;
  send(s, "1\n");
  ASSERT_TRUE(readUntil(s, "(press 'q' to quit): ")) << s.out;
  send(s, "\x1a");
  ASSERT_TRUE(within(5, [&] { return processState(job.game) == 'T'; }));
  kill(job.game, SIGCONT);
  // The interrupted read goes on: the stop is not taken for the end of the input.
  send(s, "b\n");
  ASSERT_TRUE(readUntil(s, "Correct!")) << s.out;
  send(s, "n\n");
  ASSERT_TRUE(readUntil(s, kPressAnyKey)) << s.out;
  send(s, "k");
  ASSERT_TRUE(finish(s));
  EXPECT_EQ(s.out.find("Goodbye"), s.out.rfind("Goodbye"));
  ASSERT_TRUE(WIFEXITED(s.status)) << s.status;
  EXPECT_EQ(WEXITSTATUS(s.status), 0);
}

TEST_F(TerminalJob, HangupIgnoredAtStartStaysIgnored) {
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  Job job = startAsJob(dir.path, /*ignoreHangup=*/true);
  Session& s = job.session;
  reachKeyWait(s);
  if (HasFatalFailure()) return;
  kill(job.game, SIGHUP);
  usleep(300 * 1000);
  EXPECT_TRUE(isRunning(s));
  EXPECT_TRUE(inKeyMode(s));
  send(s, "k");
  ASSERT_TRUE(finish(s));
  ASSERT_TRUE(WIFEXITED(s.status)) << s.status;
  EXPECT_EQ(WEXITSTATUS(s.status), 0);
}

// What a key sends, and what of the typing should be left for the shell afterwards.
struct KeyCase {
  const char* name;
  std::string typed;
  std::string leftForTheShell;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyPress : public TerminalJob, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPress, IsTakenWholeAndTheShellStartsOnAFreshLine) {
  // The game run by a shell that then reads a line, as the next command would be read.
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  const std::string script = "\"$0\"; printf '[shell:'; IFS= read -r line; printf '%s]' \"$line\"";
  Session s = startOnTerminal("/bin/sh", dir.path, {}, {"-c", script, quizProgram()});
  const HeldTerminal terminal(s);
  const std::string before = sttySettings(terminal);
  reachKeyWait(s);
  if (HasFatalFailure()) return;
  send(s, GetParam().typed);
  ASSERT_TRUE(readUntil(s, "[shell:")) << s.out;
  send(s, "\n");
  ASSERT_TRUE(finish(s));
  EXPECT_NE(s.out.find(kPressAnyKey + "\n[shell:" + GetParam().leftForTheShell + "]"),
            std::string::npos)
      << s.out;
  EXPECT_EQ(sttySettings(terminal), before);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPress,
    testing::Values(KeyCase{"Letter", "k", ""}, KeyCase{"ArrowUp", "\x1b[A", ""},
                    KeyCase{"CtrlRight", "\x1b[1;5C", ""}, KeyCase{"F5", "\x1b[15~", ""},
                    KeyCase{"F1", "\x1bOP", ""}, KeyCase{"LinuxConsoleF1", "\x1b[[A", ""},
                    KeyCase{"AltX", "\x1bx", ""}, KeyCase{"Escape", "\x1b", ""},
                    KeyCase{"Enter", "\n", ""}, KeyCase{"AccentedLetter", "\xc3\xa9", ""},
                    KeyCase{"Euro", "\xe2\x82\xac", ""},
                    KeyCase{"LetterThenTypingAhead", "kls", "ls"},
                    KeyCase{"ArrowThenTypingAhead", "\x1b[Bls", "ls"}),
    CaseName());

TEST_F(TerminalJob, OutputToAFileDoesNotWaitForAKey) {
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  Session s =
      startOnTerminal("/bin/sh", dir.path, {}, {"-c", "exec \"$0\" > out.txt", quizProgram()});
  const HeldTerminal terminal(s);
  const std::string before = sttySettings(terminal);
  send(s, "1\nb\nn\n");
  ASSERT_TRUE(finish(s, 5)) << "waited for a key nobody was asked for";
  ASSERT_TRUE(WIFEXITED(s.status)) << s.status;
  EXPECT_EQ(WEXITSTATUS(s.status), 0);
  std::ifstream file(dir.path + "/out.txt");
  std::stringstream out;
  out << file.rdbuf();
  const std::string text = out.str();
  ASSERT_GE(text.size(), kPressAnyKey.size());
  EXPECT_EQ(text.substr(text.size() - kPressAnyKey.size()), kPressAnyKey);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(sttySettings(terminal), before);
}

// NO_COLOR (when not empty) and TERM=dumb turn colour off.
struct ColourCase {
  const char* name;
  const char* noColor;  // nullptr: unset
  const char* term;
  bool coloured;
};

void PrintTo(const ColourCase& c, std::ostream* out) {
  *out << c.name;
}

class ColourChoice : public TerminalJob, public testing::WithParamInterface<ColourCase> {};

TEST_P(ColourChoice, FollowsTheEnvironment) {
  const ColourCase& c = GetParam();
  if (c.noColor != nullptr) setenv("NO_COLOR", c.noColor, 1);
  setenv("TERM", c.term, 1);
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  Session s = startOnTerminal(quizProgram(), dir.path);
  useColourTerminal();
  send(s, "1\nb\nn\n");
  ASSERT_TRUE(readUntil(s, kPressAnyKey)) << s.out;
  send(s, "k");
  ASSERT_TRUE(finish(s));
  EXPECT_EQ(s.out.find("\x1b[") != std::string::npos, c.coloured) << s.out;
  EXPECT_NE(s.out.find("Correct!\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Environment, ColourChoice,
                         testing::Values(ColourCase{"Plain", nullptr, "xterm", true},
                                         ColourCase{"NoColorSet", "1", "xterm", false},
                                         ColourCase{"NoColorEmpty", "", "xterm", true},
                                         ColourCase{"DumbTerminal", nullptr, "dumb", false}),
                         CaseName());

}  // namespace
