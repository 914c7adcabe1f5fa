// Small text helpers that every program shares: the byte that marks a file's end,
// blanks, cutting text into lines, and the words of messages. Written once here so
// that the game, the checker and the converter read and say things alike.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__) && !defined(EXAMORA_PORTABLE_LINE_SCAN)
#include <emmintrin.h>
#endif

// Ctrl-Z (0x1A): old DOS editors end a file with it, and Windows text mode stops
// reading there, so nothing after it is text.
inline constexpr char kEndOfText = '\x1a';

// True for an empty text or one of spaces and tabs only.
bool isBlank(std::string_view text);

// `text` without the spaces and tabs at its ends.
std::string_view trimBlanks(std::string_view text);

// Whether `text` begins with `prefix`, which is given in capitals; ASCII letters
// in `text` count in either case ("answer:" begins with "ANSWER:").
bool startsCaseless(std::string_view text, std::string_view prefix);

// `count` and `word`, with an s unless the count is 1: "1 error", "0 warnings".
std::string plural(std::int64_t count, std::string_view word);

// `text` in double quotes, as a message shows a field of the file.
std::string quoted(std::string_view text);

// `text` with every control byte other than tab in caret notation (ESC as ^[, DEL
// as ^?), so that a file's bytes cannot move the cursor or recolour a terminal.
std::string caretNotation(std::string_view text);

// Whether caret notation shows `c` as two characters: a control byte other than tab.
inline bool isShownInCaretNotation(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// Hands `onPiece` the caret notation of `text` in order, a piece at a time: each run
// of bytes shown as they are, as a view into `text`, and each control byte's two
// characters. Nothing is copied, so a text of any length is shown in no memory of
// its own.
template <typename OnPiece>
void forEachCaretPiece(std::string_view text, OnPiece&& onPiece) {
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isShownInCaretNotation(text[i])) continue;
    if (i > runStart) onPiece(text.substr(runStart, i - runStart));
    const char shown[2] = {'^', static_cast<char>(text[i] ^ 0x40)};  // 0x1B -> '[', 0x7F -> '?'
    onPiece(std::string_view(shown, 2));
    runStart = i + 1;
  }
  if (runStart < text.size()) onPiece(text.substr(runStart));
}

// Cutting text into lines. A line ends at LF. A CR right before that LF belongs to
// the line end (Windows writes CR LF); every other CR is part of the line, also one
// that is the very last byte of a text with no LF after it. The functions below are
// all built on these two rules, so every reader cuts lines alike.

// `line`, which an LF ended (the LF already taken off), without the rest of its line
// end: the CR right before the LF, if there is one.
inline std::string_view withoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The high bit of each byte of `word` below `limit` (at most 0x80), for passing over
// text eight bytes at a time: never none where there is one, but a byte next to one
// may be marked too, so a word marked is looked at byte by byte.
inline std::uint64_t bytesBelowBits(std::uint64_t word, unsigned char limit) {
  return (word - 0x0101010101010101ULL * limit) & ~word & 0x8080808080808080ULL;
}

// One bit for each byte of `word` that is an LF, the first byte's lowest; exact for
// every byte (no carry runs from one byte into the next).
inline std::uint64_t lineFeedBits(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0AULL;             // 0 where the byte is an LF
  const std::uint64_t high = ~(((x & kLow7) + kLow7) | x | kLow7);  // 0x80 in each LF byte
  // The multiplication gathers byte i's bit into bit 56 + i, and no two products meet.
  return ((high >> 7) * 0x0102040810204080ULL) >> 56;
}

// One bit for each LF among the 64 bytes at `bytes`, the first byte's lowest (on a
// little-endian machine). x86-64 always has SSE2, which compares 16 bytes at once;
// elsewhere the bytes are tested eight at a time in a word (also where
// EXAMORA_PORTABLE_LINE_SCAN is defined, so that x86-64 can build and test that way).
inline std::uint64_t lineFeedMask64(const char* bytes) {
#if defined(__SSE2__) && !defined(EXAMORA_PORTABLE_LINE_SCAN)
  const __m128i lineFeed = _mm_set1_epi8('\n');
  std::uint64_t found = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const auto bits =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
    found |= static_cast<std::uint64_t>(bits) << (16 * part);
  }
  return found;
