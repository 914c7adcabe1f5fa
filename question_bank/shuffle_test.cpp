#include "question_bank/shuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

QuestionList numbered(int count) {
  QuestionList quiz;
  for (int i = 0; i < count; ++i) {
    const std::pmr::string t(std::to_string(i));
    quiz.push_back({t, {t + "a", t + "b", t + "c", t + "d"}, {i % 4}});
  }
  return quiz;
}

// A stand-in for rand() with a tiny range, driven by a fixed-seed engine so that
// the counts below are the same on every run.
struct TinyGenerator {
  std::mt19937_64 engine{12345};
  std::uint64_t maxValue;
  long calls = 0;

  RandomSource source() {
    return {[this] {
              ++calls;
              return std::uniform_int_distribution<std::uint64_t>(0, maxValue)(engine);
            },
            maxValue};
  }
};

TEST(Shuffle, ResultIsAPermutationOfTheInput) {
  for (const int count : {0, 1, 2, 3, 50}) {
    const QuestionList original = numbered(count);
    QuestionList shuffled = original;
    shuffleQuestions(shuffled);
    ASSERT_EQ(shuffled.size(), original.size());
    for (const Question& question : original) {
      EXPECT_EQ(std::count(shuffled.begin(), shuffled.end(), question), 1) << question.text;
    }
  }
}

TEST(Shuffle, FiftyQuestionsDoChangeOrder) {
  const QuestionList original = numbered(50);
  QuestionList shuffled = original;
  shuffleQuestions(shuffled);
  EXPECT_NE(shuffled, original);  // 1 in 50! that this fails by chance
}

TEST(Shuffle, SameSecondGivesSameOrder) {
  // The clock seed has one-second resolution; retry if the second turned between.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    QuestionList first = numbered(40);
    QuestionList second = numbered(40);
    shuffleQuestions(first);
    shuffleQuestions(second);
    if (std::time(nullptr) != before) continue;
    EXPECT_EQ(first, second);
    return;
  }
  FAIL() << "the clock kept turning between two shuffles";
}

TEST(Shuffle, SameSourceGivesSameOrder) {
  TinyGenerator a{.maxValue = 32767};
  TinyGenerator b{.maxValue = 32767};
  QuestionList first = numbered(100);
  QuestionList second = numbered(100);
  shuffleWith(first, a.source());
  shuffleWith(second, b.source());
  EXPECT_EQ(first, second);
}

std::vector<long> drawCounts(std::size_t bound, TinyGenerator& generator, long draws,
                             std::size_t buckets) {
  std::vector<long> counts(buckets, 0);
  const RandomSource source = generator.source();
  for (long i = 0; i < draws; ++i) {
    const std::size_t index = uniformIndex(bound, source);
    EXPECT_LT(index, bound);
    ++counts[index * buckets / bound];
  }
  return counts;
}

void expectEven(const std::vector<long>& counts, long draws) {
  const double expected = static_cast<double>(draws) / static_cast<double>(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(counts[i]), expected, expected * 0.03) << "bucket " << i;
  }
}

TEST(UniformIndex, TinyRangeIsEvenWhereModuloIsNot) {
  // With values 0..4, "% 3" gives 0 and 1 twice as often as 2.
  TinyGenerator generator{.maxValue = 4};
  const long draws = 300000;
  expectEven(drawCounts(3, generator, draws, 3), draws);

  TinyGenerator modulo{.maxValue = 4};
  const RandomSource source = modulo.source();
  std::vector<long> biased(3, 0);
  for (long i = 0; i < draws; ++i) ++biased[source.next() % 3];
  EXPECT_GT(biased[0], biased[2] * 3 / 2);
}

TEST(UniformIndex, EveryIndexOfASmallBoundEquallyOften) {
  TinyGenerator generator{.maxValue = 4};
  const long draws = 400000;
  expectEven(drawCounts(4, generator, draws, 4), draws);
  expectEven(drawCounts(5, generator, draws, 5), draws);
}

TEST(UniformIndex, BoundAboveOneValueCombinesSeveral) {
  // 0..4 covers 5 results: a bound of 23 needs two values (25 combinations).
  TinyGenerator tiny{.maxValue = 4};
  const long draws = 230000;
  expectEven(drawCounts(23, tiny, draws, 23), draws);
  EXPECT_GE(tiny.calls, 2 * draws);

  // rand()'s usual 15 bits cannot reach index 40000 with one value.
  TinyGenerator fifteenBits{.maxValue = 32767};
  const long more = 200000;
  const std::vector<long> counts = drawCounts(40000, fifteenBits, more, 4);
  expectEven(counts, more);
  EXPECT_GE(fifteenBits.calls, 2 * more);
}

TEST(UniformIndex, BoundOfOneNeedsNoRandomness) {
  TinyGenerator generator{.maxValue = 4};
  EXPECT_EQ(uniformIndex(1, generator.source()), 0u);
  EXPECT_EQ(generator.calls, 0);
}

}  // namespace
