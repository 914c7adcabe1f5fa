// A loaded question read from where it stands in its quiz's text: as views for
// showing it, or made into a record.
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

QuestionView questionViewAt(const LoadedQuiz& quiz, std::size_t position) {
  const std::string_view text = bytesOf(quiz.text);
  std::size_t pos = static_cast<std::size_t>(quiz.questions[position]);
  QuestionView view;
  view.text = nextLine(text, pos);
  for (std::string_view& option : view.options) option = nextLine(text, pos);
  // The parser kept the record, so its answer line begins with the prefix.
  view.answers = nextLine(text, pos).substr(kAnswerPrefix.size());
  return view;
}

// The parser kept the record, so its answer list gives at least one letter before
// any field that is not one, where the list ends for the game.
bool nextCorrectAnswer(std::string_view answers, std::size_t& at, int& index) {
  std::string_view field;
  if (!nextAnswerField(answers, at, field)) return false;
  index = answerIndex(field);
  return index >= 0;
}

Question questionAt(const LoadedQuiz& quiz, std::size_t position) {
  const QuestionView view = questionViewAt(quiz, position);
  Question question;
  question.text = view.text;
  question.options.assign(view.options.begin(), view.options.end());
  std::size_t at = 0;
  for (int index = 0; nextCorrectAnswer(view.answers, at, index);) {
    question.correctAnswers.push_back(index);
  }
  return question;
}
