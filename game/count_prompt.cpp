/*
 * Asks for a number of questions until one fits the build flavour's rule, and returns it. One
 * check decides both whether the loop ends and whether the error is shown. The prompt and error
 * texts spell out that same rule for each flavour, so a change to the accepted counts must be made
 * in all three helpers.
 */
#include <iostream>
#include <string>

#include "console/console.h"
#include "game/build_flavor.h"
#include "game/farewell.h"
#include "game/game.h"
#include "game/input.h"

namespace {

bool isAcceptable(int count, int max) {
  if (kFlavor.fixedMenu) return count == 10 || count == 20 || count == 30;
  return count >= 1 && count <= max;
}

void printPrompt(int max) {
  std::cout << "\nChoose the number of questions for this game ";
  if (kFlavor.fixedMenu) {
    std::cout << "(10, 20, or 30): ";
  } else {
    std::cout << "(1 - " << max << "): ";
  }
}

void printInvalidSelection(int max) {
  if (kFlavor.fixedMenu) {
    std::cout << "Invalid selection! Please choose 10, 20, or 30 questions.\n";
  } else {
    std::cout << "Invalid selection! Please choose a number between 1 and " << max << ".\n";
  }
}

}  // namespace

int chooseQuestionCount(int max) {
  // Zero fails both forms of the check, so the prompt is shown at least once.
  int numQuestions = 0;
  while (!isAcceptable(numQuestions, max)) {
    setColor(kColorBrightCyan);
    printPrompt(max);
    setColor(kColorNormal);
    const CountReading reading = readCount();
    // Anything but a number becomes 0, so a word other than the quit command gets the error and
    // another prompt.
    numQuestions = reading.status == CountStatus::Number ? reading.value : 0;
    if (reading.status == CountStatus::EndOfInput) leaveAtEndOfInput();
    if (reading.status == CountStatus::NotANumber) {
      // Not a number: the word is either the quit command or dropped.
      std::string input;
      if (!readToken(input)) leaveAtEndOfInput();
      if (input == "q" || input == "Q") farewell(FarewellForm::Full);
    }
    setColor(kColorNormal);
    if (!isAcceptable(numQuestions, max)) {
      // Left red on purpose: the next prompt sets its own colour.
      setColor(kColorRed);
      printInvalidSelection(max);
    }
  }
  return numQuestions;
}
