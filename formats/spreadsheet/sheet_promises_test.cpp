// The spreadsheet fuzz targets' seeds, and the samples, replayed on each test run
// through every promise check: any bytes are fair input for any of them.
#include "formats/spreadsheet/sheet_promises.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string bytesOfFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void expectPromisesHold(const std::filesystem::path& path) {
  const std::string bytes = bytesOfFile(path);
  EXPECT_EQ(checkCsvPromises(bytes), "") << path << " read as CSV";
  EXPECT_EQ(checkCsvWritePromises(bytes), "") << path << " read as quiz.txt, through CSV";
  EXPECT_EQ(checkWorkbookPromises(bytes), "") << path << " read as a workbook's XML";
}

int replayFolder(const std::filesystem::path& folder) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".dict") continue;
    expectPromisesHold(entry.path());
    ++files;
  }
  return files;
}

TEST(SheetPromises, HoldOnTheSeedCorpora) {
  EXPECT_GT(replayFolder(EXAMORA_SHEET_FUZZ_CORPUS), 0);
}

TEST(SheetPromises, HoldOnEveryInputTheFuzzersOnceFailedOn) {
  EXPECT_GT(replayFolder(EXAMORA_SHEET_FUZZ_REGRESSIONS), 0);
}

TEST(SheetPromises, HoldOnTheSamples) {
  for (const char* name : {"quiz.txt", "gift-sample.txt", "sheet-sample.csv"}) {
    expectPromisesHold(std::filesystem::path(EXAMORA_EXAMPLES) / name);
  }
}

}  // namespace
