// The Windows side of opening a quiz file: only a file on disk opens. A device
// name opens as a device, which could block or never end, so it is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "question_bank/quiz_file.h"

namespace {

namespace fs = std::filesystem;

TEST(QuizFileWindows, DevicesAreRefused) {
  for (const char* device : {"NUL", "nul.txt", "\\\\.\\NUL", "CONIN$"}) {
    QuizFile file;
    EXPECT_FALSE(openQuizFile(device, file)) << device;
  }
}

TEST(QuizFileWindows, DirectoryIsRefusedAndNamedAsOne) {
  const fs::path dir = fs::temp_directory_path() / "quiz_file_windows_dir" / "quiz.txt";
  fs::create_directories(dir);
  QuizFile file;
  const bool opened = openQuizFile(dir.string(), file);
  const std::string reason = openFailureReason(dir.string());
  fs::remove_all(dir.parent_path());
  EXPECT_FALSE(opened);
  EXPECT_EQ(reason, "Is a directory");
}

TEST(QuizFileWindows, FileIsReadInBinaryWithItsSize) {
  const fs::path path = fs::temp_directory_path() / "quiz_file_windows_binary.txt";
  const std::string bytes = "One\r\nTwo\x1a\r\n\n";
  std::ofstream(path, std::ios::binary) << bytes;
  QuizFile file;
  ASSERT_TRUE(openQuizFile(path.string(), file));
  EXPECT_EQ(file.size, bytes.size());
  std::string read(64, '\0');
  const std::int64_t got = readQuizFile(file, read.data(), read.size());
  EXPECT_EQ(readQuizFile(file, read.data(), read.size()), 0);
  closeQuizFile(file);
  fs::remove(path);
  ASSERT_EQ(got, static_cast<std::int64_t>(bytes.size()));
  read.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(read, bytes);  // no CR dropped, no stop at Ctrl-Z: the parser does both
}

TEST(QuizFileWindows, MissingFileSaysSoInTheRuntimesWords) {
  EXPECT_EQ(openFailureReason("no such folder\\quiz.txt"), "No such file or directory");
  EXPECT_EQ(openFailureReason("no-such-quiz.txt"), "No such file or directory");
}

}  // namespace
