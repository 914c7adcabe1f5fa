#include "convert/detect_format.h"

#include "convert/aiken.h"
#include "convert/gift.h"
#include "convert/quiz_txt.h"
#include "text/text.h"

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// What each format's own marks say about `bytes`.
struct Marks {
  bool answerLine = false;   // Aiken: "ANSWER: B"
  bool answerBlock = false;  // GIFT: "{ =right ~wrong }"
};

Marks marksOf(std::string_view bytes) {
  Marks marks;
  bool braceOpen = false;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    if (startsCaseless(line, "ANSWER:")) marks.answerLine = true;
    if (line.starts_with("//")) continue;  // a GIFT comment may say anything
    // GIFT writes a brace that is text as \{ or \}.
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\') {
        ++i;
      } else if (line[i] == '{') {
        braceOpen = true;
      } else if (line[i] == '}' && braceOpen) {
        marks.answerBlock = true;
      }
    }
  }
  return marks;
}

}  // namespace

std::optional<QuizFormat> detectFormat(std::string_view bytes) {
  const Marks marks = marksOf(bytes);
  if (marks.answerLine && marks.answerBlock) {
    // As many as converting would write; the reader and quiz.txt's writer alone, so
    // that telling the format needs no other format's reader.
    const auto aiken = writeQuizTxt(readAiken(bytes).records).written;
    const auto gift = writeQuizTxt(readGift(bytes).records).written;
    return gift > aiken ? QuizFormat::Gift : QuizFormat::Aiken;
  }
  if (marks.answerBlock) return QuizFormat::Gift;
  if (marks.answerLine) return QuizFormat::Aiken;
  return std::nullopt;
}
