#include "convert/source_text.h"

#include <algorithm>

#include "text/text.h"

SourceText splitSource(std::string_view bytes) {
  SourceText source;
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  // Old DOS editors end a file with Ctrl-Z; the game's own parser stops there too.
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
  const auto take = [&](std::string_view line) { source.lines.push_back({line, ++number}); };
  // The end of the text ends its last line as an LF would, CR and all: a file that
  // stops right after a CR is a Windows file whose last CR LF lost its LF (cut off,
  // or ended by Ctrl-Z), and an export's last "ANSWER: B" must still convert.
  const std::string_view last = takeEndedLines(bytes, take);
  if (!last.empty()) take(withoutLineEnd(last));
  return source;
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

std::string partName(int part) {
  return part == 0 ? std::string("the question text") : std::string("option ") + letterOf(part - 1);
}

void listName(std::string& names, const std::string& name) {
  names += names.empty() ? "" : ", ";
  names += name;
}

std::vector<int> sortedDistinct(std::vector<int> answers) {
  std::sort(answers.begin(), answers.end());
  answers.erase(std::unique(answers.begin(), answers.end()), answers.end());
  return answers;
}
