#include "question_bank/text_encoding.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

// Nearly every quiz is plain ASCII, and even a quiz in French or Greek has runs of
// it, so bytes below 0x80 are passed over 32, then 8 at a time; the checking of
// sequences only starts at a byte from 0x80 up. Returns where the next such is.
std::size_t skipAscii(const unsigned char* bytes, std::size_t at, std::size_t size) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  auto word = [bytes](std::size_t from) {
    std::uint64_t w;
    std::memcpy(&w, bytes + from, sizeof w);
    return w;
  };
  while (at + 32 <= size &&
         ((word(at) | word(at + 8) | word(at + 16) | word(at + 24)) & kHighBits) == 0) {
    at += 32;
  }
  while (at + 8 <= size) {
    if (const std::uint64_t high = word(at) & kHighBits; high != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(high)
                                                                 : std::countl_zero(high);
      return at + static_cast<std::size_t>(bit / 8);
    }
    at += 8;
  }
  while (at < size && bytes[at] < 0x80) ++at;
  return at;
}

// Sets up `check` for the sequence that `lead` begins: how many bytes follow and
// the range the first of them must lie in, which rules out overlong forms, the
// UTF-16 surrogates and anything above U+10FFFF. False if `lead` begins none.
bool startSequence(Utf8Check& check, unsigned char lead) {
  check.lowest = 0x80;
  check.highest = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    check.pending = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    check.pending = 2;
    if (lead == 0xE0) check.lowest = 0xA0;
    if (lead == 0xED) check.highest = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    check.pending = 3;
    if (lead == 0xF0) check.lowest = 0x90;
    if (lead == 0xF4) check.highest = 0x8F;
  } else {
    return false;
  }
  return true;
}

void fail(Utf8Check& check, std::int64_t line) {
  check.valid = false;
  check.firstBadLine = line;
  check.pending = 0;
}

}  // namespace

void checkUtf8(Utf8Check& check, std::string_view piece, std::int64_t line) {
  if (!check.valid) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
  const std::size_t size = piece.size();
  // Where the sequence being read began; `size` while it began in an earlier piece,
  // which ended on this piece's first line (no line end is part of a sequence).
  std::size_t lead = size;
  // The line of the byte at `lead`, counted only when something is wrong.
  auto lineOf = [&](std::size_t at) {
    if (at == size) return line;
    return line + std::count(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  };
  Utf8Check state = check;  // kept in registers while the piece is read
  std::size_t at = 0;
  while (at < size) {
    if (state.pending == 0) {
      at = skipAscii(bytes, at, size);
      if (at == size) break;
      lead = at;
      if (!startSequence(state, bytes[at])) return fail(check, lineOf(at));
      if (at + state.pending < size) {
        // Nearly every sequence lies whole in the piece: check it in one go.
        if (bytes[at + 1] < state.lowest || bytes[at + 1] > state.highest) {
          return fail(check, lineOf(lead));
        }
        for (std::size_t k = 2; k <= state.pending; ++k) {
          if ((bytes[at + k] & 0xC0) != 0x80) return fail(check, lineOf(lead));
        }
        at += state.pending + 1u;
        state.pending = 0;
        continue;
      }
    } else {
      if (bytes[at] < state.lowest || bytes[at] > state.highest) {
        return fail(check, lineOf(lead));
      }
      state.lowest = 0x80;
      state.highest = 0xBF;
      --state.pending;
    }
    ++at;
  }
  check = state;
}

void finishUtf8(Utf8Check& check, std::int64_t line) {
  if (check.valid && check.pending != 0) fail(check, line);
}
