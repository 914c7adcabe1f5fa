// Texts the game tests expect, written out once: the NEW QUIZ banner and the
// count prompt as the player should see them, and a well-formed record to put in
// a quiz file with the options the game then shows; and how the program under
// test differs by build.
#pragma once

#include <string>

#include "testing/test_support.h"

// How the program under test differs by build, written out here rather than taken
// from game/build_flavor.h: a wrong constant there then shows as a failing test.
struct ExpectedFlavor {
  bool fixedMenu;        // count prompt offers 10, 20 or 30
  bool welcomeLine;      // welcome line before each game's count prompt
  int bannerRuleLength;  // hyphens in the NEW QUIZ banner's top rule
  bool keyWaitAtExit;    // "Press any key to exit..." and the key wait in every farewell
};

// The flavour of the game under test, as CTest names it (programIsDebugBuild).
inline const ExpectedFlavor& expectedFlavor() {
  static const ExpectedFlavor release{false, true, 62, true};
  static const ExpectedFlavor debug{true, false, 59, false};
  return programIsDebugBuild() ? debug : release;
}

inline std::string expectedBanner() {
  std::string banner = "\n";
  banner.append(static_cast<std::size_t>(expectedFlavor().bannerRuleLength), '-');
  return banner + "\n" +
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
  if (expectedFlavor().fixedMenu)
    return "\nChoose the number of questions for this game (10, 20, or 30): ";
  return "\nChoose the number of questions for this game (1 - " + std::to_string(loaded) + "): ";
}
