// What the bytes of a quiz file are, apart from its grammar: whether its text is
// valid UTF-8, worked out piece by piece as the file is read. The game shows a
// UTF-8 file as UTF-8 and anything else in the system's ANSI code page, and the
// checker warns about the second kind.
#pragma once

#include <cstdint>
#include <string_view>

// The check between pieces: how much of a multi-byte sequence is still due.
struct Utf8Check {
  bool valid = true;              // plain ASCII counts as valid
  std::int64_t firstBadLine = 0;  // the line of the first byte that is not valid UTF-8
  std::uint8_t pending = 0;       // continuation bytes still due
  std::uint8_t lowest = 0x80;     // the range the next one must lie in
  std::uint8_t highest = 0xBF;
};

// Checks the next piece of text, which begins on line `line`. Once the text is
// known not to be UTF-8, costs nothing more.
void checkUtf8(Utf8Check& check, std::string_view piece, std::int64_t line);

// The text has ended, on line `line`: a sequence cut short there makes it invalid.
void finishUtf8(Utf8Check& check, std::int64_t line);
