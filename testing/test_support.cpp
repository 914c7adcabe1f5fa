/*
 * Runs a program under test as a child process, over three pipes or on a pseudo-terminal, and
 * gathers what it prints. A Session comes from startOnPipes or startOnTerminal; reading goes
 * through pump, which appends to the session's text, and the waiting functions call it in short
 * turns against a deadline. Ending a session takes finish, which reaps the child, drains what is
 * left and closes the descriptors. The last functions turn captured escape sequences into text
 * with colour marks, and colour attributes into escape sequences.
 */
#include "testing/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The value of an environment variable that CTest sets for the tests; a test
// program started without it cannot know what to test.
const std::string& required(const char* variable) {
  // Kept for the whole run: a map's entries do not move when others are added, so the references
  // handed out stay good.
  static std::map<std::string, std::string> values;
  const auto known = values.find(variable);
  if (known != values.end()) return known->second;
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') {
    std::fprintf(stderr,
                 "%s is not set: the tests learn the program under test from CTest "
                 "(ctest --preset NAME), or set it by hand\n",
                 variable);
    std::exit(2);
  }
  return values.emplace(variable, value).first->second;
}

// What starts a Windows program here (Wine); empty for a program of this machine.
const std::string& launcher() {
  static const std::string value = [] {
    const char* set = std::getenv("EXAMORA_TEST_LAUNCHER");
    return std::string(set == nullptr ? "" : set);
  }();
  return value;
}

