#include <iostream>

#include "question_bank/question_bank.h"
#include "question_bank/quiz_file.h"
#include "question_bank/quiz_parser.h"

namespace {

QuestionList report(ParseResult parsed) {
  for (const Problem& problem : parsed.problems) std::cerr << problemMessage(problem.kind);
  return std::move(parsed.questions);
}

}  // namespace

QuestionList loadQuiz(const std::string& filename, QuizStorage& storage) {
  return report(parseQuizFile(filename, &storage));
}

QuestionList loadQuiz(const std::string& filename) {
  return report(parseQuizFile(filename));
}
