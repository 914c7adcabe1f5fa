// The checker's count of what loads against the game's own loader, on every file
// of the fuzz corpus and its regressions: the checker promises exactly what the
// game would load, however broken the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "checker/check.h"
#include "question_bank/question_bank.h"

namespace {

TEST(CheckerAgreesWithGame, SameQuestionCountOnEveryCorpusFile) {
  int files = 0;
  for (const char* folder : {EXAMORA_FUZZ_CORPUS, EXAMORA_FUZZ_REGRESSIONS}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
      const FileCheck check = checkQuizFile(entry.path().string());
      testing::internal::CaptureStderr();
      const LoadedQuiz game = loadQuiz(entry.path().string());
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(check.questionsLoaded, static_cast<std::int64_t>(game.questions.size()))
          << entry.path();
      ++files;
    }
  }
  EXPECT_GT(files, 5);
}

}  // namespace
