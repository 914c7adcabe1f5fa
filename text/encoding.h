// How a text's bytes are encoded, apart from any grammar: the byte order mark a
// file may begin with, and whether its text is well-formed UTF-8. Every program
// reads these the same way from here. The game shows a UTF-8 file as UTF-8 and
// anything else in the system's ANSI code page, the checker warns about the second
// kind, and the converter and the XML reader refuse or convert what is not UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A UTF-8 byte order mark: at the very start of a file it says how the file is
// encoded and is not part of its text.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class ByteOrderMark { None, Utf8, Utf16Little, Utf16Big };

// The byte order mark at the start of `bytes`, if any: EF BB BF (UTF-8), FF FE
// (UTF-16, little-endian) or FE FF (UTF-16, big-endian).
ByteOrderMark byteOrderMarkOf(std::string_view bytes);

// Whether `mark` is one of UTF-16's, of either byte order.
bool isUtf16(ByteOrderMark mark);

// Whether `bytes` begin with a UTF-16 byte order mark, of either byte order.
bool hasUtf16ByteOrderMark(std::string_view bytes);

// The start of UTF-16 text that begins with a byte order mark (either byte order),
// at most `characters` of it, in ASCII: every character outside ASCII is '?'. For
// looking at what a UTF-16 file begins with (an XML root element) without
// converting it.
std::string asciiOfUtf16Start(std::string_view bytes, std::size_t characters);

// UTF-16 text in UTF-8, and how many of its units were not UTF-16.
struct Utf16Decoded {
  std::string utf8;
  std::size_t bad = 0;
};

// The UTF-16 `units` (after any byte order mark), big-endian or little-endian, in
// UTF-8. A unit that is half a surrogate pair, or an odd byte at the end, is written
// as `replacement` and counted in `bad`.
Utf16Decoded decodeUtf16(std::string_view units, bool bigEndian, std::string_view replacement);

// Appends the UTF-8 form of the character `code` (at most U+10FFFF) to `out`.
void appendUtf8(std::string& out, char32_t code);

// A character of UTF-8 text: its code point and how many bytes it takes.
struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 0;  // 0: the bytes there are not well-formed UTF-8
};

// The character at `at` of `bytes` (at < bytes.size()). Not well-formed, length 0:
// a stray continuation byte, a lead byte without all its continuations (also at the
// end of `bytes`), an overlong form, a UTF-16 surrogate, or past U+10FFFF.
Utf8Character utf8CharacterAt(std::string_view bytes, std::size_t at);

// Whether the bytes at `at` begin a sequence that is not well-formed UTF-8 (as
// utf8CharacterAt tells it).
bool startsBadUtf8(std::string_view bytes, std::size_t at);

// The same check for text that arrives in pieces, as a file read in blocks: how
// much of a multi-byte sequence is still due between pieces.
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
