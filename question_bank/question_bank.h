// Question bank: the question record, reading quiz.txt into a list of them,
// and shuffling that list for a game.
#pragma once

#include <memory_resource>
#include <string>
#include <vector>

#include "question_bank/quiz_storage.h"

// One multiple-choice question as it stands in the quiz file. The polymorphic
// allocator lets a whole loaded list live in one arena (see LoadedQuiz).
struct Question {
  std::pmr::string text;                       // the question line exactly as read
  std::pmr::vector<std::pmr::string> options;  // four option lines, A to D, exactly as read
  std::pmr::vector<int> correctAnswers;  // zero-based option indices, in file order; never empty

  bool operator==(const Question&) const = default;
};

// The questions of one game, in file order until shuffled.
using QuestionList = std::pmr::vector<Question>;

// One loaded quiz: its questions and the memory they are made in, held and
// dropped as one value. Moved, never assigned or copied; dropping it gives back the
// questions first, then their memory.
struct LoadedQuiz {
  QuizStorage storage;
  QuestionList questions;  // the well-formed questions, in file order until shuffled
  // Whether the file's text is valid UTF-8 (plain ASCII is; so is a file that cannot
  // be read), for showing it in the right code page.
  bool textIsUtf8 = true;
};

// Reads `filename` and returns its well-formed questions in file order. Every
// problem met is reported on standard error with a fixed message; loading stops at
// a read error and keeps what was accepted so far. Never throws for bad content. A
// UTF-8 byte order mark at the start is not text.
LoadedQuiz loadQuiz(const std::string& filename);

// Puts `quiz` into a random order, seeding rand() from the clock (whole seconds) on
// every call. Records are moved, never copied.
void shuffleQuestions(QuestionList& quiz);
