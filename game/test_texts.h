// Texts the game tests expect, written out once: the NEW QUIZ banner and the
// count prompt as the player should see them, and a well-formed record to put in
// a quiz file with the options the game then shows.
#pragma once

#include <string>

#include "game/build_flavor.h"

inline std::string expectedBanner() {
  return "\n" + std::string(static_cast<std::size_t>(kFlavor.bannerRuleLength), '-') + "\n" +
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
  if (kFlavor.fixedMenu) return "\nChoose the number of questions for this game (10, 20, or 30): ";
  return "\nChoose the number of questions for this game (1 - " + std::to_string(loaded) + "): ";
}
