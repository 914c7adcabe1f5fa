// Question bank: the question record, reading quiz.txt into a loaded quiz, and
// shuffling its questions for a game.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/quiz_storage.h"

// One multiple-choice question as it stands in the quiz file.
struct Question {
  std::pmr::string text;                       // the question line exactly as read
  std::pmr::vector<std::pmr::string> options;  // four option lines, A to D, exactly as read
  std::pmr::vector<int> correctAnswers;  // zero-based option indices, in file order; never empty

  bool operator==(const Question&) const = default;
};

// Questions as records, as the parser makes them for the checker and the converter.
using QuestionList = std::pmr::vector<Question>;

// Where one loaded question stands: the offset of its first line in its quiz's text.
using QuestionPlace = std::uint64_t;

// The questions of one game, in file order until shuffled.
using QuizIndex = std::vector<QuestionPlace, QuizPageAllocator<QuestionPlace>>;

// One loaded quiz: the file's text, read once, and where each well-formed question
// stands in it. A game asks a few dozen questions of a bank that may hold a
// million, so a question is read from its lines only when one is asked
// (questionViewAt, questionAt). Moved, never copied; moving keeps the text where it is.
struct LoadedQuiz {
  // The file's bytes as read, in file order, less what no question holds where
  // enough of it lay together (bad records, runs of blank lines).
  QuizStorage text;
  QuizIndex questions;  // one place per well-formed question, in file order until shuffled
  // Whether the file's text is valid UTF-8 (plain ASCII is; so is a file that cannot
  // be read), for showing it in the right code page.
  bool textIsUtf8 = true;
};

// Reads `filename` and returns its well-formed questions in file order. Every
// problem met is reported on standard error with a fixed message; loading stops at
// a read error and keeps what was accepted so far. Never throws for bad content. A
// UTF-8 byte order mark at the start is not text. The file is read once: what
// happens to it afterwards does not touch the loaded quiz.
LoadedQuiz loadQuiz(const std::string& filename);

// The question at `position` (below quiz.questions.size()), made from its lines:
// the record the parser read there, field for field.
Question questionAt(const LoadedQuiz& quiz, std::size_t position);

// A loaded question as it stands in its quiz's text, for showing it without a
// copy, however long its lines: views that stay good while the quiz lives.
struct QuestionView {
  std::string_view text;
  std::array<std::string_view, 4> options;  // A to D
  std::string_view answers;  // the answer line after "Correct: "; walk it with nextCorrectAnswer
};

// The question at `position` (below quiz.questions.size()), as views into its lines.
QuestionView questionViewAt(const LoadedQuiz& quiz, std::size_t position);

// Sets `index` to the next correct option (0 for A ... 3 for D) of `answers` from
// `at` on, as questionAt lists them, and moves `at` past it. False after the last.
bool nextCorrectAnswer(std::string_view answers, std::size_t& at, int& index);

// Puts the questions of `quiz` into a random order, seeding rand() from the clock
// (whole seconds) on every call. Only the places move; the text stays as read.
void shuffleQuestions(LoadedQuiz& quiz);

// The same for questions held as records: the same draws give the same order.
void shuffleQuestions(QuestionList& quiz);
