// The terminal: text colours, writing the quiz's text, the final key wait, and
// putting everything back as it was however the program ends. Nothing
// outside this module writes escape sequences or touches terminal modes. Each
// platform's side lives in console_posix.cpp or console_windows.cpp; what they
// share is in console.cpp.
#pragma once

#include <string>
#include <string_view>

// Colour attributes in the classic console encoding: bits 0-3 are the text's blue,
// green, red and intensity, bits 4-7 the same for the background.
inline constexpr int kColorRed = 4;
inline constexpr int kColorDarkYellow = 6;
inline constexpr int kColorNormal = 7;
inline constexpr int kColorBrightGreen = 10;
inline constexpr int kColorBrightCyan = 11;
inline constexpr int kColorBrightRed = 12;
inline constexpr int kColorBrightMagenta = 13;

// Registers the restore of the terminal's mode and default colour at exit and on
// SIGINT, SIGTERM, SIGHUP and SIGQUIT (the program then dies by that signal), and
// around a stop: Ctrl-Z puts the terminal back, and continuing takes it again.
// Signals ignored at start stay ignored. On Windows: the console's text attributes
// as they are now come back at exit, and on Ctrl-C, Ctrl-Break and the console
// window being closed. Call once at start.
void installTerminalRestore();

// Text written from now on uses `attribute` (its low 16 bits). Writes an ANSI
// colour sequence when standard output is a terminal, nothing otherwise or when
// colour is turned off (NO_COLOR set and not empty, or TERM=dumb); 7 restores the
// terminal's own colours. On Windows it sets the console's text attribute instead,
// which changes nothing when standard output is not a console; as on a terminal, a
// text colour stands on the background the console had at start, and 7 restores
// the console's own colours. Flushes standard output first so the order holds.
void setColor(int attribute);

// True when the environment asks for no colour: NO_COLOR set to anything but the
// empty string, or TERM=dumb. Each platform's setColor honours it.
bool colorTurnedOffByEnvironment();

// `text` as it should be shown: on a terminal, control bytes other than tab are
// given in caret notation (ESC as ^[); redirected output gets the bytes unchanged.
std::string displayText(std::string_view text);

// How the bytes of the quiz's texts are to be read as characters. A POSIX terminal
// takes the bytes as they are; the Windows console must be given characters.
enum class TextEncoding {
  Utf8,
  SystemCodePage,  // the system's ANSI code page (Windows-1252 in western Europe)
};

// The encoding writeQuizText assumes from now on: set once per loaded file.
void setQuizTextEncoding(TextEncoding encoding);

// Writes a question or option text to standard output as displayText shows it; on
// the Windows console as the characters the author wrote, in the quiz's encoding.
// Output to a file or a pipe gets the bytes as stored. Written in pieces as it goes:
// a text of any length costs no memory of its size.
void writeQuizText(std::string_view text);

// Which standard stream a text goes to.
enum class OutputStream { Output, Error };

// Writes `text`, UTF-8 as the names a program is given are, to standard output or
// error: on the Windows console as the characters it encodes (a text that is not
// UTF-8 goes out as its bytes), anywhere else as its bytes. A failure shows in the
// stream's state, as for any write to it.
void writeUtf8Text(OutputStream stream, std::string_view text);

// True when the program is alone in a console window that closes as soon as it
// ends: on Windows, started from Explorer (a double-click, files dropped on it)
// with its output on that console. False when started from a command prompt or a
// script, with redirected output, and always on POSIX, where a terminal window
// belongs to the shell that started the program.
bool aloneInConsoleWindow();

// Asks the console window the program is alone in (see aloneInConsoleWindow) for a
// yes or a no, read from the console itself, never from standard input: y or n,
// shown as typed, then Enter. True for y. On POSIX, where a program is never alone
// in its window, false at once.
bool answeredYesOnConsole();

// Asks the console window the program is alone in (see aloneInConsoleWindow) to
// choose with one key, read from the console itself, never from standard input:
// one of `keys` (lower-case letters; either case counts), shown as typed with the
// line ended, or Esc, which ends the line and gives 0. Any other key is passed
// over. On POSIX, where a program is never alone in its window, 0 at once.
char chosenKeyOnConsole(std::string_view keys);

// Waits for one key press on the controlling terminal, without echo, leaving
// standard input as it is; not when standard output is not a terminal. On Windows
// the key comes from _getch, which waits for a key on the console, if there is one.
void waitForKeyPress();

// Discards one character of standard input, then waits for one key press on the
// controlling terminal without echo, takes all of its bytes (an arrow key sends
// several) and ends the line. Does not wait when standard output is not a terminal
// (nobody sees the prompt) or when there is no controlling terminal. On Windows
// the key comes from _getch, which waits for a key on the console, if there is one.
void waitForKey();
