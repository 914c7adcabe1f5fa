// Running the built game as a user meets it: in a scratch folder holding a
// quiz.txt, with standard input fed through a pipe or a pseudo-terminal.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// A folder of its own under the system's temporary folder, removed by the destructor.
struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  void write(const std::string& name, std::string_view content) const;
};

// A running program. On a pipe, `out` and `err` are kept apart; on a terminal
// everything the program writes lands in `out`.
struct Session {
  pid_t pid = -1;
  int input = -1;   // write end of standard input (the terminal's master on a pty)
  int output = -1;  // standard output (the master on a pty)
  int error = -1;   // standard error; -1 on a pty
  bool onTerminal = false;
  std::string out;
  std::string err;
  int status = -1;        // wait status once ended
  bool killed = false;    // it did not end in time and was killed
  long maxRssKb = 0;      // peak resident memory once ended
  bool crLfAsLf = false;  // output's CR LF pairs are given back as LF (a Windows program on pipes)
};

// The programs under test, as CTest names them at run time in the environment, so
// that one harness drives this machine's programs and, through a launcher, the
// Windows ones: EXAMORA_QUIZ_PROGRAM, EXAMORA_CHECK_PROGRAM and
// EXAMORA_CONVERT_PROGRAM hold their paths. A test that needs one that is not set
// ends the test program with a message saying so.
const std::string& quizProgram();
const std::string& checkProgram();
const std::string& convertProgram();

// True when the game under test is the debug program: EXAMORA_FLAVOR is "debug"
// (or "release"); ends the test program with a message when it is anything else.
bool programIsDebugBuild();

// True when the programs under test are built with AddressSanitizer, whose own
// memory hides the program's and which cannot run under an address-space limit:
// EXAMORA_SANITIZED is "1" (unset, empty or "0": they are not). The harness itself
// may be an unsanitized build testing them. Ends the test program with a message
// when it is anything else.
bool programIsSanitized();

// True when the programs under test are Windows programs, started through the
// launcher (Wine) that EXAMORA_TEST_LAUNCHER names. On pipes their CR LF line ends
// come back as LF.
bool programIsWindows();

struct TerminalMode {
  bool echo = false;
};

// Starts the program in `dir` with no controlling terminal, talking through pipes;
// as user `uid` when not -1.
Session startOnPipes(const std::string& program, const std::string& dir, int uid = -1,
                     const std::vector<std::string>& args = {});

// Starts the program in `dir` on a new pseudo-terminal that becomes its controlling
// terminal. Output keeps "\n" as is (no CR added).
Session startOnTerminal(const std::string& program, const std::string& dir, TerminalMode mode = {},
                        const std::vector<std::string>& args = {});

void send(Session& session, std::string_view bytes);

// Writes `bytes` to a program on pipes while reading what it writes, so that
// neither side blocks on a full pipe; gives up after `seconds`.
void sendWhileDraining(Session& session, std::string_view bytes, double seconds = 10);
void closeInput(Session& session);

// Reads output until `out` contains `marker` after `from`; false on timeout or end.
bool readUntil(Session& session, std::string_view marker, double seconds = 5, std::size_t from = 0);

// Reads output until what the terminal shows of it (coloursOnScreen) contains
// `marker`; false on timeout or end.
bool readUntilOnScreen(Session& session, std::string_view marker, double seconds = 5);

// True while the program has not ended.
bool isRunning(Session& session);

// Reads everything until the program ends; kills it after `seconds`. False on timeout.
bool finish(Session& session, double seconds = 10);

// Shorthand: runs the program on pipes with all of `input` and then end of input,
// draining its output meanwhile; kills it after `seconds`.
Session runWithInput(const std::string& program, const std::string& dir, std::string_view input,
                     double seconds = 10, int uid = -1, const std::vector<std::string>& args = {});

// What a terminal shows of `output`, as text with each change of text colour
// marked where the next visible character appears: "{11}" for bright cyan, in the
// console's colour numbers. Escape sequences that only move the cursor over blank
// cells count as blanks; the rest of the terminal's bookkeeping (showing and
// hiding the cursor, erasing, carriage returns) is dropped. Wine draws a Windows
// program's console this way, and ANSI colours written directly render the same,
// so expected output can be written with ansiColor.
std::string coloursOnScreen(std::string_view output);

// The ANSI sequence for console colour `attribute`, as coloursOnScreen reads it.
std::string ansiColor(int attribute);
