// The console on Windows: colours are console text attributes, the key wait is the
// runtime's _getch, and the normal colour comes back on every way out.
#include <conio.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string>

#include "console/console.h"
#include "text/text.h"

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

// Which code page the quiz's bytes are in; the game sets it after every load.
TextEncoding quizTextEncoding = TextEncoding::Utf8;

// The length of the longest prefix of `text`, at most `limit` bytes, that ends on
// a whole character of `codePage`.
std::size_t wholeCharacters(std::string_view text, std::size_t limit, UINT codePage) {
  if (limit >= text.size()) return text.size();
  if (codePage == CP_UTF8) {
    std::size_t size = limit;
    while (size > 1 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    return size;
  }
  // In a double-byte code page a lead byte and the one after it are one character.
  std::size_t size = 0;
  while (size < limit) {
    const std::size_t next =
        size + (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[size])) ? 2 : 1);
    if (next > limit) break;
    size = next;
  }
  return size > 0 ? size : 1;
}

// Writes `text` to the console as UTF-16, so that what the author wrote shows
// whatever code page the console itself is set to. Converted in pieces, so a line
// of any length needs no buffer of its size.
void writeToConsole(HANDLE console, std::string_view text, UINT codePage) {
  constexpr std::size_t kPiece = 16 * 1024;
  std::wstring wide;
  while (!text.empty()) {
    const std::size_t size = wholeCharacters(text, kPiece, codePage);
    const int bytes = static_cast<int>(size);
    const int count = MultiByteToWideChar(codePage, 0, text.data(), bytes, nullptr, 0);
    wide.resize(static_cast<std::size_t>(count));
    MultiByteToWideChar(codePage, 0, text.data(), bytes, wide.data(), count);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    text.remove_prefix(size);
  }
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

void setQuizTextEncoding(TextEncoding encoding) {
  quizTextEncoding = encoding;
}

void writeQuizText(std::string_view text) {
  // A file or a pipe gets the bytes exactly as stored.
  if (!outputIsConsole()) {
    std::cout << text;
    return;
  }
  // The console draws characters: what the stream still holds must reach it first.
  std::cout.flush();
  const UINT codePage = quizTextEncoding == TextEncoding::Utf8 ? CP_UTF8 : GetACP();
  writeToConsole(GetStdHandle(STD_OUTPUT_HANDLE), caretNotation(text), codePage);
}

void waitForKey() {
  // Normally this drops the line end that the last answer left behind.
  std::cin.ignore(1);
  std::cout.flush();
  // _getch reads the console itself, not standard input: piped or typed-ahead
  // input must not end the program before the user has read the screen.
  _getch();
}
