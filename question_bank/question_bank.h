// Question bank: the question record, reading quiz.txt into a list of them,
// and shuffling that list for a game.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>

// One multiple-choice question as it stands in the quiz file. The polymorphic
// allocator lets a whole loaded list live in one arena (see QuizStorage).
struct Question {
  std::pmr::string text;                       // the question line exactly as read
  std::pmr::vector<std::pmr::string> options;  // four option lines, A to D, exactly as read
  std::pmr::vector<int> correctAnswers;  // zero-based option indices, in file order; never empty

  bool operator==(const Question&) const = default;
};

// The questions of one game, in file order until shuffled.
using QuestionList = std::pmr::vector<Question>;

// Memory for one loaded list: a single mapping, advised for transparent huge
// pages, holding the list and every string in it, and given back in one piece
// when the owner drops it. A million questions would otherwise fault in well over
// 100 000 small pages one by one. Declare it before the list it holds.
struct QuizStorage {
  struct Unmap {
    std::size_t bytes = 0;
    void operator()(void* mapping) const;
  };
  std::unique_ptr<void, Unmap> mapping{nullptr, Unmap{}};
  std::optional<std::pmr::monotonic_buffer_resource> arena;
};

// Reads `filename` and returns its well-formed questions in file order, placed in
// `storage`. Every problem met is reported on standard error with a fixed message;
// loading stops at a read error and keeps what was accepted so far. Never throws
// for bad content.
QuestionList loadQuiz(const std::string& filename, QuizStorage& storage);

// The same, in ordinary heap memory.
QuestionList loadQuiz(const std::string& filename);

// Puts `quiz` into a random order, seeding rand() from the clock (whole seconds) on
// every call. Records are moved, never copied.
void shuffleQuestions(QuestionList& quiz);
