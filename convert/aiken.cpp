#include "convert/aiken.h"

#include <cstddef>
#include <string>

#include "convert/quiz_txt.h"
#include "convert/source_text.h"
#include "text/text.h"

namespace {

enum class Kind {
  Blank,
  Choice,       // "A. text" or "A) text"
  BadChoice,    // "A.text": a capital and a delimiter, but no gap before the text
  LowerChoice,  // "a) text"
  Answer,       // "ANSWER: X"
  AnswerWord,   // "Answer: X": Aiken wants the word in capitals
  Text,
};

struct Classified {
  Kind kind = Kind::Text;
  char letter = 0;
  std::string_view rest;  // a choice's text, or what follows "ANSWER:"
};

bool isUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

bool isGap(char c) {
  return c == ' ' || c == '\t';
}

// What a line is, looked at past its leading blanks: Aiken files from other tools
// sometimes indent their choices.
Classified classify(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {Kind::Blank, 0, {}};
  const std::string_view s = line.substr(first);
  if (s.size() >= 2 && (s[1] == '.' || s[1] == ')')) {
    const bool gap = s.size() == 2 || isGap(s[2]);
    if (isUpper(s[0])) {
      if (!gap) return {Kind::BadChoice, s[0], {}};
      const std::size_t text = s.find_first_not_of(" \t", 2);
      return {Kind::Choice, s[0], text == std::string_view::npos ? "" : s.substr(text)};
    }
    if (s[0] >= 'a' && s[0] <= 'z' && gap) return {Kind::LowerChoice, s[0], {}};
  }
  if (s.starts_with("ANSWER:")) return {Kind::Answer, 0, s.substr(7)};
  if (startsCaseless(s, "ANSWER:")) return {Kind::AnswerWord, 0, {}};
  return {Kind::Text, 0, {}};
}

// Whether a text line looks like a choice written another way: a letter of either
// case, then a blank, ".", ")", ":" or "-" ("A sei libri", "a)Roma", "B- Paris").
bool looksLikeChoice(std::string_view line) {
  const std::string_view s = trimBlanks(line);
  const auto isLetter = [](char c) { return isUpper(c) || (c >= 'a' && c <= 'z'); };
  if (s.empty() || !isLetter(s[0])) return false;
  return s.size() == 1 || std::string_view(" \t.):-").find(s[1]) != std::string_view::npos;
}

struct Reader {
  enum class State { Idle, AfterText, Choices, SkipRest };

  Conversion out;
  State state = State::Idle;
  QuizRecord question;
  std::vector<std::string_view> choices;
  std::int64_t lastLine = 0;  // the question's last line so far
  int textLines = 0;
  bool blankAfterText = false;
  // Question lines with no choices after them, each followed by a blank line and
  // more text: held back until a line shows what they were. Before a choice, each
  // was a question of its own; before an ANSWER line, when a line among them
  // looks like a choice, they are one question whose choices are not written as
  // choices, which gets one error, not one a line.
  std::vector<ConvertDiagnostic> withoutChoices;
  std::int64_t firstWithoutChoices = 0;
  bool choiceLike = false;  // a text line after the first looks like a choice

  void error(std::int64_t line, std::string message) {
    out.diagnostics.push_back({line, true, std::move(message)});
  }

  void skip(std::int64_t line, const std::string& why) {
    error(line, why + skippedAt(question.line));
  }

  void start(const SourceLine& line) {
    question = QuizRecord{std::string(line.text), {}, {}, line.number};
    choices.clear();
    lastLine = line.number;
    textLines = 1;
    blankAfterText = false;
    if (withoutChoices.empty()) choiceLike = false;
    state = State::AfterText;
  }

  void finish(const SourceLine& line, std::string_view rest) {
    state = State::Idle;
    if (choices.size() != 4) {
      skip(line.number, std::to_string(choices.size()) +
                            (choices.size() == 1 ? " choice" : " choices") +
                            ": only questions with four choices A to D can be converted");
      return;
    }
    const std::string_view letter = trimBlanks(rest);
    if (letter.empty()) return skip(line.number, "the ANSWER line names no letter");
    if (letter.size() != 1 || !isUpper(letter[0])) {
      return skip(line.number, "the ANSWER line must name one capital letter, as in \"ANSWER: B\"");
    }
    if (letter[0] > 'D') {
      return skip(line.number, "the ANSWER line names " + std::string(letter) +
                                   ", which is not one of the choices");
    }
    for (std::size_t i = 0; i < 4; ++i) question.options[i] = std::string(choices[i]);
    question.answers = {letter[0] - 'A'};
    if (textLines > 1) {
      out.diagnostics.push_back({question.line, false,
                                 "the question text runs over " + std::to_string(textLines) +
                                     " lines; they are joined with single spaces"});
    }
    out.records.push_back(std::move(question));
  }

