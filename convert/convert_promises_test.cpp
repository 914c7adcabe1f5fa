// The converter's fuzz corpora and every input its fuzz targets once failed on,
// replayed on each test run through every promise check: any bytes are fair input
// for any of them.
#include "convert/convert_promises.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/convert_test_support.h"

namespace {

void expectPromisesHold(const std::filesystem::path& path) {
  const std::string bytes = readFile(path);
  EXPECT_EQ(checkReadPromises(QuizFormat::Aiken, bytes), "") << path << " read as Aiken";
  EXPECT_EQ(checkReadPromises(QuizFormat::Gift, bytes), "") << path << " read as GIFT";
  EXPECT_EQ(checkReadPromises(QuizFormat::MoodleXml, bytes), "") << path << " read as Moodle XML";
  EXPECT_EQ(checkReadPromises(QuizFormat::Csv, bytes), "") << path << " read as CSV";
  EXPECT_EQ(checkWritePromises(bytes), "") << path << " read as quiz.txt";
}

int replayFolder(const std::filesystem::path& folder) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == "README" ||
        entry.path().extension() == ".dict") {
      continue;
    }
    expectPromisesHold(entry.path());
    ++files;
  }
  return files;
}

TEST(ConvertPromises, HoldOnTheSeedCorpora) {
  EXPECT_GT(replayFolder(EXAMORA_CONVERT_FUZZ_CORPUS), 0);
}

TEST(ConvertPromises, HoldOnEveryInputTheFuzzersOnceFailedOn) {
  EXPECT_GT(replayFolder(EXAMORA_CONVERT_FUZZ_REGRESSIONS), 0);
}

TEST(ConvertPromises, HoldOnTheSamples) {
  for (const char* name :
       {"aiken-sample.txt", "gift-sample.txt", "moodle-sample.xml", "quiz.txt"}) {
    expectPromisesHold(std::filesystem::path(EXAMORA_EXAMPLES) / name);
  }
}

}  // namespace
