// The terminal on POSIX systems: ANSI colour sequences on standard output, the
// key wait through /dev/tty in non-canonical mode, and the restore on every way out.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "console/console.h"
#include "text/text.h"

namespace {

// The terminal is global state, so its bookkeeping is too. The signal handlers read
// it, hence volatile sig_atomic_t. Each flag is raised before the change it records
// and lowered only once the change is undone, so a signal at any moment restores
// everything that may have been changed (restoring what was not changed is harmless).
volatile std::sig_atomic_t colorInForce = kColorNormal;  // the attribute last sent
volatile std::sig_atomic_t keyModeActive = 0;            // keyFd is, or is about to be, in key mode
int keyFd = -1;
termios savedMode{};  // keyFd's mode before the key wait
termios keyMode{};    // the key wait's mode, put back when the program is continued

// The signals after which the terminal must be put back before the program dies.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

struct sigaction stopAction {};  // kept to re-arm the Ctrl-Z handler after each stop

constexpr std::string_view kResetColor = "\x1b[0m";

// Async-signal-safe, like everything the handlers call below.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return;  // nowhere to report it; the colour is cosmetic
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
}

// A colour sequence built in place: the handlers may not allocate.
struct ColorSequence {
  char bytes[24];
  std::size_t size = 0;

  void append(std::string_view text) {
    for (const char c : text) bytes[size++] = c;
  }
  void appendNumber(int n) {
    if (n >= 100) bytes[size++] = static_cast<char>('0' + n / 100);
    bytes[size++] = static_cast<char>('0' + n / 10 % 10);
    bytes[size++] = static_cast<char>('0' + n % 10);
  }
  std::string_view view() const { return {bytes, size}; }
};

// Classic console colour bits are blue, green, red; ANSI numbers them red, green, blue.
int ansiColorIndex(int consoleBits) {
  return ((consoleBits & 1) << 2) | (consoleBits & 2) | ((consoleBits & 4) >> 2);
}

ColorSequence colorSequence(int attribute) {
  ColorSequence sequence;
  const int text = attribute & 0xF;
  const int background = (attribute >> 4) & 0xF;
  if (text == kColorNormal && background == 0) {
    sequence.append(kResetColor);
    return sequence;
  }
  sequence.append("\x1b[0;");
  sequence.appendNumber(((text & 8) ? 90 : 30) + ansiColorIndex(text));
  if (background != 0) {
    sequence.append(";");
    sequence.appendNumber(((background & 8) ? 100 : 40) + ansiColorIndex(background));
  }
  sequence.append("m");
  return sequence;
}

// Leaves the terminal as the program found it. The flags stay as they are, so that
// takeTerminalAgain can undo this after a stop.
void putTerminalBack() {
  if (keyModeActive) tcsetattr(keyFd, TCSANOW, &savedMode);
  if (colorInForce != kColorNormal) writeAll(STDOUT_FILENO, kResetColor);
}

// Puts back the program's own colour and key mode, after a stop.
void takeTerminalAgain() {
  if (keyModeActive) tcsetattr(keyFd, TCSANOW, &keyMode);
  if (colorInForce != kColorNormal) writeAll(STDOUT_FILENO, colorSequence(colorInForce).view());
}

void restoreAtExit() {
  std::cout.flush();
  putTerminalBack();
}

void onEndingSignal(int signal) {
  putTerminalBack();
  // End the way the signal would have ended us, so the parent (a shell) sees the
  // usual status: the signal is blocked while this runs, so raising it leaves it
  // pending, and unblocking it delivers it with its default action.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  std::raise(signal);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, signal);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
}

