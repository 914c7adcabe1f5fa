#include "convert/source_text.h"

#include <algorithm>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Old DOS editors end a file with Ctrl-Z; the game's own parser stops there too.
constexpr char kEndOfText = '\x1a';

}  // namespace

SourceText splitSource(std::string_view bytes) {
  SourceText source;
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (const std::size_t end = bytes.find(kEndOfText); end != std::string_view::npos) {
    const std::string_view rest = bytes.substr(end);
    if (rest.find_first_not_of(" \t\r\n\x1a") != std::string_view::npos) {
      const auto line = 1 + std::count(bytes.begin(), bytes.begin() + end, '\n');
      source.diagnostics.push_back(
          {line, false, "a Ctrl-Z byte (0x1A) ends the text here; what follows it is not read"});
    }
    bytes = bytes.substr(0, end);
  }
  std::int64_t number = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    if (line.ends_with('\r')) line.remove_suffix(1);
    source.lines.push_back({line, ++number});
    pos = next;
  }
  return source;
}

bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

std::string_view trimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

char letterOf(int index) {
  return static_cast<char>('A' + index);
}

std::string letterList(const std::vector<int>& indices) {
  std::string list;
  for (const int index : indices) {
    if (!list.empty()) list += ", ";
    list += letterOf(index);
  }
  return list;
}

std::string skippedAt(std::int64_t line) {
  return "; the question starting at line " + std::to_string(line) + " is skipped";
}

std::vector<int> sortedDistinct(std::vector<int> answers) {
  std::sort(answers.begin(), answers.end());
  answers.erase(std::unique(answers.begin(), answers.end()), answers.end());
  return answers;
}
