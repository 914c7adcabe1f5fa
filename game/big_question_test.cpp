// A question whose lines are as long as memory allows: played and shown whole,
// through a pipe and on a terminal (in caret notation), with the game held to an
// address space of 1.5 times its file, so that no copy of the question fits. The
// size is EXAMORA_BIG_QUESTION_MIB (64 by default; 1024 makes a 1 GiB question). The
// output is compared by its length and the hashes of its blocks, never held whole,
// and the quiz file is written a block at a time, so this process stays small.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/test_texts.h"
#include "testing/test_support.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

std::size_t bigQuestionBytes() {
  const char* mib = std::getenv("EXAMORA_BIG_QUESTION_MIB");
  return (mib != nullptr && std::atoi(mib) > 0 ? static_cast<std::size_t>(std::atoi(mib)) : 64) *
         kMiB;
}

// The lines are built of blocks of this many bytes, each of words, control bytes
// and a UTF-8 character, as they are in the file and as a terminal shows them,
// and each begins with a tag of its own so that no two blocks are alike.
constexpr std::size_t kBlock = 64 * 1024;
constexpr std::size_t kTagSize = sizeof "[line 0 block 00000000] " - 1;

struct Block {
  std::string stored;
  std::string shown;  // in caret notation
};

// The words of every block, after its tag.
const Block& blockBody() {
  static const Block body = [] {
    struct Word {
      std::string_view stored;
      std::string_view shown;
    };
    static constexpr Word kWords[] = {
        {"Ring", "Ring"},   {"\x07", "^G"}, {" then ", " then "}, {"\x1b[2J", "^[[2J"},
        {" a\rb", " a^Mb"}, {"\x7f", "^?"}, {" tab\t", " tab\t"}, {"caf\xc3\xa9 ", "caf\xc3\xa9 "}};
    Block made;
    for (std::size_t word = 0;; word = (word + 1) % std::size(kWords)) {
      if (made.stored.size() + kWords[word].stored.size() > kBlock - kTagSize) break;
      made.stored += kWords[word].stored;
      made.shown += kWords[word].shown;
    }
    const std::size_t room = kBlock - kTagSize - made.stored.size();
    made.stored.append(room, '.');
    made.shown.append(room, '.');
    return made;
  }();
  return body;
}

// Block `number` of line `line`, stored or shown.
std::string lineBlock(int line, std::size_t number, bool shown) {
  char tag[kTagSize + 1];
  std::snprintf(tag, sizeof tag, "[line %d block %08zu] ", line, number);
  return tag + (shown ? blockBody().shown : blockBody().stored);
}

// The question's five lines: the question half of the bytes, each option an eighth.
std::size_t blocksOfLine(int line, std::size_t bytes) {
  return (line == 0 ? bytes / 2 : bytes / 8) / kBlock;
}

void writeBigQuiz(const std::string& path, std::size_t bytes) {
  std::ofstream file(path, std::ios::binary);
  for (int line = 0; line < 5; ++line) {
    for (std::size_t b = 0; b < blocksOfLine(line, bytes); ++b) file << lineBlock(line, b, false);
    file << "\n";
  }
  file << "Correct: B\n";
}

// Output as it streams by: its length, the hash of each block of it, and its tail.
struct Digest {
  std::uint64_t length = 0;
  std::vector<std::size_t> blockHashes;
  std::string pending;  // the start of the next block
  std::string tail;     // the last bytes seen
};

void addOutput(Digest& digest, std::string_view bytes) {
  digest.length += bytes.size();
  digest.tail.append(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 64)));
  if (digest.tail.size() > 64) digest.tail.erase(0, digest.tail.size() - 64);
  while (!bytes.empty()) {
    const std::size_t take = std::min(kBlock - digest.pending.size(), bytes.size());
    digest.pending.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (digest.pending.size() == kBlock) {
      digest.blockHashes.push_back(std::hash<std::string>{}(digest.pending));
      digest.pending.clear();
    }
  }
}

// Where two digests first differ, or "" when they agree.
std::string firstDifference(const Digest& shown, const Digest& expected) {
  const auto [a, b] = std::mismatch(shown.blockHashes.begin(), shown.blockHashes.end(),
                                    expected.blockHashes.begin(), expected.blockHashes.end());
  if (a != shown.blockHashes.end() || b != expected.blockHashes.end()) {
    return "block " + std::to_string(a - shown.blockHashes.begin()) + " of the output differs";
  }
  if (shown.pending != expected.pending) {
    return "the output's last bytes differ:\n" +
           testing::PrintToString(shown.pending.substr(0, 500)) + "\nexpected\n" +
           testing::PrintToString(expected.pending.substr(0, 500));
  }
  return "";
}

