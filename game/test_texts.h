// Texts the game tests expect, written out once: the NEW QUIZ banner as the
// player should see it, and a well-formed record to put in a quiz file.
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