#else
  std::uint64_t found = 0;
  for (int w = 0; w < 8; ++w) {
    std::uint64_t word;
    std::memcpy(&word, bytes + 8 * w, 8);
    found |= lineFeedBits(word) << (8 * w);
  }
  return found;
#endif
}

// Hands `onLine` every line of `text` that an LF ends, without its line end, as
// views into `text`; returns what follows the last LF: the start of a line whose
// end has not been seen.
template <typename OnLine>
std::string_view takeEndedLines(std::string_view text, OnLine&& onLine) {
  std::size_t lineStart = 0;
  std::size_t pos = 0;
  // A bank's lines are a few dozen bytes: looking for each LF with memchr costs more
  // per call than a scan that marks every LF of 64 bytes in one mask, with no
  // branch per byte or per word.
  if constexpr (std::endian::native == std::endian::little) {
    for (; pos + 64 <= text.size(); pos += 64) {
      std::uint64_t found = lineFeedMask64(text.data() + pos);
      for (; found != 0; found &= found - 1) {
        const std::size_t end = pos + static_cast<std::size_t>(std::countr_zero(found));
        onLine(withoutLineEnd(std::string_view(text.data() + lineStart, end - lineStart)));
        lineStart = end + 1;
      }
    }
  }
  while (pos < text.size()) {
    const void* found = std::memchr(text.data() + pos, '\n', text.size() - pos);
    if (found == nullptr) break;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    onLine(withoutLineEnd(text.substr(lineStart, end - lineStart)));
    lineStart = pos = end + 1;
  }
  return text.substr(lineStart);
}

// Hands `onLine` every line of the whole `text`, as views into it. A last line with
// no LF after it counts as a line, taken as it is.
template <typename OnLine>
void forEachLine(std::string_view text, OnLine&& onLine) {
  const std::string_view last = takeEndedLines(text, onLine);
  if (!last.empty()) onLine(last);
}

// The same cut for text that arrives in pieces of any size, such as a file read in
// blocks: a line may begin in one piece and end in a later one.
struct LineSplitter {
  std::string partial;  // the start of a line whose LF has not come yet
};

// Hands `onLine` every line that `piece` completes, as a view valid during the call.
template <typename OnLine>
void splitLines(LineSplitter& splitter, std::string_view piece, OnLine&& onLine) {
  std::string& partial = splitter.partial;
  if (!partial.empty()) {
    const void* found = std::memchr(piece.data(), '\n', piece.size());
    if (found == nullptr) {
      partial.append(piece);
      return;
    }
    const std::size_t end =
        static_cast<std::size_t>(static_cast<const char*>(found) - piece.data());
    // The CR that belongs to the line end may have come at the end of an earlier
    // piece, so it is looked for only once the line is whole.
    partial.append(piece.substr(0, end));
    onLine(withoutLineEnd(partial));
    if (partial.capacity() > (1u << 20)) {
      std::string().swap(partial);  // a huge line's buffer is not kept for the rest
    } else {
      partial.clear();
    }
    piece.remove_prefix(end + 1);
  }
  partial.append(takeEndedLines(piece, onLine));
}

// The text has ended: hands `onLine` its last line if no LF ended it, taken as it
// is, and leaves the splitter empty.
template <typename OnLine>
void finishLines(LineSplitter& splitter, OnLine&& onLine) {
  if (splitter.partial.empty()) return;
  onLine(std::string_view(splitter.partial));
  std::string().swap(splitter.partial);
}

// A set of bytes, as a flag for each of the 256: for the few bytes a format's
// syntax or a line's end is made of.
using ByteSet = std::array<bool, 256>;

// The set of `bytes`.
constexpr ByteSet byteSet(std::string_view bytes) {
  ByteSet set{};
  for (const char c : bytes) set[static_cast<unsigned char>(c)] = true;
  return set;
}

// The index of the first byte of `text` at `pos` or after it that is one of `set`,
// else text.size().
inline std::size_t findAnyOf(std::string_view text, std::size_t pos, const ByteSet& set) {
  for (; pos < text.size(); ++pos) {
    if (set[static_cast<unsigned char>(text[pos])]) return pos;
  }
  return text.size();
}

// How many bytes of `text` are one of `set`.
inline std::size_t countAnyOf(std::string_view text, const ByteSet& set) {
  std::size_t count = 0;
  for (const char c : text) count += set[static_cast<unsigned char>(c)] ? 1 : 0;
  return count;
}
