// The shuffle's draws from the runtime's own rand(), whatever its range: 15 bits
// on Windows, where a bank of more than 32 768 questions needs several values for
// one draw, and 31 bits with glibc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "question_bank/shuffle.h"

namespace {

TEST(RuntimeRand, DrawsAboveOneRandValueAreEvenAndReachTheTop) {
  std::srand(7);
  long calls = 0;
  const RandomSource runtime{[&calls] {
                               ++calls;
                               return static_cast<std::uint64_t>(std::rand());
                             },
                             RAND_MAX};
  // Four times what one value covers: the top three quarters are out of reach of
  // any single rand() value.
  const std::size_t bound = 4 * (static_cast<std::size_t>(RAND_MAX) + 1);
  const long draws = 100000;
  std::vector<long> quarters(4, 0);
  std::size_t highest = 0;
  for (long i = 0; i < draws; ++i) {
    const std::size_t index = uniformIndex(bound, runtime);
    ASSERT_LT(index, bound);
    highest = std::max(highest, index);
    ++quarters[index / (bound / 4)];
  }
  for (std::size_t q = 0; q < quarters.size(); ++q) {
    EXPECT_NEAR(static_cast<double>(quarters[q]), draws / 4.0, draws / 4.0 * 0.03)
        << "quarter " << q;
  }
  EXPECT_GT(highest, bound - bound / 100) << "RAND_MAX " << RAND_MAX;
  EXPECT_GE(calls, 2 * draws);
}

TEST(RuntimeRand, ShufflingMoreQuestionsThanOneValueCoversKeepsEveryQuestion) {
  // Above 32 768, the count that one 15-bit value covers.
  const int count = 40000;
  QuestionList quiz;
  for (int i = 0; i < count; ++i) {
    quiz.push_back({std::pmr::string(std::to_string(i)), {"a", "b", "c", "d"}, {0}});
  }
  shuffleQuestions(quiz);
  std::vector<bool> seen(count, false);
  for (std::size_t position = 0; position < quiz.size(); ++position) {
    const int original = std::stoi(std::string(quiz[position].text));
    ASSERT_FALSE(seen[static_cast<std::size_t>(original)]) << original << " twice";
    seen[static_cast<std::size_t>(original)] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), count);
}

}  // namespace
