// The console on Windows: colours are console text attributes, the key wait is the
// runtime's _getch, and the console's own colours come back on every way out.
#include <conio.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "console/console.h"
#include "text/text.h"

namespace {

// The attributes the console had when the program started (a console set with
// `color 1F`, a PowerShell window): what every way out puts back.
std::atomic<WORD> startAttributes{kColorNormal};

// The console's attributes may differ from startAttributes. Raised before the
// change and lowered only once it is undone, like the POSIX side's flag, so the
// control handler, which runs on a thread of its own, never misses a change.
std::atomic<bool> colorChanged{false};

// Fetched anew every time: the handle can change under the program (a console
// detached or reattached), and when standard output is not a console the call just
// fails, which leaves redirected output free of colour.
void setAttribute(WORD attribute) {
  SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), attribute);
}

void restoreColor() {
  if (colorChanged.exchange(false)) setAttribute(startAttributes);
}

void restoreAtExit() {
  std::cout.flush();
  restoreColor();
}

// Ctrl-C, Ctrl-Break and closing the window: put the colours back, then let the
// default handler end the process as it always does.
BOOL WINAPI restoreOnControl(DWORD) {
  restoreColor();
  return FALSE;
}

// What the console draws for `attribute`, as a POSIX terminal draws the same
// colour: a text colour alone stands on the background the console had at start
// (a `color 1F` window stays blue), and 7, the normal colour, is the console's own
// colours. An attribute with a background or other bits of its own is taken as it is.
WORD shownAttribute(int attribute) {
  const auto wanted = static_cast<WORD>(attribute & 0xFFFF);
  if ((wanted & 0xFFF0) != 0) return wanted;
  const WORD start = startAttributes;
  if (wanted == kColorNormal) return start;
  return static_cast<WORD>((start & 0xFFF0) | wanted);
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool outputIsConsole() {
  return isConsole(GetStdHandle(STD_OUTPUT_HANDLE));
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

// Texts go to the console this many bytes at a time, so that one of any length
// needs no buffer of its size.
constexpr std::size_t kPiece = 16 * 1024;

// Writes all of `wide`, continuing after a partial write. False when the console
// takes nothing more.
bool writeCharacters(HANDLE console, std::wstring_view wide) {
  while (!wide.empty()) {
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    wide.remove_prefix(std::min<std::size_t>(written, wide.size()));
  }
  return true;
}

// Writes all of `bytes` as they are (the console reads them in its own code page).
bool writeBytes(HANDLE console, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(console, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    bytes.remove_prefix(std::min<std::size_t>(written, bytes.size()));
  }
  return true;
}

// Writes `text` to the console as UTF-16, so that what the author wrote shows
// whatever code page the console itself is set to. Converted in pieces; a piece
// that does not convert (with `flags`) goes out as its bytes rather than not at
// all. False when the console refuses the text.
bool writeToConsole(HANDLE console, std::string_view text, UINT codePage, DWORD flags) {
  std::wstring wide;
  while (!text.empty()) {
    const std::size_t size = wholeCharacters(text, kPiece, codePage);
    const std::string_view piece = text.substr(0, size);
    const int bytes = static_cast<int>(size);
    const int count = MultiByteToWideChar(codePage, flags, piece.data(), bytes, nullptr, 0);
    wide.resize(static_cast<std::size_t>(std::max(count, 0)));
    const bool converted = count > 0 && MultiByteToWideChar(codePage, flags, piece.data(), bytes,
                                                            wide.data(), count) == count;
    if (!(converted ? writeCharacters(console, wide) : writeBytes(console, piece))) return false;
    text.remove_prefix(size);
  }
  return true;
}

}  // namespace

void installTerminalRestore() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    startAttributes = info.wAttributes;
  }
  std::atexit(restoreAtExit);
  SetConsoleCtrlHandler(restoreOnControl, TRUE);
}

void setColor(int attribute) {
  if (colorTurnedOffByEnvironment()) return;
  // The attribute applies from the next character the console draws, so whatever
  // the stream still holds must reach the console first.
  std::cout.flush();
  const WORD wanted = shownAttribute(attribute);
  if (wanted == startAttributes) {
    setAttribute(wanted);
    colorChanged = false;
  } else {
    colorChanged = true;
    setAttribute(wanted);
  }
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
  const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  // A piece of whole characters at a time in caret notation, which only ever
  // replaces a control byte, never a byte of a longer character.
  char shown[2 * kPiece];
  while (!text.empty()) {
    const std::size_t size = wholeCharacters(text, kPiece, codePage);
    std::size_t used = 0;
    forEachCaretPiece(text.substr(0, size), [&](std::string_view piece) {
      std::memcpy(shown + used, piece.data(), piece.size());
      used += piece.size();
    });
    if (!writeToConsole(console, std::string_view(shown, used), codePage, 0)) {
      std::cout.setstate(std::ios::badbit);
      return;
    }
    text.remove_prefix(size);
  }
}

void writeUtf8Text(OutputStream which, std::string_view text) {
  std::ostream& stream = which == OutputStream::Output ? std::cout : std::cerr;
  const HANDLE handle =
      GetStdHandle(which == OutputStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (!isConsole(handle)) {
    stream << text;
    return;
  }
  std::cout.flush();
  stream.flush();
  // Invalid UTF-8 (a quiz's own bytes quoted in a message) is not turned into
  // replacement characters: it goes out as it did before names came as UTF-8.
  if (!writeToConsole(handle, text, CP_UTF8, MB_ERR_INVALID_CHARS)) {
    stream.setstate(std::ios::badbit);
  }
}

bool aloneInConsoleWindow() {
  // Explorer gives the program a console of its own; a command prompt, a script or
  // a parent program shares theirs, which counts them too. No console: 0.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1 && outputIsConsole();
}

bool answeredYesOnConsole() {
  std::cout.flush();
  // Keys from the console itself, as for the key wait; the answer counts once Enter
  // confirms it, so that the Enter typed after it cannot end the key wait that follows.
  char answer = 0;
  for (;;) {
    const int key = _getch();
    if (key == 0 || key == 0xE0) {
      _getch();  // a function or arrow key comes as two codes
    } else if (key == '\r' && answer != 0) {
      break;
    } else if (key == '\b' && answer != 0) {
      std::cout << "\b \b" << std::flush;
      answer = 0;
    } else if (key == 'y' || key == 'Y' || key == 'n' || key == 'N') {
      if (answer != 0) std::cout << '\b';
      answer = static_cast<char>(key);
      std::cout << answer << std::flush;
    }
  }
  std::cout << "\n";
  return answer == 'y' || answer == 'Y';
}

char chosenKeyOnConsole(std::string_view keys) {
  std::cout.flush();
  constexpr int kEscape = 27;
  for (;;) {
    const int key = _getch();
    if (key == 0 || key == 0xE0) {
      _getch();  // a function or arrow key comes as two codes
      continue;
    }
    // No console to read from any more: as if nothing were chosen.
    if (key == kEscape || key < 0 || key == 0xFFFF) break;
    const char letter = static_cast<char>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key);
    if (key > 0 && key < 0x80 && keys.find(letter) != std::string_view::npos) {
      std::cout << letter << "\n" << std::flush;
      return letter;
    }
  }
  std::cout << "\n" << std::flush;
  return 0;
}

void waitForKeyPress() {
  std::cout.flush();
  // _getch reads the console itself, not standard input: piped or typed-ahead
  // input must not end the program before the user has read the screen.
  _getch();
}

void waitForKey() {
  // Normally this drops the line end that the last answer left behind.
  std::cin.ignore(1);
  waitForKeyPress();
}
