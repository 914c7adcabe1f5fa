// The game on quiz files that are huge, empty in odd ways, not files at all, or
// that change or vanish between games: a clear message or a normal game, never a
// crash or a hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/test_texts.h"
#include "testing/test_support.h"

namespace {

const std::string kEmpty = "Quiz file is empty or not loaded properly!\n";
const std::string kCannotOpen = "Error opening file!\n";
// What the game says of a record whose answer line names no letter A to D.
const std::string kNoLetterMessages =
    "Error: Invalid answer format. Expecting A-D.\nError: No valid correct answers found.\n";

class StrangeFiles : public testing::Test {
 protected:
  ScratchDir dir;
  std::string quizPath() const { return dir.path + "/quiz.txt"; }

  // quiz.txt: `count` copies of `badRecord`, then one good question ("Kept"), last
  // so that it loads only if all else was read. Written record by record: a child
  // inherits its parent's peak memory figure, so this process must stay small for
  // the game's own peak to show.
  void writeBadRecordsThenOne(const std::string& badRecord, int count) const {
    std::ofstream file(quizPath(), std::ios::binary);
    for (int i = 0; i < count; ++i) file << badRecord;
    file << quizRecord("Kept", "Correct: A");
  }

  static void expectStatus(const Session& s, int status) {
    ASSERT_FALSE(s.killed) << "did not end by itself";
    ASSERT_TRUE(WIFEXITED(s.status)) << "wait status " << s.status;
    EXPECT_EQ(WEXITSTATUS(s.status), status);
  }
};

TEST_F(StrangeFiles, GigabyteSingleLineIsRefusedWithinBoundedMemory) {
  if (programIsSanitized())
    GTEST_SKIP() << "a gigabyte under AddressSanitizer says nothing about the program's own memory";
  // Sparse: a gigabyte of NUL bytes (text, to the loader) without using the disk.
  const int fd = open(quizPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  constexpr off_t kGigabyte = off_t{1} << 30;
  ASSERT_EQ(ftruncate(fd, kGigabyte), 0);
  close(fd);
  const Session s = runWithInput(quizProgram(), dir.path, "1\n", 120);
  expectStatus(s, 1);
  EXPECT_EQ(s.err, "Error reading options from file.\n" + kEmpty);
  EXPECT_LT(s.maxRssKb * 1024, 4 * kGigabyte) << "peak " << s.maxRssKb << " KiB";
}

TEST_F(StrangeFiles, OutOfMemoryIsReportedNotFatal) {
  if (programIsSanitized())
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  const std::string good = quizRecord("Kept", "Correct: A") + "\n";
  const int fd = open(quizPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, good.data(), good.size()), static_cast<ssize_t>(good.size()));
  ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);  // then a gigabyte-long line
  close(fd);
  // A shell sets the limit so that only the game runs under it.
  const Session s = runWithInput(
      "/bin/sh", dir.path,
      "ulimit -v 400000 && exec '" + quizProgram() + "' <<'EOF'\n" + all(1) + "a\nn\nEOF\n", 60);
  expectStatus(s, 0);
  EXPECT_EQ(s.err, "Error: Not enough memory to load the quiz file.\n");
  EXPECT_NE(s.out.find("Question 1: Kept\n"), std::string::npos) << s.out;
}

// Each problem's message is written as it is met and nothing is kept per problem, so
// a file of bad records loads in the memory of the questions it holds. (Kept as a
// list, these 800 000 problems took more than the 64 MB the game gets here.)
TEST_F(StrangeFiles, MillionsOfMessagesNeedNoMemory) {
  if (programIsSanitized())
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  constexpr int kBadRecords = 400000;
  writeBadRecordsThenOne("Q\nA\nB\nC\nD\nCorrect: E\n\n", kBadRecords);
  const Session s = runWithInput("/bin/sh", dir.path,
                                 "ulimit -v 64000 && exec '" + quizProgram() +
                                     "' 2>errors.txt <<'EOF'\n" + all(1) + "a\nn\nEOF\n",
                                 60);
  expectStatus(s, 0);
  EXPECT_NE(s.out.find("Question 1: Kept\n"), std::string::npos) << s.out.substr(0, 2000);
  EXPECT_LT(s.maxRssKb, 16 * 1024) << "peak " << s.maxRssKb << " KiB";
  std::ifstream errors(dir.path + "/errors.txt", std::ios::binary);
  std::string got(kNoLetterMessages.size(), '\0');
  int pairs = 0;
  while (errors.read(got.data(), static_cast<std::streamsize>(got.size())) &&
         got == kNoLetterMessages)
    ++pairs;
  EXPECT_EQ(pairs, kBadRecords);
  EXPECT_EQ(errors.gcount(), 0) << "more written than the messages";
}

