// Writing GIFT: each record as its text, "{", one answer a line and "}", checked
// by reading it back before it goes out.
#include <algorithm>
#include <string>

#include "convert/gift.h"
#include "convert/gift_syntax.h"
#include "convert/quiz_txt.h"
#include "convert/source_text.h"
#include "text/text.h"

namespace {

std::string optionName(int index) {
  return std::string("option ") + letterOf(index);
}

// A text as GIFT keeps it: without the blanks at its ends, and without carriage
// returns at its end, which GIFT's readers trim with the blanks (ours reads one
// that ends a line as part of the line end).
std::string_view keptInGift(std::string_view text) {
  text = trimBlanks(text);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// Why the `name`d text cannot be said in GIFT at all, or empty when it can.
std::string whyBlank(std::string_view text, const std::string& name) {
  if (!keptInGift(text).empty()) return {};
  if (text.find('\r') == std::string_view::npos) return name + " is blank";
  return name +
         " is nothing but blanks and carriage returns, which GIFT does not keep at the "
         "ends of a text";
}

// Why `record` cannot be said in GIFT, or empty when it can.
std::string whyNotGift(const QuizRecord& record) {
  if (std::string why = whyBlank(record.text, "the question text"); !why.empty()) return why;
  const std::string_view text = keptInGift(record.text);
  if (text.starts_with("//"))
    return "the question text begins with \"//\", which GIFT reads as a comment";
  if (formatMarkerLength(text) > 0) {
    return "the question text begins with \"" +
           std::string(text.substr(0, formatMarkerLength(text))) +
           "\", which GIFT reads as a format marker";
  }
  for (int i = 0; i < 4; ++i) {
    if (std::string why = whyBlank(record.options[i], optionName(i)); !why.empty()) return why;
    const std::string_view option = keptInGift(record.options[i]);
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
    std::string trimmed;         // texts that lose blanks
    std::string carriageReturn;  // texts that lose a carriage return at their end
    for (int part = 0; part < 5; ++part) {
      const std::string& text = part == 0 ? record.text : record.options[part - 1];
      const std::string name = partName(part);
      const std::string_view kept = keptInGift(text);
      const auto keptFrom = static_cast<std::size_t>(kept.data() - text.data());
      const std::string_view cut = std::string_view(text).substr(keptFrom + kept.size());
      if (keptFrom > 0 || cut.find_first_of(" \t") != std::string_view::npos)
        listName(trimmed, name);
      if (cut.find('\r') != std::string_view::npos) listName(carriageReturn, name);
      (part == 0 ? expected.text : expected.options[part - 1]) = kept;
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
    if (!carriageReturn.empty()) {
      out.diagnostics.push_back(
          {record.line, false,
           "the carriage return at the end of " + carriageReturn + " is not kept in GIFT"});
    }
    if (out.written > 0) out.text += "\n";
    out.text += text;
    ++out.written;
  }
  return out;
}
