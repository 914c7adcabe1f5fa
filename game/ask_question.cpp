/*
 * Plays one question: prints it with lettered options, reads an answer, and shows whether it was
 * right. The two counters belong to the caller and go up only once a valid letter has come back.
 * Quitting or running out of input ends the program from inside the read loop, so the final score
 * leaves out the question on screen.
 */
#include <cctype>
#include <iostream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "game/farewell.h"
#include "game/game.h"
#include "game/input.h"

namespace {

char letterOf(std::size_t index) {
  return static_cast<char>('A' + index);
}

// Shows the score so far (the question on screen does not count) and ends the program.
[[noreturn]] void quitGame(int correctCount, int totalAnswered) {
  // With nothing answered there is no percentage, and the division below would be by zero.
  if (totalAnswered <= 0) {
    std::cout << "No questions were answered correctly.\n";
  } else {
    // The cast comes before the division, which would otherwise drop the fraction: 1 of 2 gives
    // 50, not 0.
    const double score = static_cast<double>(correctCount) / totalAnswered * 100;
    setColor(kColorDarkYellow);
    std::cout << "You answered " << correctCount << " out of " << totalAnswered
              << " questions correctly.\n";
    std::cout << "Your score is: " << score << "%.\n";
    setColor(kColorNormal);
  }
  farewell(FarewellForm::Full);
}

void printInvalid(const char* message) {
  setColor(kColorRed);
  std::cout << message;
  setColor(kColorNormal);
}

// Reads answers until one is a letter A-D and returns its index.
int readAnswer(int correctCount, int totalAnswered) {
  for (;;) {
    std::cout << "\nYour answer (press 'q' to quit): ";
    std::string input;
    if (!readToken(input)) {
      std::cout << "\n";
      quitGame(correctCount, totalAnswered);
    }
    if (input == "q" || input == "Q") quitGame(correctCount, totalAnswered);
    if (input.size() != 1) {
      printInvalid("Invalid input! Please only select a single option (A - D)\n");
      continue;
    }
    // toupper needs a value that fits unsigned char, and a plain char may be negative for bytes
    // above 0x7F. For 'c' this gives 'C', so index 2 is returned.
    const int letter = std::toupper(static_cast<unsigned char>(input[0]));
    if (letter >= 'A' && letter <= 'D') return letter - 'A';
    printInvalid("Invalid answer. Please enter A, B, C, or D.\n");
  }
}

// Whether `answerIndex` is among the correct answers.
bool isCorrectAnswer(std::string_view answers, int answerIndex) {
  // `at` carries the position from one call to the next, so each walk starts its own at 0.
  // Matching one right answer is enough: with A and C right, index 2 passes.
  std::size_t at = 0;
  for (int index = 0; nextCorrectAnswer(answers, at, index);) {
    if (index == answerIndex) return true;
  }
  return false;
}

}  // namespace

void askQuestion(const QuestionView& q, int number, int& correctCount, int& totalAnswered) {
  setColor(kColorBrightMagenta);
  std::cout << "\nQuestion " << number << ": ";
  writeQuizText(q.text);
  std::cout << "\n\n";
  setColor(kColorNormal);
  for (std::size_t i = 0; i < q.options.size(); ++i) {
    std::cout << letterOf(i) << ") ";
    writeQuizText(q.options[i]);
    std::cout << "\n";
  }

  const int answerIndex = readAnswer(correctCount, totalAnswered);
  ++totalAnswered;
  if (isCorrectAnswer(q.answers, answerIndex)) {
    setColor(kColorBrightGreen);
    std::cout << "Correct!\n";
    setColor(kColorNormal);
    ++correctCount;
  } else {
    setColor(kColorBrightRed);
    std::cout << "Incorrect! The correct answer was option(s): ";
    std::size_t at = 0;
    for (int index = 0; nextCorrectAnswer(q.answers, at, index);) {
      std::cout << letterOf(static_cast<std::size_t>(index)) << " ";
    }
    std::cout << "\n";
    setColor(kColorNormal);
  }
}
