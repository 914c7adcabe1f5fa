#include "text/text.h"

bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

std::string_view trimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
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
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40);  // 0x1B -> '[', 0x7F -> '?'
    } else {
      shown += c;
    }
  }
  return shown;
}
