// The goodbye that every way out of the game ends with, and the end of the program.
#pragma once

enum class FarewellForm {
  Full,   // the goodbye in bright cyan, then back to normal colour
  Plain,  // the goodbye in the colour already in force
};

// Says goodbye in `form`; the release program then shows "Press any key to exit..."
// and waits for a key, the debug program does not. Ends the program with status 0.
[[noreturn]] void farewell(FarewellForm form);