// What no question holds is let go as the file is read, so a bank of 60 MB of bad
// records loads in a few MB, and the one good question after them still plays.
TEST_F(StrangeFiles, BankOfBadRecordsLoadsInAFewMegabytes) {
  if (programIsSanitized())
    GTEST_SKIP() << "AddressSanitizer's own memory would hide the program's";
  constexpr int kBadRecords = 12000;
  std::string badRecord;
  for (int line = 0; line < 5; ++line) badRecord += std::string(1000, 'x') + "\n";
  writeBadRecordsThenOne(badRecord + "Correct: E\n\n", kBadRecords);
  const Session s = runWithInput(quizProgram(), dir.path, all(1) + "a\nn\n", 60);
  expectStatus(s, 0);
  EXPECT_NE(s.out.find("Question 1: Kept\n"), std::string::npos) << s.out.substr(0, 2000);
  EXPECT_EQ(s.err.size(), kBadRecords * kNoLetterMessages.size());
  EXPECT_LT(s.maxRssKb, 16 * 1024) << "peak " << s.maxRssKb << " KiB";
}

// Standard input can be as hostile as the file: a word of 48 MB without a blank
// must be judged without being held whole.
TEST_F(StrangeFiles, EndlessWordAtAPromptIsNotHeldInMemory) {
  if (programIsSanitized())
    GTEST_SKIP() << "memory figures under AddressSanitizer say nothing about the program";
  dir.write("quiz.txt", quizRecord("Solo", "Correct: B"));
  Session s = startOnPipes(quizProgram(), dir.path);
  send(s, all(1));
  const std::string chunk(1 << 16, 'x');  // fed piece by piece: this process stays small
  for (int sent = 0; sent < 768; ++sent) sendWhileDraining(s, chunk);
  send(s, "\nb\nn\n");
  closeInput(s);
  ASSERT_TRUE(finish(s, 60));
  expectStatus(s, 0);
  EXPECT_NE(s.out.find("Invalid input! Please only select a single option (A - D)\n\nYour answer "
                       "(press 'q' to quit): Correct!\n"),
            std::string::npos)
      << s.out.substr(0, 2000);
  EXPECT_LT(s.maxRssKb, 40 * 1024) << "a 48 MB word was held in memory";
}

TEST_F(StrangeFiles, MillionEmptyLinesIsAnEmptyQuiz) {
  dir.write("quiz.txt", std::string(1000000, '\n'));
  const Session s = runWithInput(quizProgram(), dir.path, "1\n", 30);
  expectStatus(s, 1);
  EXPECT_EQ(s.err, kEmpty);
}

TEST_F(StrangeFiles, FifoAndDevicesAreRefusedWithoutBlocking) {
  ASSERT_EQ(mkfifo(quizPath().c_str(), 0600), 0);
  Session s = runWithInput(quizProgram(), dir.path, "1\n", 5);
  expectStatus(s, 1);
  EXPECT_EQ(s.err, kCannotOpen + kEmpty);

  for (const char* device : {"/dev/zero", "/dev/null"}) {
    std::filesystem::remove(quizPath());
    std::filesystem::create_symlink(device, quizPath());
    s = runWithInput(quizProgram(), dir.path, "1\n", 5);
    expectStatus(s, 1);
    EXPECT_EQ(s.err, kCannotOpen + kEmpty) << device;
  }
}

