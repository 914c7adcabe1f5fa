// The random draws behind shuffleQuestions, with the generator passed in so that
// their fairness can be checked against generators of any range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "question_bank/question_bank.h"

// A source of random values, each uniform in 0..maxValue.
struct RandomSource {
  std::function<std::uint64_t()> next;
  std::uint64_t maxValue;
};

// Returns a value uniform in 0..bound-1 (bound >= 1). Combines several values of
// `source` when one does not cover the bound, and draws again rather than favour
// some results.
std::size_t uniformIndex(std::size_t bound, const RandomSource& source);

// Forward Fisher-Yates shuffle of `quiz` with draws from `source`.
void shuffleWith(QuestionList& quiz, const RandomSource& source);

// The same shuffle of a loaded quiz's places: for the same draws, the places end up
// in the order that shuffleWith leaves the records of the same questions in.
void shuffleIndexWith(QuizIndex& places, const RandomSource& source);
