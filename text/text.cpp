#include "text/text.h"

namespace {

// Written out rather than find_first_not_of(" \t"), which looks each byte up in the
// set with a library call: the loader asks this of millions of lines.
bool isBlankByte(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

bool isBlank(std::string_view text) {
  for (const char c : text) {
    if (!isBlankByte(c)) return false;
  }
  return true;
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlankByte(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlankByte(text.back())) text.remove_suffix(1);
  return text;
}

bool startsCaseless(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != prefix[i]) return false;
  }
  return true;
}

std::string plural(std::int64_t count, std::string_view word) {
  std::string out = std::to_string(count) + " ";
  out.append(word);
  if (count != 1) out += 's';
  return out;
}

std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(text);
  out += '"';
  return out;
}

std::string caretNotation(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  forEachCaretPiece(text, [&shown](std::string_view piece) { shown.append(piece); });
  return shown;
}
