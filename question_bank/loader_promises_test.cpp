/*
 * Feeds whole files, read as raw bytes, to checkLoaderPromises and expects an empty string back,
 * so a failure prints the text the check returned next to the path of the input.
 */
#include "testing/loader_promises.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The fuzzer's seed corpus and every input it ever failed on, replayed on each test run.
TEST(LoaderPromises, HoldOnSeedCorpusAndPastFindings) {
  int files = 0;
  for (const char* dir : {EXAMORA_FUZZ_CORPUS, EXAMORA_FUZZ_REGRESSIONS}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
      EXPECT_EQ(checkLoaderPromises(readFile(entry.path())), "") << entry.path();
      ++files;
    }
  }
  // Two folders without inputs would otherwise pass with nothing checked.
  EXPECT_GT(files, 0);
}

TEST(LoaderPromises, HoldOnTheSampleBank) {
  EXPECT_EQ(checkLoaderPromises(readFile(EXAMORA_SAMPLE_QUIZ)), "");
}

}  // namespace
