#include <algorithm>
#include <climits>
#include <iostream>
#include <new>
#include <string>

#include "console/console.h"
#include "game/build_flavor.h"
#include "game/farewell.h"
#include "game/game.h"
#include "game/input.h"

namespace {

void printBanner() {
  std::cout << "\n" << std::string(static_cast<std::size_t>(kFlavor.bannerRuleLength), '-') << "\n";
  std::cout << "|                         ___                                |\n"
               "|                 |\\  | |     \\    /\\    /                   |\n"
               "|                 | \\ | |---   \\  /  \\  /                    |\n"
               "|                 |  \\| |___    \\/    \\/                     |\n"
               "|                                                            |\n"
               "|                 ____         _____ ____                    |\n"
               "|                |    | |    |   |      /                    |\n"
               "|                |    | |    |   |     /                     |\n"
               "|                |___\\| |____| __|__  /___                   |\n"
               "|                                                            |\n"
               " ------------------------------------------------------------ \n";
}

void printSummary(int correctCount, int totalAnswered) {
  const double score =
      totalAnswered > 0 ? static_cast<double>(correctCount) / totalAnswered * 100 : 0;
  setColor(kColorDarkYellow);
  std::cout << "\nYou answered " << correctCount << " out of " << totalAnswered
            << " questions correctly.\n";
  std::cout << "Your score is: " << score << "%\n";
  setColor(kColorNormal);
}

char readReplayAnswer() {
  char playAgain = 0;
  if (!readChar(playAgain)) leaveAtEndOfInput();
  return playAgain;
}

bool isYesOrNo(char c) {
  return c == 'y' || c == 'Y' || c == 'n' || c == 'N';
}

}  // namespace

int playGames() {
  for (;;) {
    LoadedQuiz quiz = loadQuiz("quiz.txt");  // this game's text and where its questions stand
    setQuizTextEncoding(quiz.textIsUtf8 ? TextEncoding::Utf8 : TextEncoding::SystemCodePage);
    if (quiz.questions.empty()) {
      setColor(kColorRed);
      std::cerr << "Quiz file is empty or not loaded properly!\n";
      // Started from Explorer, the window would close before the message could be
      // read; every other way out already waits for a key.
      if (kFlavor.keyWaitAtExit && aloneInConsoleWindow()) {
        setColor(kColorNormal);
        std::cout << "\nPress any key to close this window.";
        waitForKeyPress();
      }
      return 1;
    }
    if (kFlavor.welcomeLine) {
      // No colour reset: the count prompt sets its own colour straight away.
      setColor(kColorDarkYellow);
      std::cout << "Welcome to the Examora Practice Quiz!!";
    }
    const int loaded = static_cast<int>(std::min<std::size_t>(quiz.questions.size(), INT_MAX));
    int numQuestions = chooseQuestionCount(loaded);
    shuffleQuestions(quiz);
    int correctCount = 0;
    int totalAnswered = 0;
    numQuestions = std::min(numQuestions, loaded);  // the debug menu may offer more than loaded
    for (int i = 0; i < numQuestions; ++i) {
      askQuestion(questionViewAt(quiz, static_cast<std::size_t>(i)), i + 1, correctCount,
                  totalAnswered);
    }
    printSummary(correctCount, totalAnswered);

    setColor(kColorBrightCyan);
    std::cout << "\nWould you like to take another quiz? (y/n): ";
    setColor(kColorNormal);
    char playAgain = readReplayAnswer();
    if (playAgain == 'q' || playAgain == 'Q') farewell(FarewellForm::Plain);
    while (!isYesOrNo(playAgain)) {
      setColor(kColorRed);
      std::cout << "Invalid input! Please enter 'y' for yes or 'n' for no: ";
      setColor(kColorNormal);
      playAgain = readReplayAnswer();
    }
    if (playAgain == 'n' || playAgain == 'N') farewell(FarewellForm::Full);
    setColor(kColorDarkYellow);
    printBanner();
    setColor(kColorNormal);
  }
}

int playUnlessMemoryRunsOut(int (*play)()) {
  try {
    return play();
  } catch (const std::bad_alloc&) {
    // Left to escape, it would abort the program, which runs no exit handler and so
    // leaves the terminal in the game's colour. The loader copes with a file larger
    // than memory on its own; whatever else runs out, the game cannot go on.
    setColor(kColorNormal);
    std::cerr << "Error: Not enough memory to go on with the quiz.\n";
    return 1;
  }
}
