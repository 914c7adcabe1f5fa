#include <iostream>

#include "question_bank/question_bank.h"
#include "question_bank/quiz_parser.h"

std::vector<Question> loadQuiz(const std::string& filename) {
  ParseResult parsed = parseQuizFile(filename);
  for (const Problem& problem : parsed.problems) std::cerr << problemMessage(problem.kind);
  return std::move(parsed.questions);
}
