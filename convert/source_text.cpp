#include "convert/source_text.h"

#include <algorithm>

#include "text/text.h"

std::string_view sourceTextOf(std::string_view bytes, const RecordSink& sink) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  // Old DOS editors end a file with Ctrl-Z; the game's own parser stops there too.
  const std::size_t end = bytes.find(kEndOfText);
  if (end == std::string_view::npos) return bytes;
  const std::string_view rest = bytes.substr(end);
  if (rest.find_first_not_of(" \t\r\n\x1a") != std::string_view::npos) {
    const auto line = 1 + std::count(bytes.begin(), bytes.begin() + end, '\n');
    sendDiagnostic(sink, line, false,
                   "a Ctrl-Z byte (0x1A) ends the text here; what follows it is not read");
  }
  return bytes.substr(0, end);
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

std::string rightAnswersMarkedOnce(const std::vector<int>& given, const std::vector<int>& written,
                                   std::string_view format) {
  return "right answers " + letterList(given) + " are written as " + letterList(written) + ": " +
         std::string(format) + " marks each right answer once, where it stands";
}

std::vector<int> sortedDistinct(std::vector<int> answers) {
  std::sort(answers.begin(), answers.end());
  answers.erase(std::unique(answers.begin(), answers.end()), answers.end());
  return answers;
}
