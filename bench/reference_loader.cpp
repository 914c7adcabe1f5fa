// The obvious loader, kept only as the benchmarks' yardstick: std::getline on an
// ifstream, a string stream per answer line, each record copied into the list, and
// the list then written out as the text a loaded quiz holds.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "question_bank/question_bank.h"

namespace {

std::string trimBlanks(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

QuestionList readQuestions(const std::string& filename) {
  QuestionList quiz;
  std::ifstream file(filename);
  if (!file.is_open()) {
    std::cerr << "Error opening file!\n";
    return quiz;
  }
  while (!file.eof()) {
    Question q;
    std::getline(file, q.text);
    for (int i = 0; i < 4; ++i) {
      std::pmr::string option;
      if (!std::getline(file, option)) {
        std::cerr << "Error reading options from file.\n";
        return quiz;
      }
      q.options.push_back(option);
    }
    std::pmr::string answerLine;
    if (!std::getline(file, answerLine)) {
      std::cerr << "Error reading correct answer line from file.\n";
      return quiz;
    }
    if (answerLine.substr(0, 9) != "Correct: ") {
      std::cerr << "Error: Incorrect format for the correct answer line.\n";
      continue;
    }
    std::stringstream answers(std::string(answerLine.substr(9)));
    std::string field;
    while (std::getline(answers, field, ',')) {
      field = trimBlanks(field);
      if (field.size() == 1 && std::toupper(static_cast<unsigned char>(field[0])) >= 'A' &&
          std::toupper(static_cast<unsigned char>(field[0])) <= 'D') {
        q.correctAnswers.push_back(std::toupper(static_cast<unsigned char>(field[0])) - 'A');
      } else {
        std::cerr << "Error: Invalid answer format. Expecting A-D.\n";
        break;
      }
    }
    if (q.correctAnswers.empty()) {
      std::cerr << "Error: No valid correct answers found.\n";
      continue;
    }
    quiz.push_back(q);
    std::pmr::string separator;
    std::getline(file, separator);
  }
  return quiz;
}

// Writes `quiz` out one record after another, as the game's questions stand in a
// loaded quiz. It does not look at the encoding, and calls every file UTF-8.
LoadedQuiz layOut(const QuestionList& quiz) {
  std::string text;
  LoadedQuiz loaded;
  for (const Question& q : quiz) {
    loaded.questions.push_back(text.size());
    text.append(q.text).append("\n");
    for (const auto& option : q.options) text.append(option).append("\n");
    text.append("Correct: ");
    for (const int answer : q.correctAnswers)
      text.append(1, static_cast<char>('A' + answer)) += ',';
    text.append("\n\n");
  }
  if (!growQuizStorage(loaded.text, text.size() + 1)) {
    std::cerr << "Error: Not enough memory to load the quiz file.\n";
    return {};
  }
  std::memcpy(loaded.text.block.get(), text.data(), text.size());
  loaded.text.size = text.size();
  return loaded;
}

}  // namespace

LoadedQuiz loadQuiz(const std::string& filename) {
  return layOut(readQuestions(filename));
}
