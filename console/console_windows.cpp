// The console on Windows: colours are console text attributes, the key wait is the
// runtime's _getch, and the normal colour comes back on every way out.
#include <conio.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <iostream>

#include "console/console.h"

namespace {

// A colour other than 7 is in force. The control handler reads it on a thread of
// its own, hence the atomic.
std::atomic<bool> colorChanged{false};

// Fetched anew every time: the handle can change under the program (a console
// detached or reattached), and when standard output is not a console the call just
// fails, which leaves redirected output free of colour.
void setAttribute(int attribute) {
  SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), static_cast<WORD>(attribute & 0xFFFF));
}

void restoreColor() {
  if (colorChanged.exchange(false)) setAttribute(kColorNormal);
}

void restoreAtExit() {
  std::cout.flush();
  restoreColor();
}

// Ctrl-C, Ctrl-Break and closing the window: put the colour back, then let the
// default handler end the process as it always does.
BOOL WINAPI restoreOnControl(DWORD) {
  restoreColor();
  return FALSE;
}

bool outputIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace

void installTerminalRestore() {
  std::atexit(restoreAtExit);
  SetConsoleCtrlHandler(restoreOnControl, TRUE);
}

void setColor(int attribute) {
  if (colorTurnedOffByEnvironment()) return;
  // The attribute applies from the next character the console draws, so whatever
  // the stream still holds must reach the console first.
  std::cout.flush();
  setAttribute(attribute);
  colorChanged = (attribute & 0xFFFF) != kColorNormal;
}

std::string displayText(std::string_view text) {
  // Windows Terminal interprets escape sequences as well, so a quiz file must not
  // be able to clear or recolour the user's screen.
  if (!outputIsConsole()) return std::string(text);
  return caretNotation(text);
}

void waitForKey() {
  // Normally this drops the line end that the last answer left behind.
  std::cin.ignore(1);
  std::cout.flush();
  // _getch reads the console itself, not standard input: piped or typed-ahead
  // input must not end the program before the user has read the screen.
  _getch();
}
