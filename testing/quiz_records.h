// Well-formed quiz.txt records for tests, written out once for every folder's.
#pragma once

#include <string>

// A record whose options are its text followed by " A" to " D", with the answer
// line given, each line ended by `lineEnd`.
inline std::string quizRecord(const std::string& text, const std::string& answerLine,
                              const std::string& lineEnd = "\n") {
  std::string made = text + lineEnd;
  for (const char* letter : {" A", " B", " C", " D"}) made += text + letter + lineEnd;
  return made + answerLine + lineEnd;
}

// ASCII `text` as UTF-16 with its byte order mark, as Notepad saves "Unicode"
// (little-endian) or "Unicode big endian".
inline std::string utf16Of(const std::string& text, bool bigEndian = false) {
  std::string made = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) {
    made += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return made;
}
