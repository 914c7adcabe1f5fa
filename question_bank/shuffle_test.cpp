#include "question_bank/shuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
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

// How the orders of a small list come out of a shuffle, run many times.
using Shuffler = std::function<void(QuestionList&, const RandomSource&)>;

std::map<std::string, long> orderCounts(const Shuffler& shuffle, int size, long runs,
                                        TinyGenerator& generator) {
  const QuestionList original = numbered(size);
  const RandomSource source = generator.source();
  std::map<std::string, long> counts;
  QuestionList quiz = original;
  for (long run = 0; run < runs; ++run) {
    quiz = original;  // into the same memory: a sanitizer build pays dearly for allocations
    shuffle(quiz, source);
    std::string order;
    for (const Question& question : quiz) order += question.text;
    ++counts[order];
  }
  return counts;
}

// Success when all 24 orders of 4 items turn up and their counts pass a chi-square
// test against "all equally often" at the 0.1% level. The generator's seed is fixed,
// so the verdict is the same on every run.
testing::AssertionResult everyOrderOfFourEquallyOften(const std::map<std::string, long>& counts,
                                                      long runs) {
  constexpr int kOrders = 24;
  constexpr double kCritical = 49.73;  // chi-square, 23 degrees of freedom, p = 0.001
  const double expected = static_cast<double>(runs) / kOrders;
  double chiSquare = static_cast<double>(kOrders - static_cast<int>(counts.size())) * expected;
  for (const auto& [order, count] : counts) {
    const double off = static_cast<double>(count) - expected;
    chiSquare += off * off / expected;
  }
  std::ostringstream figures;
  figures << counts.size() << " of " << kOrders << " orders seen, chi-square " << std::fixed
          << std::setprecision(1) << chiSquare << " (the limit is " << kCritical << ")";
  if (counts.size() == kOrders && chiSquare < kCritical) {
    return testing::AssertionSuccess() << figures.str();
  }
  return testing::AssertionFailure() << figures.str();
}

// Sattolo's variant: j is drawn below i, so i never stays put and only the
// (n-1)! cyclic orders can come out.
void cyclicOnlyShuffle(QuestionList& quiz, const RandomSource& source) {
  for (std::size_t i = 1; i < quiz.size(); ++i) std::swap(quiz[i], quiz[uniformIndex(i, source)]);
}

// Each position swapped with any position: n^n equally likely paths onto n!
// orders, which does not divide evenly.
void swapWithAnyIndexShuffle(QuestionList& quiz, const RandomSource& source) {
  for (std::size_t i = 0; i < quiz.size(); ++i) {
    std::swap(quiz[i], quiz[uniformIndex(quiz.size(), source)]);
  }
}

TEST(Shuffle, EveryOrderOfASmallListEquallyOften) {
  const long runs = 240000;
  for (const std::uint64_t maxValue : {std::uint64_t{32767}, std::uint64_t{4}}) {
    TinyGenerator generator{.maxValue = maxValue};
    EXPECT_TRUE(everyOrderOfFourEquallyOften(orderCounts(shuffleWith, 4, runs, generator), runs))
        << "generator range 0.." << maxValue;
  }
}

TEST(Shuffle, OrderCheckRejectsTheClassicBrokenShuffles) {
  // The check above is only worth something if it fails on these two.
  const long runs = 240000;
  for (const auto& [name, shuffle] :
       {std::pair<const char*, Shuffler>{"cyclic only (Sattolo)", cyclicOnlyShuffle},
        {"swap with any index", swapWithAnyIndexShuffle}}) {
    TinyGenerator generator{.maxValue = 32767};
    const testing::AssertionResult verdict =
        everyOrderOfFourEquallyOften(orderCounts(shuffle, 4, runs, generator), runs);
    EXPECT_FALSE(verdict) << name;
    std::cout << name << ": " << verdict.message() << "\n";
  }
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