// What a one-question game shows, answered right: on a terminal in colour, with the
// quiz's text in caret notation.
Digest expectedGame(std::size_t bytes, bool onTerminal) {
  const auto colour = [onTerminal](const std::string& sequence) {
    return onTerminal ? sequence : std::string();
  };
  Digest digest;
  addOutput(digest, welcome(colour(kYellow)) + colour(kCyan) + countPrompt(1) + colour(kNormal) +
                        colour(kNormal) + colour(kMagenta) + "\nQuestion 1: ");
  for (int line = 0; line < 5; ++line) {
    if (line > 0) addOutput(digest, std::string(1, static_cast<char>('A' + line - 1)) + ") ");
    for (std::size_t b = 0; b < blocksOfLine(line, bytes); ++b) {
      addOutput(digest, lineBlock(line, b, onTerminal));
    }
    addOutput(digest, line == 0 ? "\n\n" + colour(kNormal) : "\n");
  }
  addOutput(digest, "\nYour answer (press 'q' to quit): " + colour(kGreen) + "Correct!\n" +
                        colour(kNormal) + colour(kYellow) +
                        "\nYou answered 1 out of 1 questions correctly.\nYour score is: 100%\n" +
                        colour(kNormal) + colour(kCyan) + kReplay + colour(kNormal) +
                        colour(kCyan) + "\nThank you for playing! Goodbye!\n" + colour(kNormal) +
                        (programIsDebugBuild() ? "" : kPressAnyKey + (onTerminal ? "\n" : "")));
  return digest;
}

class BigQuestion : public testing::Test {
 protected:
  ScratchDir dir;
  std::size_t bytes = bigQuestionBytes();

  void SetUp() override {
    if (programIsSanitized())
      GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
    setenv("TERM", "xterm", 1);
    unsetenv("NO_COLOR");
    writeBigQuiz(dir.path + "/quiz.txt", bytes);
  }

  // The game, started by a shell that limits its address space to 1.5 times the file.
  std::vector<std::string> limitedGame() const {
    const std::uint64_t fileBytes = std::filesystem::file_size(dir.path + "/quiz.txt");
    return {"-c", "ulimit -v " + std::to_string(fileBytes * 3 / 2 / 1024) + " && exec '" +
                      quizProgram() + "'"};
  }

  // Reads all the game writes into `shown` (its errors into `errors`), pressing a
  // key when it waits for one, until it ends or time runs out.
  void play(Session& s, Digest& shown, std::string& errors) const {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(60 + bytes / (4 * kMiB));
    while (s.output >= 0 && std::chrono::steady_clock::now() < deadline) {
      pollfd fds[2] = {{s.output, POLLIN, 0}, {s.error, POLLIN, 0}};
      if (poll(fds, s.error >= 0 ? 2 : 1, 100) <= 0) continue;
      for (pollfd& ready : fds) {
        if (ready.revents == 0 || ready.fd < 0) continue;
        char buffer[65536];
        const ssize_t got = read(ready.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {  // the end, or EIO once a terminal's last user has gone
          close(ready.fd);
          (ready.fd == s.output ? s.output : s.error) = -1;
          if (s.onTerminal) s.input = -1;
        } else if (ready.fd == s.output) {
          addOutput(shown, std::string_view(buffer, static_cast<std::size_t>(got)));
          if (s.onTerminal && shown.tail.ends_with(kPressAnyKey)) send(s, "k");
        } else if (errors.size() < 4096) {
          errors.append(buffer, static_cast<std::size_t>(got));
        }
      }
    }
    ASSERT_TRUE(finish(s, 5)) << "did not end in time";
  }

  void expectShownWhole(Session& s, bool onTerminal) {
    Digest shown;
    std::string errors;
    play(s, shown, errors);
    ASSERT_TRUE(WIFEXITED(s.status)) << "wait status " << s.status;
    EXPECT_EQ(WEXITSTATUS(s.status), 0);
    EXPECT_EQ(errors, "");
    const Digest expected = expectedGame(bytes, onTerminal);
    EXPECT_EQ(shown.length, expected.length);
    EXPECT_EQ(firstDifference(shown, expected), "");
    std::cout << bytes / kMiB << " MiB question: peak " << s.maxRssKb / 1024 << " MiB\n";
  }
};

TEST_F(BigQuestion, IsShownWholeOnPipesInLittleMoreMemoryThanItsFile) {
  Session s = startOnPipes("/bin/sh", dir.path, -1, limitedGame());
  send(s, all(1) + "b\nn\n");
  closeInput(s);
  expectShownWhole(s, false);
}

// Written a piece at a time in caret notation: no copy of the text is made for it.
using BigQuestionOnTerminal = BigQuestion;

TEST_F(BigQuestionOnTerminal, IsShownWholeInCaretNotation) {
  Session s = startOnTerminal("/bin/sh", dir.path, {}, limitedGame());
  send(s, all(1) + "b\nn\n");
  expectShownWhole(s, true);
}

}  // namespace
