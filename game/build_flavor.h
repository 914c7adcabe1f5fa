// The few ways the debug program differs from the release program. The build
// configuration picks one flavour (Debug defines EXAMORA_DEBUG_BUILD); all other
// code is shared and asks this constant instead of testing the macro itself.
#pragma once

struct BuildFlavor {
  bool fixedMenu;        // count prompt offers 10, 20 or 30 instead of 1 to the loaded count
  bool welcomeLine;      // greet before each game's count prompt
  int bannerRuleLength;  // hyphens in the NEW QUIZ banner's top rule
  bool keyWaitAtExit;    // "Press any key to exit..." and the key wait in every farewell
};

#ifdef EXAMORA_DEBUG_BUILD
inline constexpr BuildFlavor kFlavor{true, false, 59, false};
#else
inline constexpr BuildFlavor kFlavor{false, true, 62, true};
#endif
