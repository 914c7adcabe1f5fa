// The POSIX side of opening a quiz file: only a regular file opens, and nothing
// that is not one can make the open block.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "question_bank/quiz_file.h"

namespace {

namespace fs = std::filesystem;

TEST(QuizFilePosix, FifoIsRefusedWithoutBlocking) {
  const fs::path fifo = fs::temp_directory_path() / ("quiz_file_fifo_" + std::to_string(getpid()));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  QuizFile file;
  const bool opened = openQuizFile(fifo.string(), file);
  const std::string reason = openFailureReason(fifo.string());
  fs::remove(fifo);
  EXPECT_FALSE(opened);
  EXPECT_EQ(reason, "not a regular file");
}

TEST(QuizFilePosix, DevicesAreRefused) {
  for (const char* device : {"/dev/null", "/dev/zero"}) {
    QuizFile file;
    EXPECT_FALSE(openQuizFile(device, file)) << device;
    EXPECT_EQ(openFailureReason(device), "not a regular file") << device;
  }
}

}  // namespace
