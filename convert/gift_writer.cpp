// Writing GIFT: each record as its text, "{", one answer a line and "}", checked
// by reading it back before it goes out.
#include <algorithm>
#include <string>

#include "convert/gift.h"
#include "convert/gift_syntax.h"
#include "convert/quiz_txt.h"
#include "convert/source_text.h"

namespace {

std::string optionName(int index) {
  return std::string("option ") + letterOf(index);
}

// Why `text`, as GIFT keeps it, would lose a carriage return at its end: one
// there is read as part of a line end, in GIFT and in quiz.txt alike.
std::string whyNotAtAnEnd(std::string_view text, const std::string& name) {
  if (!text.ends_with('\r')) return {};
  if (text.find_first_not_of(" \t\r") == std::string_view::npos) {
    return name +
           " is nothing but blanks and carriage returns, and GIFT keeps neither at the "
           "end of a text";
  }
  return name + " ends in a carriage return, which GIFT cannot keep at the end of a text";
}

// Why `record` cannot be said in GIFT, or empty when it can.
std::string whyNotGift(const QuizRecord& record) {
  const std::string_view text = trimBlanks(record.text);
  if (text.empty()) return "the question text is blank";
  if (std::string why = whyNotAtAnEnd(text, "the question text"); !why.empty()) return why;
  if (text.starts_with("//"))
    return "the question text begins with \"//\", which GIFT reads as a comment";
  if (formatMarkerLength(text) > 0) {
    return "the question text begins with \"" +
           std::string(text.substr(0, formatMarkerLength(text))) +
           "\", which GIFT reads as a format marker";
  }
  for (int i = 0; i < 4; ++i) {
    const std::string_view option = trimBlanks(record.options[i]);
    if (option.empty()) return optionName(i) + " is blank";
    if (std::string why = whyNotAtAnEnd(option, optionName(i)); !why.empty()) return why;
    double percent = 0;
    std::size_t length = weightLength(option, percent);
    if (length == 0) length = formatMarkerLength(option);
    if (length > 0) {
      return optionName(i) + " begins with \"" + std::string(option.substr(0, length)) +
             "\", which GIFT reads as part of the answer's syntax";
    }
  }
  if (sortedDistinct(record.answers).size() == 4) {
    return "all four options are right, and GIFT reads answers with no \"~\" among them as a "
           "short-answer question";
  }
  return {};
}

std::string giftQuestion(const QuizRecord& record) {
  std::string text = escapeGift(trimBlanks(record.text)) + " {\n";
  for (int i = 0; i < 4; ++i) {
    const bool right =
        std::find(record.answers.begin(), record.answers.end(), i) != record.answers.end();
    text += right ? '=' : '~';
    text += escapeGift(trimBlanks(record.options[i]));
    text += '\n';
  }
  return text + "}\n";
}

}  // namespace

Rendered writeGift(const std::vector<QuizRecord>& records) {
  Rendered out;
  for (const QuizRecord& record : records) {
    const std::string whyNot = whyNotGift(record);
    if (!whyNot.empty()) {
      out.diagnostics.push_back({record.line, true, whyNot + skippedAt(record.line)});
      continue;
    }
    // GIFT trims every text and marks each right answer once, where it stands.
    QuizRecord expected = record;
    expected.text = trimBlanks(record.text);
    std::string trimmed;
    if (expected.text != record.text) trimmed = "the question text";
    for (int i = 0; i < 4; ++i) {
      expected.options[i] = trimBlanks(record.options[i]);
      if (expected.options[i] == record.options[i]) continue;
      trimmed += trimmed.empty() ? "" : ", ";
      trimmed += optionName(i);
    }
    expected.answers = sortedDistinct(record.answers);
    const std::string text = giftQuestion(expected);
    // The promise: what is written reads back, and on to quiz.txt, as `expected`.
    const Conversion back = readGift(text);
    if (back.records.size() != 1 || !back.diagnostics.empty() || !(back.records[0] == expected) ||
        !comesThroughQuizTxt(back.records[0])) {
      out.diagnostics.push_back(
          {record.line, true,
           "the question cannot be written as GIFT without changing it" + skippedAt(record.line)});
      continue;
    }
    if (expected.answers != record.answers) {
      out.diagnostics.push_back({record.line, false,
                                 "right answers " + letterList(record.answers) +
                                     " are written as " + letterList(expected.answers) +
                                     ": GIFT marks each right answer once, where it stands"});
    }
    if (!trimmed.empty()) {
      out.diagnostics.push_back(
          {record.line, false,
           "blanks at the start or end of " + trimmed + " are not kept in GIFT"});
    }
    if (out.written > 0) out.text += "\n";
    out.text += text;
    ++out.written;
  }
  return out;
}
