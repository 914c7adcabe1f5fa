// Question bank: the question record, reading quiz.txt into a list of them,
// and shuffling that list for a game.
#pragma once

#include <string>
#include <vector>

// One multiple-choice question as it stands in the quiz file.
struct Question {
  std::string text;                  // the question line exactly as read
  std::vector<std::string> options;  // four option lines, A to D, exactly as read
  std::vector<int> correctAnswers;   // zero-based option indices, in file order; never empty

  bool operator==(const Question&) const = default;
};

// Reads `filename` and returns its well-formed questions in file order.
// Every problem met is reported on standard error with a fixed message; loading
// stops at a read error and keeps what was accepted so far. Never throws for bad content.
std::vector<Question> loadQuiz(const std::string& filename);

// Puts `quiz` into a random order, seeding rand() from the clock (whole seconds) on
// every call. Records are moved, never copied.
void shuffleQuestions(std::vector<Question>& quiz);
