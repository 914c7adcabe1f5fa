#include "formats/gift/gift_syntax.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace {

constexpr std::string_view kSpecial = "~=#{}:";

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::size_t decodeGlyphs(std::string_view text, char* chars, char* literal) {
  std::size_t size = 0;
  while (!text.empty()) {
    // Most of a text is no escape: it goes over as it is, a run at a time.
    const std::size_t backslash = std::min(text.find('\\'), text.size());
    std::memcpy(chars + size, text.data(), backslash);
    size += backslash;
    text.remove_prefix(backslash);
    if (text.empty()) break;
    if (text.size() == 1) {  // a backslash that ends the line is text
      chars[size++] = '\\';
      break;
    }
    const char next = text[1];
    const bool escape =
        next == '\\' || next == 'n' || kSpecial.find(next) != std::string_view::npos;
    chars[size] = !escape ? '\\' : next == 'n' ? '\n' : next;
    literal[size++] = '\1';  // not an escape: the backslash is text, and no syntax
    text.remove_prefix(escape ? 2 : 1);
  }
  return size;
}

std::int64_t lineAt(const GiftGlyphs& glyphs, std::size_t index) {
  const auto after = std::upper_bound(glyphs.lineStarts.begin(), glyphs.lineStarts.end(), index);
  const auto line = after == glyphs.lineStarts.begin() ? 0 : after - glyphs.lineStarts.begin() - 1;
  return glyphs.lineNumbers[static_cast<std::size_t>(line)];
}

bool appendEscapedGift(std::string& out, std::string_view text) {
  if (const std::size_t next = findAnyOf(text, 0, kMayNeedEscape); next == text.size()) {
    out.append(text);  // most texts
    return true;
  }
  while (!text.empty()) {
    // Most of a text needs no escape: it goes over a run at a time, up to the next
    // byte that may need one.
    const std::size_t next = findAnyOf(text, 0, kMayNeedEscape);
    out.append(text.data(), next);
    text.remove_prefix(next);
    if (text.empty()) break;
    const char c = text.front();
    if (c != '\\') {
      out += '\\';
    } else if (text.size() > 1) {
      // A lone backslash is text; one that would start an escape must be doubled.
      const char after = text[1];
      if (after == '\\' || after == 'n' || kSpecial.find(after) != std::string_view::npos) {
        out += '\\';
      }
    }
    out += c;
    text.remove_prefix(1);
  }
  return false;
}

std::size_t formatMarkerLength(std::string_view text) {
  if (!text.starts_with('[')) return 0;  // most texts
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
