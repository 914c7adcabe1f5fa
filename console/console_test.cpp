// setColor as every front end meets it (the game and the checker print through it):
// what reaches a terminal on standard output, as the environment asks.
#include "console/console.h"
#include "testing/case_name.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// A terminal may take fewer bytes than it is offered (a slow line, a write cut short
// by a signal). While this is set, it takes one byte per write on standard output.
std::atomic<bool> oneByteAtATime{false};

}  // namespace

// Stands in for the C library's write, for the console's calls from this program.
extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  if (oneByteAtATime && fd == STDOUT_FILENO && count > 1) count = 1;
  return syscall(SYS_write, fd, bytes, count);
}

namespace {

// Points standard output at a new pseudo-terminal (or a pipe) for the test's length.
struct CapturedOutput {
  int reader = -1;
  int savedStdout = dup(STDOUT_FILENO);

  explicit CapturedOutput(bool terminal) {
    int writer = -1;
    if (terminal) {
      reader = posix_openpt(O_RDWR | O_NOCTTY);
      if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0) {
        throw std::runtime_error("no pseudo-terminal");
      }
      writer = open(ptsname(reader), O_RDWR | O_NOCTTY);
    } else {
      int ends[2];
      if (pipe(ends) != 0) throw std::runtime_error("no pipe");
      reader = ends[0];
      writer = ends[1];
    }
    dup2(writer, STDOUT_FILENO);
    close(writer);
  }

  ~CapturedOutput() {
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    close(reader);
  }

  // What has been written so far (waits briefly for a terminal to pass it on).
  std::string text() const {
    std::string got;
    pollfd ready{reader, POLLIN, 0};
    while (poll(&ready, 1, 200) > 0 && (ready.revents & POLLIN)) {
      char buffer[256];
      const ssize_t n = read(reader, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
};

struct ColourCase {
  const char* name;
  bool terminal;
  const char* noColor;  // nullptr: unset
  const char* term;     // nullptr: unset
  std::string expected;
  bool oneByteAtATime = false;  // the terminal takes one byte per write
};

void PrintTo(const ColourCase& c, std::ostream* out) {
  *out << c.name;
}

void setOrUnset(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

class SetColor : public testing::TestWithParam<ColourCase> {};

TEST_P(SetColor, WritesColourOnlyWhereItIsWanted) {
  const ColourCase& c = GetParam();
  setOrUnset("NO_COLOR", c.noColor);
  setOrUnset("TERM", c.term);
  std::string written;
  {
    const CapturedOutput output(c.terminal);
    oneByteAtATime = c.oneByteAtATime;
    setColor(kColorBrightRed);
    setColor(kColorNormal);
    oneByteAtATime = false;
    written = output.text();
  }
  EXPECT_EQ(written, c.expected);
}

const std::string kRedThenNormal = "\x1b[0;91m\x1b[0m";

INSTANTIATE_TEST_SUITE_P(
    Environment, SetColor,
    testing::Values(ColourCase{"Terminal", true, nullptr, "xterm", kRedThenNormal},
                    ColourCase{"TermUnset", true, nullptr, nullptr, kRedThenNormal},
                    ColourCase{"NoColorSet", true, "1", "xterm", ""},
                    ColourCase{"NoColorEmpty", true, "", "xterm", kRedThenNormal},
                    ColourCase{"DumbTerminal", true, nullptr, "dumb", ""},
                    ColourCase{"Pipe", false, nullptr, "xterm", ""},
                    ColourCase{"TerminalTakingOneByteAtATime", true, nullptr, "xterm",
                               kRedThenNormal, true}),
    CaseName());

}  // namespace
