#include "question_bank/shuffle.h"

#include <cstdlib>
#include <ctime>
#include <utility>

__extension__ typedef unsigned __int128 Wide;

std::size_t uniformIndex(std::size_t bound, const RandomSource& source) {
  const Wide radix = Wide{source.maxValue} + 1;
  for (;;) {
    // Read values as digits of one number in base `radix` until it spans the bound.
    Wide value = 0;
    Wide span = 1;
    while (span < bound) {
      value = value * radix + source.next();
      span *= radix;
    }
    // Only the largest multiple of `bound` below `span` maps evenly onto 0..bound-1.
    if (value < span - span % bound) return static_cast<std::size_t>(value % bound);
  }
}

void shuffleWith(QuestionList& quiz, const RandomSource& source) {
  for (std::size_t i = 1; i < quiz.size(); ++i) {
    const std::size_t j = uniformIndex(i + 1, source);
    if (j != i) std::swap(quiz[i], quiz[j]);
  }
}

void shuffleQuestions(QuestionList& quiz) {
  std::srand(static_cast<unsigned>(static_cast<std::uint32_t>(std::time(nullptr))));
  shuffleWith(quiz, {[] { return static_cast<std::uint64_t>(std::rand()); }, RAND_MAX});
}