// Runs in the forked child, so failures leave by _exit, which neither flushes the parent's copied
// stdio buffers nor runs its exit handlers. The status tells which step failed: 126 the directory,
// 127 the exec. The directory changes first and execv searches no PATH, so a relative program path
// is resolved from `dir`.
[[noreturn]] void execIn(const std::string& program, const std::string& dir,
                         const std::vector<std::string>& args) {
  if (chdir(dir.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  if (!launcher().empty()) argv.push_back(const_cast<char*>(launcher().c_str()));
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Appends output to `sink`. A Windows program's standard streams are text streams
// that write "\n" as CR LF; given back as "\n", its output compares with the
// POSIX program's. A CR that ends one read may pair with the LF of the next.
void appendOutput(std::string& sink, const char* bytes, std::size_t count, bool textMode) {
  // Starts one byte back, at the last byte of the earlier read. With "a\r" held and "\nb"
  // arriving, from is 1, the CR is dropped and "a\nb" remains.
  const std::size_t from = sink.empty() ? 0 : sink.size() - 1;
  sink.append(bytes, count);
  if (!textMode) return;
  std::size_t kept = from;
  for (std::size_t i = from; i < sink.size(); ++i) {
    if (sink[i] == '\r' && i + 1 < sink.size() && sink[i + 1] == '\n') continue;
    sink[kept++] = sink[i];
  }
  sink.resize(kept);
}

// Reads what is ready on the session's outputs within `timeoutMs`. False once both ended.
bool pump(Session& s, int timeoutMs) {
  pollfd fds[2];
  int count = 0;
  if (s.output >= 0) fds[count++] = {s.output, POLLIN, 0};
  if (s.error >= 0) fds[count++] = {s.error, POLLIN, 0};
  if (count == 0) return false;
  // A timeout or an interrupted poll also returns true: nothing was read, but the session is still
  // open. Callers keep their own deadline.
  if (poll(fds, static_cast<nfds_t>(count), timeoutMs) <= 0) return true;
  for (int i = 0; i < count; ++i) {
    // A hang-up sets revents without POLLIN; it must reach the read below, which is how the end is
    // noticed.
    if (fds[i].revents == 0) continue;
    char buffer[65536];
    const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    std::string& sink = fds[i].fd == s.output ? s.out : s.err;
    if (got > 0) {
      appendOutput(sink, buffer, static_cast<std::size_t>(got), s.crLfAsLf);
    } else {  // end of file, or EIO once a terminal's last user has gone
      close(fds[i].fd);
      (fds[i].fd == s.output ? s.output : s.error) = -1;
      // On a terminal input and output are one descriptor, just closed. Forgetting it keeps send
      // from writing to a number that may be reused.
      if (s.onTerminal) s.input = -1;
    }
  }
  return true;
}

}  // namespace

const std::string& quizProgram() {
  return required("EXAMORA_QUIZ_PROGRAM");
}

const std::string& checkProgram() {
  return required("EXAMORA_CHECK_PROGRAM");
}

const std::string& convertProgram() {
  return required("EXAMORA_CONVERT_PROGRAM");
}

// Any other value ends the test program, so a misspelt flavor cannot pass as either build.
bool programIsDebugBuild() {
  const std::string& flavor = required("EXAMORA_FLAVOR");
  if (flavor != "debug" && flavor != "release") {
    std::fprintf(stderr, "EXAMORA_FLAVOR is \"%s\": it must be \"debug\" or \"release\"\n",
                 flavor.c_str());
    std::exit(2);
  }
  return flavor == "debug";
}

// Unset or empty counts as not sanitized, unlike the variables that must be set.
bool programIsSanitized() {
  const char* set = std::getenv("EXAMORA_SANITIZED");
  const std::string sanitized = set == nullptr ? "" : set;
  if (sanitized != "" && sanitized != "0" && sanitized != "1") {
    std::fprintf(stderr, "EXAMORA_SANITIZED is \"%s\": it must be \"1\" or \"0\"\n",
                 sanitized.c_str());
    std::exit(2);
  }
  return sanitized == "1";
}

bool programIsWindows() {
  return !launcher().empty();
}

ScratchDir::ScratchDir() {
  // mkdtemp writes the name it chose over the X's, so it needs a string it can change.
  std::string pattern = (std::filesystem::temp_directory_path() / "examora-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // A test may have taken away its own rights on the directory, and removing the entries needs
  // them back. The error_code forms keep the destructor from throwing.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path, ignored);
}

void ScratchDir::write(const std::string& name, std::string_view content) const {
  std::ofstream(path + "/" + name, std::ios::binary | std::ios::trunc)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
}

Session startOnPipes(const std::string& program, const std::string& dir, int uid,
                     const std::vector<std::string>& args) {
  // Writing to a program that has gone then fails with an error that send can handle, instead of
  // killing the test program.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  // Close-on-exec matters for the child's copy of in[1]: holding the write end of its own input,
  // it would never see that input end. The copies dup2 makes do not carry the flag.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  Session s;
  s.pid = fork();
  if (s.pid == 0) {
    setsid();  // no controlling terminal: the key wait must not find one
    // The group goes first: once the user is no longer root, it could not be changed.
    if (uid != -1 &&
        (setgid(static_cast<gid_t>(uid)) != 0 || setuid(static_cast<uid_t>(uid)) != 0)) {
      _exit(124);
    }
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execIn(program, dir, args);
  }
  // While the parent held the write ends of the outputs, reading them would never reach end of
  // file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  s.crLfAsLf = programIsWindows();
  s.input = in[1];
  s.output = out[0];
  s.error = err[0];
  return s;
}

Session startOnTerminal(const std::string& program, const std::string& dir, TerminalMode mode,
                        const std::vector<std::string>& args) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slaveName = ptsname(master);
  // Set the mode before the program starts, so that nothing sent early is echoed.
  const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) throw std::runtime_error("cannot open the terminal's slave side");
  termios t{};
  tcgetattr(slave, &t);
  // Leaves "\n" in the output as it is, where the terminal would otherwise send CR LF.
  t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  if (!mode.echo) t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Wine reads keys raw and edits lines itself, Enter being CR. What is sent before
  // it has set raw mode must not be turned into LF or held back as a line.
  if (programIsWindows()) {
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  }
  tcsetattr(slave, TCSANOW, &t);
  Session s;
  s.onTerminal = true;
  s.pid = fork();
  if (s.pid == 0) {
    // Only a session leader without a controlling terminal can acquire one, so this comes before
    // the open.
    setsid();
    const int controlling = open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
    if (controlling < 0) _exit(125);
    ioctl(controlling, TIOCSCTTY, 0);
    dup2(controlling, 0);
    dup2(controlling, 1);
    dup2(controlling, 2);
    if (controlling > 2) close(controlling);
    execIn(program, dir, args);
  }
  // With this side still open here, the master would not report that the program's last user of
  // the terminal has gone.
  close(slave);
  // One descriptor serves both ways, and the program's standard error goes to the same terminal,
  // so its text arrives in `out`.
  s.input = master;
  s.output = master;
  return s;
}

// Blocks while the pipe is full and reads no output meanwhile; sendWhileDraining is the one for
// long input.
void send(Session& s, std::string_view bytes) {
  while (!bytes.empty() && s.input >= 0) {
    const ssize_t done = write(s.input, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      return;  // the program has gone; what it did not read is simply not read
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
}

void closeInput(Session& s) {
  // Closing the descriptor here would cut off the output as well.
  if (s.onTerminal) {
    send(s, "\x04");  // end of input as typed on a terminal
    return;
  }
  if (s.input >= 0) close(s.input);
  s.input = -1;
}

// Text already gathered counts, so a marker may be found without reading. Passing `from` skips
// earlier occurrences of it.
bool readUntil(Session& s, std::string_view marker, double seconds, std::size_t from) {
  const auto start = Clock::now();
  while (s.out.find(marker, from) == std::string::npos) {
    if (secondsSince(start) > seconds || !pump(s, 50)) return false;
  }
  return true;
}

// Searches the rendered text, so a marker can include colour marks, as in "{12}No". All output is
// rendered again each turn, since a sequence may have been cut between reads.
bool readUntilOnScreen(Session& s, std::string_view marker, double seconds) {
  const auto start = Clock::now();
  while (coloursOnScreen(s.out).find(marker) == std::string::npos) {
    if (secondsSince(start) > seconds || !pump(s, 50)) return false;
  }
  return true;
}

bool isRunning(Session& s) {
  // A status other than -1 means the child is already reaped; its pid must not be waited for
  // again.
  if (s.status != -1) return false;
  int status = 0;
  rusage usage{};
  if (wait4(s.pid, &status, WNOHANG, &usage) == s.pid) {
    s.status = status;
    s.maxRssKb = usage.ru_maxrss;
    return false;
  }
  return true;
}

bool finish(Session& s, double seconds) {
  const auto start = Clock::now();
  bool inTime = true;
  while (isRunning(s)) {
    if (secondsSince(start) > seconds) {
      kill(s.pid, SIGKILL);
      inTime = false;
      s.killed = true;
      rusage usage{};
      // Waits without WNOHANG: the killed child still has to be reaped, and its status and memory
      // use are recorded as for a normal exit.
      wait4(s.pid, &s.status, 0, &usage);
      s.maxRssKb = usage.ru_maxrss;
      break;
    }
    // Draining while waiting is needed: a program blocked on a full pipe would never exit.
    pump(s, 20);
  }
  while (pump(s, s.onTerminal ? 50 : 1000)) {
    // A descendant that still holds an output open would keep pump returning true, so draining
    // stops two seconds past the limit.
    if (secondsSince(start) > seconds + 2) break;
  }
  // On a terminal this is the same descriptor as the output, which the next line closes.
  if (!s.onTerminal && s.input >= 0) close(s.input);
  if (s.output >= 0) close(s.output);
  if (s.error >= 0) close(s.error);
  s.input = s.output = s.error = -1;
  return inTime;
}

void sendWhileDraining(Session& s, std::string_view input, double seconds) {
  const auto start = Clock::now();
  const int flags = fcntl(s.input, F_GETFL);
  // A blocking write could deadlock: the program stuck writing output nobody reads, the test stuck
  // writing input.
  fcntl(s.input, F_SETFL, flags | O_NONBLOCK);
  while (!input.empty() && s.input >= 0 && secondsSince(start) < seconds) {
    const ssize_t done = write(s.input, input.data(), input.size());
    if (done > 0) {
      input.remove_prefix(static_cast<std::size_t>(done));
      continue;
    }
    if (errno != EAGAIN && errno != EINTR) break;  // the program has gone
    // The pipe is full: wait until it has room or the program has written something.
    pollfd fds[3] = {{s.input, POLLOUT, 0}, {s.output, POLLIN, 0}, {s.error, POLLIN, 0}};
    // The 50 ms limit brings the loop back to its deadline. poll skips negative descriptors, so a
    // stream pump has closed may stay in the list.
    poll(fds, 3, 50);
    if (fds[1].revents != 0 || fds[2].revents != 0) pump(s, 0);
  }
  if (s.input >= 0) fcntl(s.input, F_SETFL, flags);
}

Session runWithInput(const std::string& program, const std::string& dir, std::string_view input,
                     double seconds, int uid, const std::vector<std::string>& args) {
  Session s = startOnPipes(program, dir, uid, args);
  const auto start = Clock::now();
  sendWhileDraining(s, input, seconds);
  closeInput(s);
  // `seconds` covers sending and finishing together: with 10 allowed and 4 spent sending, 6
  // remain, and never less than 0.1.
  finish(s, std::max(0.1, seconds - secondsSince(start)));
  return s;
}

namespace {

// ANSI numbers colours red, green, blue; the console blue, green, red.
int consoleColor(int ansiIndex) {
  // Swaps the lowest and highest of three bits: 1 becomes 4, 3 becomes 6, and applying it twice
  // gives the number back.
  return ((ansiIndex & 1) << 2) | (ansiIndex & 2) | ((ansiIndex & 4) >> 2);
}

// The text colour after the SGR parameters `params` ("0;91", "33", "").
int applySgr(int color, std::string_view params) {
  std::size_t start = 0;
  do {
    const std::size_t end = std::min(params.find(';', start), params.size());
    // An empty parameter counts as 0, a reset. For "0;91" the colour becomes 7, then
    // consoleColor(1) + 8 = 12.
    const int code = end > start ? std::stoi(std::string(params.substr(start, end - start))) : 0;
    if (code == 0 || code == 39) color = 7;
    if (code >= 30 && code <= 37) color = consoleColor(code - 30);
    if (code >= 90 && code <= 97) color = consoleColor(code - 90) + 8;
    start = end + 1;
  } while (start <= params.size());
  return color;
}

}  // namespace

// Writes "{n}" where visible text changes to colour n: "\x1b[91mNo\x1b[0m ok" gives "{12}No
// {7}ok". Text starts as 7, so plain output has no mark.
std::string coloursOnScreen(std::string_view output) {
  std::string shown;
  int color = 7;
  int marked = 7;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const char c = output[i];
    if (c == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < output.size() && !(output[end] >= 0x40 && output[end] <= 0x7E)) ++end;
      // A sequence cut off at the end of the output shows nothing yet.
      if (end == output.size()) break;
      const std::string_view params = output.substr(i + 2, end - i - 2);
      if (output[end] == 'm') color = applySgr(color, params);
      // Moving the cursor right is shown as that many spaces, one when no number is given.
      // Sequences other than these two kinds are dropped.
      if (output[end] == 'C')
        shown.append(params.empty() ? 1 : std::stoul(std::string(params)), ' ');
      i = end;
      continue;
    }
    if (c == '\r') continue;
    // Spaces and line ends show no text colour, so a mark waits for the next visible character.
    if (c != ' ' && c != '\n' && color != marked) {
      shown += '{';
      shown += std::to_string(color);
      shown += '}';
      marked = color;
    }
    shown += c;
  }
  return shown;
}

std::string ansiColor(int attribute) {
  // Keeps the low four bits, the text colour; 8 is the bright bit. For 12 the result is 90 +
  // consoleColor(4) = 91.
  const int text = attribute & 0xF;
  if (text == 7) return "\x1b[0m";
  return "\x1b[" + std::to_string(((text & 8) ? 90 : 30) + consoleColor(text & 7)) + "m";
}
