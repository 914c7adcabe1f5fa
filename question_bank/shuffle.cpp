#include "question_bank/shuffle.h"

#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

// One shuffle for records and places alike: the draws depend on the length alone,
// so a game shuffles its places exactly as it once shuffled whole records.
template <typename List>
void fisherYates(List& list, const RandomSource& source) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    const std::size_t j = uniformIndex(i + 1, source);
    if (j != i) std::swap(list[i], list[j]);
  }
}

RandomSource clockSeededRand() {
  std::srand(static_cast<unsigned>(static_cast<std::uint32_t>(std::time(nullptr))));
  return {[] { return static_cast<std::uint64_t>(std::rand()); }, RAND_MAX};
}

}  // namespace

std::size_t uniformIndex(std::size_t bound, const RandomSource& source) {
  if (bound <= 1) return 0;
  const std::uint64_t top = source.maxValue;
  if (bound - 1 <= top) {
    // One value covers the bound. Values from the largest multiple of `bound` that
    // the source can reach upwards would favour the low results: draw again.
    // (top + 1) % bound, written so that top + 1 cannot overflow:
    const std::uint64_t excess = (top % bound + 1) % bound;
    for (;;) {
      const std::uint64_t value = source.next();
      if (value <= top - excess) return static_cast<std::size_t>(value % bound);
    }
  }
  // One value is too narrow (rand() gives only 15 bits on Windows). Read two digits
  // of base top + 1: a fair high digit, drawn the same way, and one value as the low
  // digit. Their number is uniform below highBound * radix, which reaches `bound`;
  // numbers past it are drawn again. No product here can exceed bound - 1.
  const std::uint64_t radix = top + 1;
  const std::uint64_t highBound = (bound - 1) / radix + 1;
  for (;;) {
    const std::uint64_t base = uniformIndex(static_cast<std::size_t>(highBound), source) * radix;
    const std::uint64_t low = source.next();
    if (low <= bound - 1 - base) return static_cast<std::size_t>(base + low);
  }
}

void shuffleWith(QuestionList& quiz, const RandomSource& source) {
  fisherYates(quiz, source);
}

void shuffleIndexWith(QuizIndex& places, const RandomSource& source) {
  fisherYates(places, source);
}

void shuffleQuestions(LoadedQuiz& quiz) {
  shuffleIndexWith(quiz.questions, clockSeededRand());
}

void shuffleQuestions(QuestionList& quiz) {
  shuffleWith(quiz, clockSeededRand());
}
