// Texts the game tests expect, written out once as the player sees them: the NEW
// QUIZ banner and the count prompt of each program, and a well-formed record to put in
// a quiz file with the options the game then shows.
#pragma once

#include <string>

#include "testing/test_support.h"

// Every expected text below is spelled out for each program: the debug program has
// the fixed count menu, no welcome line, no key wait and a shorter banner rule.
// Which one is under test, CTest says at run time (programIsDebugBuild).

// The NEW QUIZ banner. Its top rule is 62 hyphens in the release program, as wide
// as the picture, and 59 in the debug program.
inline std::string expectedBanner() {
  const std::string rule =
      programIsDebugBuild() ? "\n-----------------------------------------------------------\n"
                            : "\n--------------------------------------------------------------\n";
  return rule +
         "|                         ___                                |\n"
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

// A record whose options are the text followed by " A" to " D".
inline std::string quizRecord(const std::string& text, const std::string& answerLine) {
  return text + "\n" + text + " A\n" + text + " B\n" + text + " C\n" + text + " D\n" + answerLine +
         "\n";
}

// The options askQuestion shows for a record made by quizRecord.
inline std::string quizRecordOptions(const std::string& text) {
  return "A) " + text + " A\nB) " + text + " B\nC) " + text + " C\nD) " + text + " D\n";
}

// The count prompt with `loaded` questions in the file.
inline std::string countPrompt(int loaded) {
  if (programIsDebugBuild())
    return "\nChoose the number of questions for this game (10, 20, or 30): ";
  return "\nChoose the number of questions for this game (1 - " + std::to_string(loaded) + "): ";
}