TEST_F(StrangeFiles, UnreadableFileIsReported) {
  dir.write("quiz.txt", quizRecord("Secret", "Correct: A"));
  ASSERT_EQ(chmod(quizPath().c_str(), 0), 0);
  // root reads anything, so the game runs as nobody there; nobody may not reach
  // the build folder, so it runs a copy placed beside the quiz.
  const int uid = geteuid() == 0 ? 65534 : -1;
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  const std::string program = dir.path + "/examora-quiz";
  std::filesystem::copy_file(quizProgram(), program);
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const Session s = runWithInput(program, dir.path, "1\n", 5, uid);
  expectStatus(s, 1);
  EXPECT_EQ(s.err, kCannotOpen + kEmpty);
}

TEST_F(StrangeFiles, FileShrinkingBetweenGamesLoadsWhatIsLeft) {
  dir.write("quiz.txt",
            quizRecord("First", "Correct: A") + "\n" + quizRecord("Second", "Correct: A"));
  Session s = startOnPipes(quizProgram(), dir.path);
  send(s, all(2) + "a\na\n");
  ASSERT_TRUE(readUntil(s, kReplay)) << s.out;
  dir.write("quiz.txt",
            quizRecord("First", "Correct: A") + "\nSecond\nSecond A\n");  // cut mid-record
  send(s, "y\n" + all(1) + "a\nn\n");
  closeInput(s);
  ASSERT_TRUE(finish(s));
  EXPECT_EQ(s.err, "Error reading options from file.\n");
  if (!programIsDebugBuild()) {
    EXPECT_NE(s.out.find("(1 - 1): "), std::string::npos) << s.out;
  }
  EXPECT_TRUE(
      s.out.ends_with("You answered 1 out of 1 questions correctly.\nYour score is: 100%\n" +
                      kReplay + "\nThank you for playing! Goodbye!\n" +
                      (programIsDebugBuild() ? "" : "\nPress any key to exit...")))
      << s.out;
  expectStatus(s, 0);
}

// The game reads the file once, at the start of each game: cutting it short or
// writing over it while questions are asked changes nothing until the next game.
TEST_F(StrangeFiles, FileCutOrRewrittenDuringAGamePlaysOnAsLoaded) {
  dir.write("quiz.txt",
            quizRecord("First", "Correct: A") + "\n" + quizRecord("Second", "Correct: A"));
  Session s = startOnPipes(quizProgram(), dir.path);
  send(s, all(2));
  ASSERT_TRUE(readUntil(s, "Your answer (press 'q' to quit): ")) << s.out;
  std::filesystem::resize_file(quizPath(), 0);
  const std::size_t firstAsked = s.out.size();
  send(s, "a\n");
  ASSERT_TRUE(readUntil(s, "Your answer (press 'q' to quit): ", 5, firstAsked)) << s.out;
  dir.write("quiz.txt", std::string(100000, '\n') + "Other\n");
  send(s, "a\nn\n");
  closeInput(s);
  ASSERT_TRUE(finish(s));
  EXPECT_EQ(s.err, "");
  EXPECT_NE(s.out.find(quizRecordOptions("First")), std::string::npos) << s.out;
  EXPECT_NE(s.out.find(quizRecordOptions("Second")), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("You answered 2 out of 2 questions correctly.\n"), std::string::npos)
      << s.out;
  expectStatus(s, 0);
}

TEST_F(StrangeFiles, FileVanishingBetweenGamesEndsWithStatusOne) {
  dir.write("quiz.txt", quizRecord("Only", "Correct: A"));
  Session s = startOnPipes(quizProgram(), dir.path);
  send(s, all(1) + "a\n");
  ASSERT_TRUE(readUntil(s, kReplay)) << s.out;
  std::filesystem::remove(quizPath());
  send(s, "y\n");
  closeInput(s);
  ASSERT_TRUE(finish(s));
  EXPECT_EQ(s.err, kCannotOpen + kEmpty);
  expectStatus(s, 1);
}

}  // namespace
