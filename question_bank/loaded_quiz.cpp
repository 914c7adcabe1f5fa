// Making a question from where it stands in a loaded quiz's text.
#include <cstring>
#include <string_view>

#include "question_bank/question_bank.h"
#include "question_bank/quiz_parser.h"
#include "text/text.h"

namespace {

// The line that begins at `pos`, cut as the parser cut it, and `pos` moved past its
// line end. A line ends at LF (a CR right before it belongs to the line end); the
// text itself ends at a 0x1A byte or with the bytes, and a last line that ends
// there is taken as it is.
std::string_view nextLine(std::string_view text, std::size_t& pos) {
  const std::string_view rest = text.substr(pos);
  const void* lineFeed = std::memchr(rest.data(), '\n', rest.size());
  const std::size_t untilLineFeed =
      lineFeed == nullptr ? rest.size() : static_cast<const char*>(lineFeed) - rest.data();
  const void* endOfText = std::memchr(rest.data(), kEndOfText, untilLineFeed);
  if (endOfText != nullptr) {
    pos = text.size();
    return rest.substr(0,
                       static_cast<std::size_t>(static_cast<const char*>(endOfText) - rest.data()));
  }
  if (lineFeed == nullptr) {
    pos = text.size();
    return rest;
  }
  pos += untilLineFeed + 1;
  return withoutLineEnd(rest.substr(0, untilLineFeed));
}

}  // namespace

Question questionAt(const LoadedQuiz& quiz, std::size_t position) {
  const std::string_view text = bytesOf(quiz.text);
  std::size_t pos = static_cast<std::size_t>(quiz.questions[position]);
  Question question;
  question.text = nextLine(text, pos);
  question.options.reserve(4);
  for (int option = 0; option < 4; ++option) question.options.emplace_back(nextLine(text, pos));
  // The parser kept the record, so its answer line begins with the prefix and gives
  // at least one letter before any field that is not one.
  const std::string_view list = nextLine(text, pos).substr(kAnswerPrefix.size());
  std::string_view field;
  for (std::size_t at = 0; nextAnswerField(list, at, field);) {
    const int index = answerIndex(field);
    if (index < 0) break;
    question.correctAnswers.push_back(index);
  }
  return question;
}
