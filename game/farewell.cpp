/*
 * Prints the goodbye, waits for a key if the build flavour says so, and ends the process.
 */
#include "game/farewell.h"

#include <cstdlib>
#include <iostream>

#include "console/console.h"
#include "game/build_flavor.h"

void farewell(FarewellForm form) {
  if (form == FarewellForm::Full) setColor(kColorBrightCyan);
  std::cout << "\nThank you for playing! Goodbye!\n";
  if (form == FarewellForm::Full) setColor(kColorNormal);
  if (kFlavor.keyWaitAtExit) {
    std::cout << "\nPress any key to exit...";
    waitForKey();
  }
  std::cout.flush();
  // Callers' local objects are not destroyed by this.
  std::exit(0);
}