  void choice(const SourceLine& line, const Classified& c) {
    const char expected = static_cast<char>('A' + choices.size());
    if (c.letter != expected) {
      state = State::SkipRest;
      return skip(line.number, std::string("choice ") + c.letter + " is out of order; " +
                                   (expected > 'Z' ? std::string("there are too many choices")
                                                   : std::string("expected ") + expected));
    }
    choices.push_back(c.rest);
    lastLine = line.number;
    state = State::Choices;
  }

  // A line of a question being skipped, up to its ANSWER line: true when it is
  // one, false for a text line, which may start the next question.
  bool passOver(const Classified& c) {
    if (c.kind == Kind::Answer || c.kind == Kind::AnswerWord) state = State::Idle;
    return c.kind != Kind::Text;
  }

  // A line outside any question: a new question line, or a stray choice or
  // ANSWER line.
  void takeBetween(const SourceLine& line, const Classified& c) {
    if (c.kind == Kind::Blank) return;
    if (c.kind == Kind::Choice) {
      error(line.number, std::string("choice ") + c.letter +
                             " has no question line before it; it is skipped with the "
                             "lines up to the next ANSWER line");
      state = State::SkipRest;
      return;
    }
    if (c.kind == Kind::Answer) {
      return error(line.number, "an ANSWER line with no question before it is skipped");
    }
    start(line);
  }

  // A line of the question being read.
  void takeInQuestion(const SourceLine& line, const Classified& c) {
    const bool noChoicesYet = state == State::AfterText;
    if (c.kind != Kind::Blank && c.kind != Kind::Text && c.kind != Kind::Answer) {
      flushWithoutChoices();
    }
    switch (c.kind) {
      case Kind::Blank:
        blankAfterText = noChoicesYet;
        return;
      case Kind::Choice:
        return choice(line, c);
      case Kind::BadChoice:
        state = State::SkipRest;
        return skip(line.number, std::string("choice ") + c.letter + " needs a space after \"" +
                                     std::string(trimBlanks(line.text).substr(0, 2)) + "\"");
      case Kind::LowerChoice:
        state = State::SkipRest;
        return skip(line.number, "choice letters must be capitals (A. to D.)");
      case Kind::AnswerWord:
        state = State::Idle;
        return skip(line.number, "the answer line must begin with \"ANSWER:\" in capitals");
      case Kind::Answer:
        if (noChoicesYet) return answerWithoutChoices(line);
        return finish(line, c.rest);
      case Kind::Text:
        return takeText(line);
    }
  }

  // A text line inside a question: more of a question line that a tool wrapped
  // (Moodle wants one line, quiz.txt too), else the next question, which shows
  // that this one stopped short.
  void takeText(const SourceLine& line) {
    const bool noChoicesYet = state == State::AfterText;
    if (noChoicesYet && !blankAfterText) {
      std::string_view more = trimBlanks(line.text);
      while (!question.text.empty() && isGap(question.text.back())) question.text.pop_back();
      question.text += ' ';
      question.text += more;
      ++textLines;
      lastLine = line.number;
      choiceLike = choiceLike || looksLikeChoice(line.text);
      return;
    }
    if (noChoicesYet) {
      if (withoutChoices.empty()) firstWithoutChoices = question.line;
      withoutChoices.push_back(
          {lastLine, true, "no choices after the question line" + skippedAt(question.line)});
      start(line);
      choiceLike = choiceLike || looksLikeChoice(line.text);
      return;
    }
    skip(lastLine, "no ANSWER line after the choices");
    start(line);
  }

  void take(const SourceLine& line) {
    const Classified c = classify(line.text);
    if (state == State::SkipRest && passOver(c)) return;
    if (state == State::SkipRest || state == State::Idle) return takeBetween(line, c);
    takeInQuestion(line, c);
  }

  // Reports the question lines held back, each as a question without choices.
  void flushWithoutChoices() {
    out.diagnostics.insert(out.diagnostics.end(), withoutChoices.begin(), withoutChoices.end());
    withoutChoices.clear();
  }

  // An ANSWER line that no choice came before. When a line since the question
  // began looks like a choice, those lines were its choices, written another way:
  // one error for them all says how a choice is written.
  void answerWithoutChoices(const SourceLine& line) {
    state = State::Idle;
    if (!choiceLike) {
      flushWithoutChoices();
      return skip(line.number, "no choices before the ANSWER line");
    }
    const std::int64_t first = withoutChoices.empty() ? question.line : firstWithoutChoices;
    withoutChoices.clear();
    error(line.number,
          "no line before the ANSWER line is a choice: a choice line is its capital letter, "
          "\".\" or \")\", a space and its text, as in \"A. Paris\" or \"B) Rome\"" +
              skippedAt(first));
  }

