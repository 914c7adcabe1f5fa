#include "formats/shared/source_text.h"

#include <algorithm>
#include <charconv>

#include "text/encoding.h"
#include "text/text.h"

std::string_view sourceTextOf(std::string_view bytes, const RecordSink& sink) {
  if (bytes.starts_with(kByteOrderMark)) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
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

namespace {

// Adds the letters of `indices` to `out`, joined as "A, C".
void appendLetterList(std::string& out, const std::vector<int>& indices) {
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (i > 0) out += ", ";
    out += letterOf(indices[i]);
  }
}

}  // namespace

std::string letterList(const std::vector<int>& indices) {
  std::string list;
  appendLetterList(list, indices);
  return list;
}

std::string skippedAt(std::int64_t line) {
  std::string end;
  appendSkippedAt(end, line);
  return end;
}

void appendSkippedAt(std::string& message, std::int64_t line) {
  constexpr std::string_view kBefore = "; the question starting at line ";
  constexpr std::string_view kAfter = " is skipped";
  char text[kBefore.size() + 20 + kAfter.size()];  // 20: the digits of any line number
  char* end = std::copy(kBefore.begin(), kBefore.end(), text);
  end = std::to_chars(end, end + 20, line).ptr;
  end = std::copy(kAfter.begin(), kAfter.end(), end);
  message.append(text, static_cast<std::size_t>(end - text));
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
  // Built in one string, made room for once: many a bank gives its right answers
  // out of order, and this is said for each such question.
  std::string message;
  message.reserve(128 + format.size() + 3 * (given.size() + written.size()));
  message += "right answers ";
  appendLetterList(message, given);
  message += " are written as ";
  appendLetterList(message, written);
  message += ": ";
  message += format;
  message += " marks each right answer once, where it stands";
  return message;
}

std::vector<int> sortedDistinct(std::vector<int> answers) {
  std::sort(answers.begin(), answers.end());
  answers.erase(std::unique(answers.begin(), answers.end()), answers.end());
  return answers;
}
