#include "checker/mends.h"

#include <algorithm>

#include "checker/causes.h"
#include "question_bank/quiz_parser.h"
#include "text/text.h"

namespace {

bool isAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isBlankByte(char c) {
  return c == ' ' || c == '\t';
}

// A letter A to D in either case, as an index 0 to 3; -1 for anything else.
int optionIndex(char c) {
  if (c >= 'A' && c <= 'D') return c - 'A';
  if (c >= 'a' && c <= 'd') return c - 'a';
  return -1;
}

// What follows the label and its colon of an answer line written as people write
// one, or nothing when it has none of the labels. Longer labels first, so that
// "Correct answer:" is not read as "Correct" and then text.
std::optional<std::string_view> afterLabel(std::string_view line) {
  while (!line.empty() && isBlankByte(line.front())) line.remove_prefix(1);
  for (const std::string_view label :
       {"CORRECT ANSWERS:", "CORRECT ANSWER:", "CORRECT:", "ANSWERS:", "ANSWER:"}) {
    if (startsCaseless(line, label)) return line.substr(label.size());
  }
  return std::nullopt;
}

// The letters a list such as "a and C", "A/C", "B." names, each once, in the order
// given: empty unless every word is a letter A to D or an "and" between two letters.
std::string lettersOf(std::string_view list) {
  list = trimBlanks(list);
  if (!list.empty() && list.back() == '.') list = trimBlanks(list.substr(0, list.size() - 1));
  std::string letters;
  bool andPending = false;  // an "and" waits for the letter after it
  std::size_t pos = 0;
  while (pos < list.size()) {
    const char c = list[pos];
    if (isBlankByte(c) || c == ',' || c == ';' || c == '/' || c == '&') {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < list.size() && isAsciiLetter(list[end])) ++end;
    const std::string_view word = list.substr(pos, end - pos);
    if (word.empty()) return {};  // a digit, a bracket, a full stop inside the list
    pos = end;
    if (startsCaseless(word, "AND") && word.size() == 3) {
      if (letters.empty() || andPending) return {};
      andPending = true;
      continue;
    }
    const int index = word.size() == 1 ? optionIndex(word[0]) : -1;
    if (index < 0) return {};
    andPending = false;
    const char letter = static_cast<char>('A' + index);
    if (letters.find(letter) == std::string::npos) letters += letter;
  }
  return andPending ? std::string() : letters;
}

}  // namespace

std::optional<std::string> plainAnswerLine(std::string_view line) {
  const std::optional<std::string_view> list = afterLabel(line);
  if (!list) return std::nullopt;
  const std::string letters = lettersOf(*list);
  if (letters.empty()) return std::nullopt;
  std::string answer(kAnswerPrefix);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (i > 0) answer += ", ";
    answer += letters[i];
  }
  return answer;
}

bool gameTakesAnswerLine(std::string_view line) {
  if (!line.starts_with(kAnswerPrefix)) return false;
  std::string_view field;
  std::size_t pos = 0;
  return nextAnswerField(line.substr(kAnswerPrefix.size()), pos, field) && answerIndex(field) >= 0;
}

OptionLetter optionLetterOf(std::string_view option) {
  OptionLetter found;
  if (option.size() >= 3 && option[0] == '(' && optionIndex(option[1]) >= 0 && option[2] == ')') {
    found = {option[1], '(', 3};
  } else if (option.size() >= 2 && optionIndex(option[0]) >= 0 &&
             (option[1] == ')' || option[1] == '.')) {
    found = {option[0], option[1], 2};
  } else {
    return {};
  }
  std::size_t end = found.length;
  while (end < option.size() && isBlankByte(option[end])) ++end;
  // "A)" alone, or "A.5": not a letter set before an option's text.
  if (end == found.length || end == option.size()) return {};
  found.length = end;
  return found;
}

bool lettersInOrder(const OptionLetter (&letters)[4]) {
  const char first = letters[0].letter;
  for (int i = 0; i < 4; ++i) {
    const OptionLetter& l = letters[i];
    if (l.letter != first + i || l.style != letters[0].style || optionIndex(l.letter) != i) {
      return false;
    }
  }
  return true;
}

std::string letterMark(char letter, char style) {
  return style == '(' ? std::string{'(', letter, ')'} : std::string{letter, style};
}

std::vector<Mend> recordMends(const RecordProblems& record) {
  std::vector<Mend> mends;
  bool answerMended = false;
  for (const Finding& p : record.kept) {
    if (p.kind == FindingKind::MissingBlankLine) mends.push_back({MendKind::BlankLine, p.line});
    if (p.kind == FindingKind::MendableAnswerLine) {
      mends.push_back({MendKind::AnswerLine, p.line, p.detail});
      answerMended = true;
    }
  }
  // Letters come off only the options of a record that loads, now or once its answer
  // line is mended: those of a record dropped for another reason may not be options.
  for (const Finding& p : record.kept) {
    if (p.kind == FindingKind::LetteredOptions && p.count == 1 && (record.loaded || answerMended)) {
      mends.push_back({MendKind::OptionLetters, p.line});
    }
  }
  return mends;
}