  void end() {
    flushWithoutChoices();
    if (state == State::AfterText) skip(lastLine, "the text ends before the question's choices");
    if (state == State::Choices) skip(lastLine, "the text ends before the question's ANSWER line");
  }
};

bool isAikenSyntax(std::string_view text) {
  const Kind kind = classify(text).kind;
  return kind == Kind::Choice || kind == Kind::Answer;
}

// Why the `name`d text, `kept` as Aiken keeps `original`, cannot be said at all, or
// empty when it can.
std::string whyBlank(const std::string& original, const std::string& kept,
                     const std::string& name) {
  if (!isBlank(kept)) return {};
  if (original.find('\r') == std::string::npos) return name + " is blank";
  return name +
         " is nothing but blanks and carriage returns, and Aiken keeps no carriage return at the "
         "end of a line";
}

// The one Aiken question `record` becomes, or why it cannot be one; `original` is
// the record before Aiken trimmed its texts, for the reason.
std::string aikenQuestion(const QuizRecord& record, const QuizRecord& original,
                          std::string& whyNot) {
  const std::vector<int> right = sortedDistinct(record.answers);
  if (right.size() > 1) {
    whyNot = "right answers " + letterList(right) + ": Aiken has one right answer per question";
    return {};
  }
  if (whyNot = whyBlank(original.text, record.text, "the question text"); !whyNot.empty()) {
    return {};
  }
  if (isAikenSyntax(record.text)) {
    whyNot = "the question text would read as a choice or ANSWER line in Aiken";
    return {};
  }
  std::string text = record.text + "\n";
  for (int i = 0; i < 4; ++i) {
    whyNot = whyBlank(original.options[i], record.options[i], std::string("option ") + letterOf(i));
    if (!whyNot.empty()) return {};
    text += letterOf(i);
    text += ". " + record.options[i] + "\n";
  }
  text += "ANSWER: ";
  text += letterOf(right.front());
  text += "\n";
  return text;
}

}  // namespace

Conversion readAiken(std::string_view bytes) {
  SourceText source = splitSource(bytes);
  Reader reader;
  reader.out.diagnostics = std::move(source.diagnostics);
  for (const SourceLine& line : source.lines) reader.take(line);
  reader.end();
  return std::move(reader.out);
}

Rendered writeAiken(const std::vector<QuizRecord>& records) {
  Rendered out;
  for (const QuizRecord& record : records) {
    // Aiken's choice text starts after the gap, so blanks in front of it cannot
    // come back; everything else must.
    QuizRecord expected = record;
    std::vector<std::string> trimmed;
    for (int i = 0; i < 4; ++i) {
      std::string& option = expected.options[i];
      const std::size_t first = option.find_first_not_of(" \t");
      if (first == 0 || first == std::string::npos) continue;
      option.erase(0, first);
      trimmed.push_back(std::string("option ") + letterOf(i));
    }
    // A carriage return that ends a line is read as part of the line end.
    std::string carriageReturn;
    for (int part = 0; part < 5; ++part) {
      std::string& text = part == 0 ? expected.text : expected.options[part - 1];
      if (!text.ends_with('\r')) continue;
      while (text.ends_with('\r')) text.pop_back();
      carriageReturn += carriageReturn.empty() ? "" : ", ";
      carriageReturn += part == 0 ? std::string("the question text")
                                  : std::string("option ") + letterOf(part - 1);
    }
    std::string whyNot;
    const std::string text = aikenQuestion(expected, record, whyNot);
    if (!text.empty()) {
      expected.answers = {record.answers.front()};
      // The promise: what is written reads back, and on to quiz.txt, as `expected`.
      const Conversion back = readAiken(text);
      if (back.records.size() != 1 || !back.diagnostics.empty() || !(back.records[0] == expected) ||
          !comesThroughQuizTxt(back.records[0])) {
        whyNot = "the question cannot be written as Aiken without changing it";
      }
    }
    if (!whyNot.empty()) {
      out.diagnostics.push_back({record.line, true, whyNot + skippedAt(record.line)});
      continue;
    }
    if (record.answers.size() > 1) {
      out.diagnostics.push_back({record.line, false,
                                 std::string("answer letter ") + letterOf(record.answers.front()) +
                                     " is given more than once; Aiken names it once"});
    }
    for (const std::string& option : trimmed) {
      out.diagnostics.push_back(
          {record.line, false,
           option + " begins with blanks, which Aiken cannot keep: a choice's text starts after "
                    "the space that follows its letter"});
    }
    if (!carriageReturn.empty()) {
      out.diagnostics.push_back({record.line, false,
                                 "the carriage return at the end of " + carriageReturn +
                                     " is not kept in Aiken, which reads it as part of the line "
                                     "end"});
    }
    if (out.written > 0) out.text += "\n";
    out.text += text;
    ++out.written;
  }
  return out;
}
