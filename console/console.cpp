#include "console/console.h"

#include <cstdlib>
#include <iostream>

bool colorTurnedOffByEnvironment() {
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && noColor[0] != '\0') return true;
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string_view(term) == "dumb";
}

void farewell(FarewellForm form, bool keyWait) {
  if (form == FarewellForm::Full) setColor(kColorBrightCyan);
  std::cout << "\nThank you for playing! Goodbye!\n";
  if (form == FarewellForm::Full) setColor(kColorNormal);
  if (keyWait) {
    std::cout << "\nPress any key to exit...";
    waitForKey();
  }
  std::cout.flush();
  std::exit(0);
}
