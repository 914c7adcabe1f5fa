// Question bank: the question record, reading quiz.txt into a list of them,
// and shuffling that list for a game.
#pragma once

#include <memory_resource>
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

// Memory one loaded list can live in, given back in one piece (quiz_storage.h).
struct QuizStorage;

// Reads `filename` and returns its well-formed questions in file order, placed in
// `storage`. Every problem met is reported on standard error with a fixed message;
// loading stops at a read error and keeps what was accepted so far. Never throws
// for bad content. A UTF-8 byte order mark at the start is not text. When
// `textIsUtf8` is given, it is set to whether the file's text is valid UTF-8 (plain
// ASCII is; so is a file that cannot be read), for showing it in the right code page.
QuestionList loadQuiz(const std::string& filename, QuizStorage& storage,
                      bool* textIsUtf8 = nullptr);

// The same, in ordinary heap memory.
QuestionList loadQuiz(const std::string& filename);

// Puts `quiz` into a random order, seeding rand() from the clock (whole seconds) on
// every call. Records are moved, never copied.
void shuffleQuestions(QuestionList& quiz);