void onStop(int) {
  const int savedErrno = errno;
  putTerminalBack();
  // Stop for real with the default action. SIGTTOU is unblocked too, so that a
  // program continued in the background stops again at its first terminal change
  // instead of taking the terminal from the shell.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGTSTP, &fallback, nullptr);
  std::raise(SIGTSTP);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTSTP);
  sigaddset(&stopSignals, SIGTTOU);
  sigprocmask(SIG_UNBLOCK, &stopSignals, nullptr);  // stopped here until continued
  sigaction(SIGTSTP, &stopAction, nullptr);
  // The SIGCONT handler has normally done this already; but when the stop was
  // discarded (nobody could have continued the program) no SIGCONT comes.
  takeTerminalAgain();
  errno = savedErrno;
}

void onContinue(int) {
  const int savedErrno = errno;
  takeTerminalAgain();
  errno = savedErrno;
}

// Installs `handler` for `signal` unless the signal was ignored when the program
// started: whoever ignored it (nohup, a shell without job control) meant it.
void handleUnlessIgnored(int signal, void (*handler)(int), int flags, bool blockTtou,
                         struct sigaction* installed = nullptr) {
  struct sigaction previous {};
  if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  // One handler at a time: a second signal waits until the first has restored.
  sigemptyset(&action.sa_mask);
  for (const int ending : kEndingSignals) sigaddset(&action.sa_mask, ending);
  sigaddset(&action.sa_mask, SIGTSTP);
  // Restoring the terminal from the background must not stop the program.
  if (blockTtou) sigaddset(&action.sa_mask, SIGTTOU);
  if (installed != nullptr) *installed = action;
  sigaction(signal, &action, nullptr);
}

// The bytes of one key press after the first arrive together, but over a slow link
// they may trail a little; this long is waited for each of them.
constexpr int kFollowingByteMs = 100;

// Reads one byte from `fd`, waiting at most `timeoutMs` (forever when negative).
bool readByte(int fd, unsigned char& byte, int timeoutMs) {
  if (timeoutMs >= 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{fd, POLLIN, 0};
      const int count = poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count())));
      if (count > 0) break;
      if (count == 0 || errno != EINTR) return false;
    }
  }
  for (;;) {
    const ssize_t got = read(fd, &byte, 1);
    if (got == 1) return true;
    if (got == 0 || errno != EINTR) return false;
  }
}

bool isUtf8Continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Reads what follows the first byte of a UTF-8 character.
void readUtf8Rest(int fd, unsigned char first) {
  int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
  unsigned char byte = 0;
  while (more-- > 0 && readByte(fd, byte, kFollowingByteMs) && isUtf8Continuation(byte)) {
  }
}

// Reads what follows ESC: nothing (the Escape key itself), a CSI sequence (arrows,
// Home, function keys: ESC [ parameters final-byte; the Linux console's F1-F5 are
// ESC [ [ letter), an SS3 sequence (ESC O letter: F1-F4, the keypad), or Alt with
// a key (ESC and that key's bytes).
void readEscapeRest(int fd) {
  unsigned char byte = 0;
  if (!readByte(fd, byte, kFollowingByteMs)) return;
  if (byte == '[') {
    if (!readByte(fd, byte, kFollowingByteMs)) return;
    if (byte == '[') {
      readByte(fd, byte, kFollowingByteMs);
      return;
    }
    // Parameter and intermediate bytes run until a final byte in 0x40-0x7E.
    for (int taken = 0; taken < 32 && (byte < 0x40 || byte > 0x7E); ++taken) {
      if (!readByte(fd, byte, kFollowingByteMs)) return;
    }
  } else if (byte == 'O') {
    readByte(fd, byte, kFollowingByteMs);
  } else {
    readUtf8Rest(fd, byte);
  }
}

// Takes one key press whole: whatever of it were left unread would be read by the
// shell after the program ends, and shown or even run there.
void readKeyPress(int fd) {
  unsigned char first = 0;
  if (!readByte(fd, first, -1)) return;
  if (first == 0x1B) {
    readEscapeRest(fd);
  } else {
    readUtf8Rest(fd, first);
  }
}

}  // namespace

