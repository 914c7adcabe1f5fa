// The pieces of GIFT's syntax that its reader and writer must agree on: the
// escapes, the format markers and the answer weights.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

// The characters of a GIFT question, after escapes. A literal one came from an
// escape ("\{", "\n", ...) and never counts as syntax; a line end that is not
// literal is where one source line ended and the next began.
struct GiftGlyphs {
  std::string chars;                    // escapes resolved
  std::string literal;                  // for each character: 1 when it came from an escape, else 0
  std::vector<std::size_t> lineStarts;  // where each source line's characters begin
  std::vector<std::int64_t> lineNumbers;  // and that line's number
};

// The bytes a text may need a backslash before: GIFT's special characters, and the
// backslash itself where it would start an escape. A text with none of them is
// written as it stands.
inline constexpr ByteSet kMayNeedEscape = byteSet("~=#{}:\\");

// Decodes `text` (one source line) into `chars` and `literal`, which have room for
// text.size() glyphs and whose `literal` bytes are all 0; sets a literal glyph's to
// 1: "\~ \= \# \{ \} \: \\" are the characters themselves, "\n" a literal line
// end; any other backslash stays. Returns the number of glyphs: text.size() less one
// for each escape.
std::size_t decodeGlyphs(std::string_view text, char* chars, char* literal);

// The number of the source line that the character at `index` came from.
std::int64_t lineAt(const GiftGlyphs& glyphs, std::size_t index);

// Adds `text` to `out` with GIFT's special characters escaped, so that it reads
// back as itself. True when it holds no byte that may need an escape, and went
// over as it stands.
bool appendEscapedGift(std::string& out, std::string_view text);

// The length of a format marker ("[html]", "[moodle]", "[plain]", "[markdown]") at
// the start of `text`, else 0.
std::size_t formatMarkerLength(std::string_view text);

// The length of an answer weight ("%50%", "%-33.3%") at the start of `text`,
// else 0. Its value goes to `percent`.
std::size_t weightLength(std::string_view text, double& percent);
