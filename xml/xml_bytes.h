// What the XML reader checks of a document's raw bytes itself, on both sides of the
// seam: whether bytes are UTF-16 or UTF-8, and where a byte is. Byte order marks
// and well-formed UTF-8 are the ones every program reads (text/encoding.h).
#pragma once

#include "text/encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Whether `bytes` are UTF-16: by their mark, or by a first "<" with a zero byte
// beside it (UTF-16 without a mark).
bool looksUtf16(std::string_view bytes);

// The first byte of UTF-8 `bytes` that no XML document can hold: one that is not
// UTF-8 (`badEncoding` set), or a control character other than tab, LF and CR, or
// U+FFFE or U+FFFF. bytes.size() when there is none.
struct ForbiddenByte {
  std::size_t offset = 0;
  bool badEncoding = false;
};
ForbiddenByte firstForbiddenUtf8(std::string_view bytes);

// The line (from 1) that the byte at `offset` of UTF-8 `bytes` is on. LF, CR LF and
// a lone CR each end a line, as XML reads them.
std::int64_t lineAt(std::string_view bytes, std::size_t offset);

// Where UTF-8 `bytes` end: their last line, and how many characters it holds.
struct TextEnd {
  std::int64_t line = 1;
  std::int64_t characters = 0;
};
TextEnd endOf(std::string_view bytes);

// UTF-16 `bytes` (after their byte order mark, if any; big-endian by the mark or by
// a first "\0<") in UTF-8, without a mark. A unit that is half a surrogate pair, or
// an odd last byte, becomes the byte 0xFF, which no UTF-8 holds, so that a reader
// that checks the UTF-8 finds it on its line.
std::string utf8OfUtf16(std::string_view bytes);
