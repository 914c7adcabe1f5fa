// Texts the game tests expect, written out once as the player sees them: the NEW
// QUIZ banner, the count prompt and the welcome line of each program, its colours, and a
// well-formed record to put in a quiz file with the options the game then shows.
#pragma once

#include <string>

#include "testing/quiz_records.h"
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

// The welcome line, in `color` (the escape or console attribute it is shown in);
// the debug program has none.
inline std::string welcome(const std::string& color = "") {
  return programIsDebugBuild() ? "" : color + "Welcome to the Examora Practice Quiz!!";
}

// The answer for "play every question": the count loaded, or in the debug program
// its largest menu entry.
inline std::string all(int loaded) {
  return programIsDebugBuild() ? "30\n" : std::to_string(loaded) + "\n";
}

inline const std::string kReplay = "\nWould you like to take another quiz? (y/n): ";
inline const std::string kPressAnyKey = "\nPress any key to exit...";

// The colours the game sets on a terminal, and back to normal.
inline const std::string kYellow = "\x1b[0;33m";
inline const std::string kCyan = "\x1b[0;96m";
inline const std::string kNormal = "\x1b[0m";
inline const std::string kMagenta = "\x1b[0;95m";
inline const std::string kGreen = "\x1b[0;92m";
inline const std::string kBrightRed = "\x1b[0;91m";
inline const std::string kRed = "\x1b[0;31m";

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
