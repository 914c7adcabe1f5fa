#include "convert/gift_syntax.h"

#include <array>
#include <charconv>

namespace {

constexpr std::string_view kSpecial = "~=#{}:";

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void appendGlyphs(std::string_view text, std::int64_t line, std::vector<Glyph>& glyphs) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      glyphs.push_back({c, false, line});
      continue;
    }
    const char next = text[i + 1];
    if (next == '\\' || kSpecial.find(next) != std::string_view::npos) {
      glyphs.push_back({next, true, line});
      ++i;
    } else if (next == 'n') {
      glyphs.push_back({'\n', true, line});
      ++i;
    } else {
      glyphs.push_back({'\\', true, line});  // not an escape: the backslash is text
    }
  }
}

std::string escapeGift(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (kSpecial.find(c) != std::string_view::npos) {
      out += '\\';
    } else if (c == '\\' && i + 1 < text.size()) {
      // A lone backslash is text; one that would start an escape must be doubled.
      const char next = text[i + 1];
      if (next == '\\' || next == 'n' || kSpecial.find(next) != std::string_view::npos) {
        out += '\\';
      }
    }
    out += c;
  }
  return out;
}

std::size_t formatMarkerLength(std::string_view text) {
  static constexpr std::array<std::string_view, 4> kMarkers = {"[html]", "[moodle]", "[plain]",
                                                               "[markdown]"};
  for (const std::string_view marker : kMarkers) {
    if (text.starts_with(marker)) return marker.size();
  }
  return 0;
}

std::size_t weightLength(std::string_view text, double& percent) {
  if (text.size() < 3 || text[0] != '%') return 0;
  std::size_t i = 1;
  if (text[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == digits) return 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
  }
  if (i >= text.size() || text[i] != '%') return 0;
  // from_chars takes no trailing '.', which "%50.%" may have: read up to it.
  std::string number(text.substr(1, i - 1));
  if (number.back() == '.') number.pop_back();
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), percent);
  if (error != std::errc{}) return 0;
  return i + 1;
}
