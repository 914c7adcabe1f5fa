#include "text/encoding.h"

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

// What a sequence that `lead` begins must be: how many bytes follow and the range
// the first of them must lie in, which rules out overlong forms, the UTF-16
// surrogates and anything above U+10FFFF. No bytes follow a lead that begins none.
struct SequenceRule {
  std::uint8_t following = 0;
  std::uint8_t lowest = 0x80;
  std::uint8_t highest = 0xBF;
};

SequenceRule sequenceRule(unsigned char lead) {
  SequenceRule rule;
  if (lead >= 0xC2 && lead <= 0xDF) {
    rule.following = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    rule.following = 2;
    if (lead == 0xE0) rule.lowest = 0xA0;
    if (lead == 0xED) rule.highest = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    rule.following = 3;
    if (lead == 0xF0) rule.lowest = 0x90;
    if (lead == 0xF4) rule.highest = 0x8F;
  }
  return rule;
}

// Sets up `check` for the sequence that `lead` (0x80 or above) begins. False if
// `lead` begins none.
bool startSequence(Utf8Check& check, unsigned char lead) {
  const SequenceRule rule = sequenceRule(lead);
  check.pending = rule.following;
  check.lowest = rule.lowest;
  check.highest = rule.highest;
  return rule.following != 0;
}

void fail(Utf8Check& check, std::int64_t line) {
  check.valid = false;
  check.firstBadLine = line;
  check.pending = 0;
}

}  // namespace

ByteOrderMark byteOrderMarkOf(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) return ByteOrderMark::Utf8;
  if (bytes.starts_with("\xFF\xFE")) return ByteOrderMark::Utf16Little;
  if (bytes.starts_with("\xFE\xFF")) return ByteOrderMark::Utf16Big;
  return ByteOrderMark::None;
}

bool isUtf16(ByteOrderMark mark) {
  return mark == ByteOrderMark::Utf16Little || mark == ByteOrderMark::Utf16Big;
}

bool hasUtf16ByteOrderMark(std::string_view bytes) {
  return isUtf16(byteOrderMarkOf(bytes));
}

Utf8Character utf8CharacterAt(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1};
  const SequenceRule rule = sequenceRule(lead);
  if (rule.following == 0 || at + rule.following >= bytes.size()) return {};
  const auto second = static_cast<unsigned char>(bytes[at + 1]);
  if (second < rule.lowest || second > rule.highest) return {};
  char32_t code = lead & (0x3Fu >> rule.following);
  for (std::size_t i = 1; i <= rule.following; ++i) {
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return {};
    code = code << 6 | (next & 0x3Fu);
  }
  return {code, rule.following + 1u};
}

bool startsBadUtf8(std::string_view bytes, std::size_t at) {
  return at < bytes.size() && utf8CharacterAt(bytes, at).length == 0;
}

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

std::string asciiOfUtf16Start(std::string_view bytes, std::size_t characters) {
  const bool bigEndian = byteOrderMarkOf(bytes) == ByteOrderMark::Utf16Big;
  std::string ascii;
  for (std::size_t i = 2; i + 1 < bytes.size() && ascii.size() < characters; i += 2) {
    const char low = bytes[bigEndian ? i + 1 : i];
    const char high = bytes[bigEndian ? i : i + 1];
    ascii += high == 0 && static_cast<unsigned char>(low) < 0x80 ? low : '?';
  }
  return ascii;
}

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

Utf16Decoded decodeUtf16(std::string_view units, bool bigEndian, std::string_view replacement) {
  const auto unitAt = [&](std::size_t at) {
    const auto first = static_cast<unsigned char>(units[at]);
    const auto second = static_cast<unsigned char>(units[at + 1]);
    return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
  };
  const auto isLow = [](char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  Utf16Decoded decoded;
  decoded.utf8.reserve(units.size() / 2 * 3);
  std::size_t at = 0;
  for (; at + 1 < units.size(); at += 2) {
    char32_t code = unitAt(at);
    if (code >= 0xD800 && code <= 0xDBFF && at + 3 < units.size() && isLow(unitAt(at + 2))) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unitAt(at + 2) - 0xDC00);
      at += 2;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      decoded.utf8 += replacement;
      ++decoded.bad;
      continue;
    }
    appendUtf8(decoded.utf8, code);
  }
  if (at < units.size()) {
    decoded.utf8 += replacement;
    ++decoded.bad;
  }
  return decoded;
}