void installTerminalRestore() {
  std::atexit(restoreAtExit);
  for (const int signal : kEndingSignals) handleUnlessIgnored(signal, onEndingSignal, 0, true);
  // Restarted reads: a stop and continue at a prompt must not look like the end of input.
  handleUnlessIgnored(SIGTSTP, onStop, SA_RESTART, true, &stopAction);
  handleUnlessIgnored(SIGCONT, onContinue, SA_RESTART, false);
}

void setColor(int attribute) {
  if (!isatty(STDOUT_FILENO) || colorTurnedOffByEnvironment()) return;
  std::cout.flush();
  const int wanted = attribute & 0xFF;  // the text and background bits; the rest mean nothing here
  const ColorSequence sequence = colorSequence(wanted);
  if (sequence.view() == kResetColor) {
    writeAll(STDOUT_FILENO, sequence.view());
    colorInForce = kColorNormal;
  } else {
    colorInForce = wanted;
    writeAll(STDOUT_FILENO, sequence.view());
  }
}

std::string displayText(std::string_view text) {
  if (!isatty(STDOUT_FILENO)) return std::string(text);
  return caretNotation(text);
}

// The terminal decodes the bytes itself, in whatever encoding it is set to.
void setQuizTextEncoding(TextEncoding) {}

void writeQuizText(std::string_view text) {
  if (!isatty(STDOUT_FILENO)) {
    std::cout << text;
    return;
  }
  // Shown through a buffer of fixed size: a question may be as long as the memory
  // the quiz left, so it is never copied whole, and a line of nothing but control
  // bytes must not cost a write for each.
  char buffer[16 * 1024];
  std::size_t used = 0;
  forEachCaretPiece(text, [&](std::string_view piece) {
    while (!piece.empty()) {
      if (used == sizeof buffer) {
        std::cout.write(buffer, static_cast<std::streamsize>(used));
        used = 0;
      }
      const std::size_t take = std::min(piece.size(), sizeof buffer - used);
      std::memcpy(buffer + used, piece.data(), take);
      used += take;
      piece.remove_prefix(take);
    }
  });
  std::cout.write(buffer, static_cast<std::streamsize>(used));
}

namespace {

// Waits for one key press on the controlling terminal, if there is one.
void readKeyFromTerminal() {
  // The key comes from the terminal itself, never from standard input: piped or
  // typed-ahead input must not end the program before the user has read the screen.
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios mode{};
  if (fd >= 0 && tcgetattr(fd, &mode) == 0) {
    // One key, as soon as it is pressed, and not shown. ISIG stays on so Ctrl-C works.
    savedMode = mode;
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    keyMode = mode;
    keyFd = fd;
    // The handlers must see the modes above once they see the flag.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    keyModeActive = 1;
    if (tcsetattr(fd, TCSANOW, &keyMode) == 0) readKeyPress(fd);
    tcsetattr(fd, TCSANOW, &savedMode);
    keyModeActive = 0;
  }
  if (fd >= 0) close(fd);
  // The key is not echoed, so the cursor still stands after the prompt: end the
  // line so that the shell's prompt starts on a line of its own.
  writeAll(STDOUT_FILENO, "\n");
}

}  // namespace

void writeUtf8Text(OutputStream stream, std::string_view text) {
  (stream == OutputStream::Output ? std::cout : std::cerr) << text;
}

// A terminal window outlives the program: the shell, or the desktop launcher's
// own wait, keeps it open.
bool aloneInConsoleWindow() {
  return false;
}

bool answeredYesOnConsole() {
  return false;
}

char chosenKeyOnConsole(std::string_view) {
  return 0;
}

void waitForKeyPress() {
  std::cout.flush();
  // Nobody sees a prompt in a file or a pipe: waiting would only look like a hang.
  if (isatty(STDOUT_FILENO)) readKeyFromTerminal();
}

void waitForKey() {
  // Normally this drops the line end that the last answer left behind.
  std::cin.ignore(1);
  waitForKeyPress();
}
