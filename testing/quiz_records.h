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
