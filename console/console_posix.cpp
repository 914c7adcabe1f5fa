// The terminal on POSIX systems: ANSI colour sequences on standard output, the
// key wait through /dev/tty in non-canonical mode, and the restore on every way out.
#include "console/console.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// The terminal is global state, so its bookkeeping is too. Both are read from the
// signal handler, hence the volatile sig_atomic_t flags.
volatile std::sig_atomic_t colorChanged = 0;   // a colour other than the default is in force
volatile std::sig_atomic_t keyModeActive = 0;  // echo and line buffering are off on keyFd
int keyFd = -1;
termios savedMode{};

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0) return;  // nowhere to report it; the colour is cosmetic
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
}

constexpr std::string_view kResetColor = "\x1b[0m";

// Async-signal-safe: only tcsetattr and write.
void restoreTerminal() {
  if (keyModeActive) {
    tcsetattr(keyFd, TCSANOW, &savedMode);
    keyModeActive = 0;
  }
  if (colorChanged) {
    writeAll(STDOUT_FILENO, kResetColor);
    colorChanged = 0;
  }
}

void restoreAtExit() {
  std::cout.flush();
  restoreTerminal();
}

void restoreOnSignal(int signal) {
  restoreTerminal();
  // End the way the signal would have ended us, so the parent sees the usual status.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Classic console colour bits are blue, green, red; ANSI numbers them red, green, blue.
int ansiColorIndex(int consoleBits) {
  return ((consoleBits & 1) << 2) | (consoleBits & 2) | ((consoleBits & 4) >> 2);
}

std::string colorSequence(int attribute) {
  const int text = attribute & 0xF;
  const int background = (attribute >> 4) & 0xF;
  if (text == kColorNormal && background == 0) return std::string(kResetColor);
  std::string sequence = "\x1b[0;";
  sequence += std::to_string(((text & 8) ? 90 : 30) + ansiColorIndex(text));
  if (background != 0) {
    sequence += ';';
    sequence += std::to_string(((background & 8) ? 100 : 40) + ansiColorIndex(background));
  }
  sequence += 'm';
  return sequence;
}

}  // namespace

void installTerminalRestore() {
  std::atexit(restoreAtExit);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, restoreOnSignal);
}

void setColor(int attribute) {
  if (!isatty(STDOUT_FILENO)) return;
  std::cout.flush();
  const std::string sequence = colorSequence(attribute & 0xFFFF);
  writeAll(STDOUT_FILENO, sequence);
  colorChanged = sequence != kResetColor;
}

std::string displayText(std::string_view text) {
  if (!isatty(STDOUT_FILENO)) return std::string(text);
  return caretNotation(text);
}

void waitForKey() {
  // Normally this drops the line end that the last answer left behind.
  std::cin.ignore(1);
  std::cout.flush();
  // The key comes from the terminal itself, never from standard input: piped or
  // typed-ahead input must not end the program before the user has read the screen.
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) {
    close(fd);
    return;
  }
  savedMode = mode;
  keyFd = fd;
  // One key, as soon as it is pressed, and not shown. ISIG stays on so Ctrl-C works.
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &mode) == 0) {
    keyModeActive = 1;
    char key = 0;
    while (read(fd, &key, 1) < 0 && errno == EINTR) {
    }
    tcsetattr(fd, TCSANOW, &savedMode);
    keyModeActive = 0;
  }
  close(fd);
}
