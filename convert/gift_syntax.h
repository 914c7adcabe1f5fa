// The pieces of GIFT's syntax that its reader and writer must agree on: the
// escapes, the format markers and the answer weights.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__) && !defined(EXAMORA_PORTABLE_LINE_SCAN)
#include <emmintrin.h>
#endif

// The characters of a GIFT question, after escapes. A literal one came from an
// escape ("\{", "\n", ...) and never counts as syntax; a line end that is not
// literal is where one source line ended and the next began.
struct GiftGlyphs {
  std::string chars;                    // escapes resolved
  std::string literal;                  // for each character: 1 when it came from an escape, else 0
  std::vector<std::size_t> lineStarts;  // where each source line's characters begin
  std::vector<std::int64_t> lineNumbers;  // and that line's number
};

// Decodes `text` (one source line) into `chars` and `literal`, which have room for
// text.size() glyphs and whose `literal` bytes are all 0; sets a literal glyph's to
// 1. Returns the number of glyphs: text.size() less one for each escape.
std::size_t decodeGlyphs(std::string_view text, char* chars, char* literal);

// Decodes `text` (one source line) onto `glyphs`: "\~ \= \# \{ \} \: \\" are the
// characters themselves, "\n" a literal line end; any other backslash stays.
void appendGlyphs(std::string_view text, GiftGlyphs& glyphs);

// The number of the source line that the character at `index` came from.
std::int64_t lineAt(const GiftGlyphs& glyphs, std::size_t index);

// One character of a GIFT question, after escapes, with its source line.
struct Glyph {
  char c;
  bool literal;
  std::int64_t line;
};

// appendGlyphs, one character at a time.
void appendGlyphs(std::string_view text, std::int64_t line, std::vector<Glyph>& glyphs);

// `text` with GIFT's special characters escaped, so that it reads back as itself.
std::string escapeGift(std::string_view text);

// Adds `text` to `out` as escapeGift gives it.
void appendEscapedGift(std::string& out, std::string_view text);

// The length of a format marker ("[html]", "[moodle]", "[plain]", "[markdown]") at
// the start of `text`, else 0.
std::size_t formatMarkerLength(std::string_view text);

// The length of an answer weight ("%50%", "%-33.3%") at the start of `text`,
// else 0. Its value goes to `percent`.
std::size_t weightLength(std::string_view text, double& percent);

// The index of the first byte of `text` at `pos` or after it that is one of `set`,
// else text.size(). A question's texts are scanned for a few syntax bytes many
// times over: with SSE2 (always there on x86-64) sixteen bytes are compared with
// every byte of the set at once, the last few among the text's last sixteen (or a
// copy of a shorter text), the bytes outside the range left out; elsewhere, or with
// EXAMORA_PORTABLE_LINE_SCAN, a byte at a time.
template <std::size_t N>
[[gnu::always_inline]] inline std::size_t findAnyOf(std::string_view text, std::size_t pos,
                                                    const char (&set)[N]) {
  static_assert(N >= 2, "the set holds at least one byte");
  constexpr std::size_t kCount = N - 1;  // without the literal's terminating zero
  if (pos >= text.size()) return text.size();
#if defined(__SSE2__) && !defined(EXAMORA_PORTABLE_LINE_SCAN)
  __m128i wanted[kCount];
  for (std::size_t i = 0; i < kCount; ++i) wanted[i] = _mm_set1_epi8(set[i]);
  const auto hits = [&](const char* bytes) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    __m128i hit = _mm_cmpeq_epi8(chunk, wanted[0]);
    for (std::size_t i = 1; i < kCount; ++i)
      hit = _mm_or_si128(hit, _mm_cmpeq_epi8(chunk, wanted[i]));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  };
  for (; pos + 16 <= text.size(); pos += 16) {
    if (const unsigned bits = hits(text.data() + pos); bits != 0) {
      return pos + static_cast<std::size_t>(std::countr_zero(bits));
    }
  }
  if (pos == text.size()) return pos;
  unsigned bits = 0;
  if (text.size() >= 16) {  // the last sixteen bytes, less those before `pos`
    bits = hits(text.data() + text.size() - 16) >> (16 - (text.size() - pos));
  } else {
    char last[16] = {};
    std::memcpy(last, text.data() + pos, text.size() - pos);
    bits = hits(last) & ((1u << (text.size() - pos)) - 1);
  }
  return bits == 0 ? text.size() : pos + static_cast<std::size_t>(std::countr_zero(bits));
#else
  for (; pos < text.size(); ++pos) {
    for (std::size_t i = 0; i < kCount; ++i) {
      if (text[pos] == set[i]) return pos;
    }
  }
  return pos;
#endif
}
