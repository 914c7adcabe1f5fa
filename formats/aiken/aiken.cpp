#include "formats/aiken/aiken.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/quiz_txt/quiz_txt.h"
#include "formats/shared/source_text.h"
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

// Where the blanks at the start of `text` from `pos` on end.
std::size_t skipGaps(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isGap(text[pos])) ++pos;
  return pos;
}

// What a line is, looked at past its leading blanks: Aiken files from other tools
// sometimes indent their choices. Inline, as a hint the compiler takes: made part of
// the loop over the lines, its answer stays in registers.
inline Classified classify(std::string_view line) {
  const std::size_t first = skipGaps(line, 0);
  if (first == line.size()) return {Kind::Blank, 0, {}};
  // remove_prefix, not substr: every line comes here, and substr's range check is a call.
  std::string_view s = line;
  s.remove_prefix(first);
  if (s.size() >= 2 && (s[1] == '.' || s[1] == ')')) {
    const bool gap = s.size() == 2 || isGap(s[2]);
    if (isUpper(s[0])) {
      if (!gap) return {Kind::BadChoice, s[0], {}};
      std::string_view rest = s;
      rest.remove_prefix(skipGaps(s, 2));
      return {Kind::Choice, s[0], rest};
    }
    if (s[0] >= 'a' && s[0] <= 'z' && gap) return {Kind::LowerChoice, s[0], {}};
  }
  if (s[0] != 'A' && s[0] != 'a') return {Kind::Text, 0, {}};  // no answer line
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

  const RecordSink& sink;
  QuizRecord& question;
  std::vector<std::string_view>& choices;
  // Question lines with no choices after them, each followed by a blank line and
  // more text: held back until a line shows what they were. Before a choice, each
  // was a question of its own; before an ANSWER line, when a line among them
  // looks like a choice, they are one question whose choices are not written as
  // choices, which gets one error, not one a line.
  std::vector<Diagnostic>& withoutChoices;
  State state = State::Idle;
  std::int64_t lastLine = 0;  // the question's last line so far
  int textLines = 0;
  bool blankAfterText = false;
  std::int64_t firstWithoutChoices = 0;
  bool choiceLike = false;  // a text line after the first looks like a choice

  void error(std::int64_t line, std::string message) {
    sendDiagnostic(sink, line, true, std::move(message));
  }

  void skip(std::int64_t line, std::string why) {
    appendSkippedAt(why, question.line);
    error(line, std::move(why));
  }

  void start(const SourceLine& line) {
    question.text.assign(line.text);
    question.line = line.number;
    choices.clear();
    lastLine = line.number;
    textLines = 1;
    blankAfterText = false;
    if (withoutChoices.empty()) choiceLike = false;
    state = State::AfterText;
  }

  void finish(const SourceLine& line, std::string_view rest) {
    state = State::Idle;
    const std::string_view letter = trimBlanks(rest);
    if (choices.size() != 4 || letter.size() != 1 || letter[0] < 'A' || letter[0] > 'D') {
      return refuseAnswer(line, letter);
    }
    for (std::size_t i = 0; i < 4; ++i) question.options[i].assign(choices[i]);
    question.answers.assign(1, letter[0] - 'A');
    if (textLines > 1) {
      sendDiagnostic(sink, question.line, false,
                     "the question text runs over " + std::to_string(textLines) +
                         " lines; they are joined with single spaces");
    }
    sendRecord(sink, question);
  }

  // Why a question whose ANSWER line names `letter` is skipped.
  void refuseAnswer(const SourceLine& line, std::string_view letter) {
    if (choices.size() != 4) {
      return skip(line.number, std::to_string(choices.size()) +
                                   (choices.size() == 1 ? " choice" : " choices") +
                                   ": only questions with four choices A to D can be converted");
    }
    if (letter.empty()) return skip(line.number, "the ANSWER line names no letter");
    if (letter.size() != 1 || !isUpper(letter[0])) {
      return skip(line.number, "the ANSWER line must name one capital letter, as in \"ANSWER: B\"");
    }
    skip(line.number,
         "the ANSWER line names " + std::string(letter) + ", which is not one of the choices");
  }

  void choice(const SourceLine& line, const Classified& c) {
    const char expected = static_cast<char>('A' + choices.size());
    if (c.letter != expected) return outOfOrder(line, c.letter, expected);
    choices.push_back(c.rest);
    lastLine = line.number;
    state = State::Choices;
  }

  void outOfOrder(const SourceLine& line, char letter, char expected) {
    state = State::SkipRest;
    skip(line.number, std::string("choice ") + letter + " is out of order; " +
                          (expected > 'Z' ? std::string("there are too many choices")
                                          : std::string("expected ") + expected));
  }

  // Takes `line` if it is the choice the question being read expects next, written
  // as most are ("B. text", unindented), as classify() and takeInQuestion() would,
  // without the work a line of any kind needs. After Z comes "[", which is no
  // choice letter.
  bool tookNextChoice(const SourceLine& line) {
    const std::string_view s = line.text;
    if ((state != State::AfterText && state != State::Choices) || !withoutChoices.empty() ||
        s.size() < 3 || !isUpper(s[0]) || s[0] != static_cast<char>('A' + choices.size()) ||
        (s[1] != '.' && s[1] != ')') || !isGap(s[2])) {
      return false;
    }
    std::string_view rest = s;
    rest.remove_prefix(skipGaps(s, 3));
    choice(line, {Kind::Choice, s[0], rest});
    return true;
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
    if (c.kind == Kind::Choice || c.kind == Kind::Answer) return stray(line, c);
    start(line);
  }

  void stray(const SourceLine& line, const Classified& c) {
    if (c.kind == Kind::Answer) {
      return error(line.number, "an ANSWER line with no question before it is skipped");
    }
    error(line.number, std::string("choice ") + c.letter +
                           " has no question line before it; it is skipped with the "
                           "lines up to the next ANSWER line");
    state = State::SkipRest;
  }

  // A line of the question being read.
  void takeInQuestion(const SourceLine& line, const Classified& c) {
    switch (c.kind) {
      case Kind::Blank:
        blankAfterText = state == State::AfterText;
        return;
      case Kind::Choice:
        // A choice shows that the lines held back were questions of their own.
        if (!withoutChoices.empty()) flushWithoutChoices();
        return choice(line, c);
      case Kind::BadChoice:
      case Kind::LowerChoice:
      case Kind::AnswerWord:
        return refuse(line, c);
      case Kind::Answer:
        if (state == State::AfterText) return answerWithoutChoices(line);
        return finish(line, c.rest);
      case Kind::Text:
        return takeText(line);
    }
  }

  // A choice or answer line of the question being read, written as Aiken does not
  // write one: the question is skipped.
  void refuse(const SourceLine& line, const Classified& c) {
    flushWithoutChoices();
    if (c.kind == Kind::AnswerWord) {
      state = State::Idle;
      return skip(line.number, "the answer line must begin with \"ANSWER:\" in capitals");
    }
    state = State::SkipRest;
    if (c.kind == Kind::LowerChoice) {
      return skip(line.number, "choice letters must be capitals (A. to D.)");
    }
    skip(line.number, std::string("choice ") + c.letter + " needs a space after \"" +
                          std::string(trimBlanks(line.text).substr(0, 2)) + "\"");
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
      std::string why = "no choices after the question line";
      appendSkippedAt(why, question.line);
      withoutChoices.push_back({lastLine, Severity::Error, std::move(why)});
      start(line);
      choiceLike = choiceLike || looksLikeChoice(line.text);
      return;
    }
    skip(lastLine, "no ANSWER line after the choices");
    start(line);
  }

  void take(const SourceLine& line) {
    if (tookNextChoice(line)) return;
    const Classified c = classify(line.text);
    switch (state) {
      case State::Idle:
        return takeBetween(line, c);
      case State::SkipRest:
        if (!passOver(c)) takeBetween(line, c);
        return;
      case State::AfterText:
      case State::Choices:
        return takeInQuestion(line, c);
    }
  }

  // Reports the question lines held back, each as a question without choices.
  void flushWithoutChoices() {
    for (Diagnostic& d : withoutChoices)
      sendDiagnostic(sink, d.line, (d.severity == Severity::Error), d.message);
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
    std::string why =
        "no line before the ANSWER line is a choice: a choice line is its capital letter, "
        "\".\" or \")\", a space and its text, as in \"A. Paris\" or \"B) Rome\"";
    appendSkippedAt(why, first);
    error(line.number, std::move(why));
  }

  void end() {
    if (!withoutChoices.empty()) flushWithoutChoices();
    if (state == State::AfterText) skip(lastLine, "the text ends before the question's choices");
    if (state == State::Choices) skip(lastLine, "the text ends before the question's ANSWER line");
  }
};

bool isAikenSyntax(std::string_view text) {
  const Kind kind = classify(text).kind;
  return kind == Kind::Choice || kind == Kind::Answer;
}

// Whether `text`, as Aiken keeps it, says nothing at all.
bool saysNothing(const std::string& text) {
  // Most texts are decided by their first byte.
  return (text.empty() || isGap(text.front())) && isBlank(text);
}

// Why part `part` of a record (0: the question text), which says nothing as Aiken
// keeps it, cannot be written; `original` is the part before Aiken trimmed it.
std::string whyBlank(const std::string& original, int part) {
  if (original.find('\r') == std::string::npos) return partName(part) + " is blank";
  return partName(part) +
         " is nothing but blanks and carriage returns, and Aiken keeps no carriage return at the "
         "end of a line";
}

// Whether `answers` name one right letter, maybe more than once.
bool oneRightLetter(const std::vector<int>& answers) {
  return std::all_of(answers.begin(), answers.end(), [&](int a) { return a == answers.front(); });
}

// Adds the letters of `answers` to `to` as letterList(sortedDistinct(answers))
// would write them.
void appendLetters(std::string& to, const std::vector<int>& answers) {
  std::uint32_t seen = 0;  // bit i: letter i is right
  for (const int a : answers) {
    if (a < 0 || a >= 32) {  // no letter of A to D: said as the shared helpers say it
      to += letterList(sortedDistinct(answers));
      return;
    }
    seen |= 1u << a;
  }
  char letters[3 * 32];
  std::size_t size = 0;
  for (; seen != 0; seen &= seen - 1) {
    if (size > 0) {
      letters[size++] = ',';
      letters[size++] = ' ';
    }
    letters[size++] = letterOf(std::countr_zero(seen));
  }
  to.append(letters, size);
}

// The error for a record whose `answers` name several letters, starting at `line`.
std::string severalRight(const std::vector<int>& answers, std::int64_t line) {
  // Made in one string, big enough at once: a bank can have a record in six like this.
  std::string why;
  why.reserve(160);
  why += std::string_view("right answers ");
  appendLetters(why, answers);
  why += std::string_view(": Aiken has one right answer per question");
  appendSkippedAt(why, line);
  return why;
}

// Writes into `text` the one Aiken question `record` becomes, after a line end for
// the blank line before it, or says why it cannot be one; `original` is the record
// before Aiken trimmed its texts, for the reason.
std::string aikenQuestion(const QuizRecord& record, const QuizRecord& original, std::string& text) {
  if (saysNothing(record.text)) return whyBlank(original.text, 0);
  if (isAikenSyntax(record.text)) {
    return "the question text would read as a choice or ANSWER line in Aiken";
  }
  std::size_t size = record.text.size() + 12;  // its line ends and "ANSWER: X"
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& option = record.options[i];
    if (saysNothing(option)) return whyBlank(original.options[i], static_cast<int>(i) + 1);
    size += option.size() + 4;  // "A. " and its line end
  }
  // Sized once and filled in place: a record's dozen small appends cost more than
  // its bytes.
  text.resize(size);
  char* out = text.data();
  const auto put = [&out](const std::string& piece) {
    out = std::copy(piece.begin(), piece.end(), out);
    *out++ = '\n';
  };
  *out++ = '\n';
  put(record.text);
  for (int i = 0; i < 4; ++i) {
    *out++ = letterOf(i);
    *out++ = '.';
    *out++ = ' ';
    put(record.options[static_cast<std::size_t>(i)]);
  }
  for (const char c : std::string_view("ANSWER: ")) *out++ = c;
  *out++ = letterOf(record.answers.front());
  *out = '\n';
  return {};
}

// The question `writer` made last, without the line end before it.
std::string_view questionOf(const AikenWriter& writer) {
  return std::string_view(writer.text).substr(1);
}

// Whether Aiken keeps `record` just as it is: no option begins with blanks, no
// text ends in a carriage return, and the right letter is named once.
bool keptAsItIs(const QuizRecord& record) {
  if (record.answers.size() != 1 || record.text.ends_with('\r')) return false;
  return std::none_of(record.options.begin(), record.options.end(), [](const std::string& o) {
    return (!o.empty() && isGap(o.front())) || o.ends_with('\r');
  });
}

// Aiken's choice text starts after the gap, so blanks in front of it cannot come
// back, nor a carriage return that ends a line, which is read as part of the line
// end: `expected` is `record` without them, naming its right letter once;
// `trimmed` has a bit for each option that loses blanks (1 for A), and
// `carriageReturn` names the texts that lose one.
void keptInAiken(const QuizRecord& record, QuizRecord& expected, unsigned& trimmed,
                 std::string& carriageReturn) {
  expected = record;
  expected.answers.assign(1, record.answers.front());
  for (int i = 0; i < 4; ++i) {
    std::string& option = expected.options[static_cast<std::size_t>(i)];
    const std::size_t first = option.find_first_not_of(" \t");
    if (first == 0 || first == std::string::npos) continue;
    option.erase(0, first);
    trimmed |= 1u << i;
  }
  for (int part = 0; part < 5; ++part) {
    std::string& text = part == 0 ? expected.text : expected.options[part - 1];
    if (!text.ends_with('\r')) continue;
    while (text.ends_with('\r')) text.pop_back();
    listName(carriageReturn, partName(part));
  }
}

// The warnings for what Aiken changes in `record` that is written.
void warnOfChanges(const AikenWriter& writer, const QuizRecord& record, unsigned trimmed,
                   const std::string& carriageReturn) {
  if (record.answers.size() == 1 && trimmed == 0 && carriageReturn.empty()) return;
  if (record.answers.size() > 1) {
    sendDiagnostic(writer.out, record.line, false,
                   std::string("answer letter ") + letterOf(record.answers.front()) +
                       " is given more than once; Aiken names it once");
  }
  for (int i = 0; i < 4; ++i) {
    if ((trimmed & (1u << i)) == 0) continue;
    sendDiagnostic(writer.out, record.line, false,
                   std::string("option ") + letterOf(i) +
                       " begins with blanks, which Aiken cannot keep: a choice's text starts "
                       "after the space that follows its letter");
  }
  if (!carriageReturn.empty()) {
    sendDiagnostic(writer.out, record.line, false,
                   "the carriage return at the end of " + carriageReturn +
                       " is not kept in Aiken, which reads it as part of the line end");
  }
}

}  // namespace

void readAikenInto(std::string_view bytes, const RecordSink& sink, AikenReading* reuse) {
  if (reuse == nullptr) {
    AikenReading own;
    return readAikenInto(bytes, sink, &own);
  }
  AikenReading& reading = *reuse;
  reading.choices.clear();
  reading.withoutChoices.clear();
  Reader reader{sink, reading.question, reading.choices, reading.withoutChoices};
  forEachSourceLine(bytes, sink, [&reader](const SourceLine& line) { reader.take(line); });
  reader.end();
}

void writeRecord(AikenWriter& writer, const QuizRecord& record) {
  // Several right letters are the first thing Aiken cannot say, however it trims.
  if (!oneRightLetter(record.answers)) {
    return sendDiagnostic(writer.out, record.line, true, severalRight(record.answers, record.line));
  }
  unsigned trimmed = 0;
  std::string carriageReturn;
  // Most records go through as they are, and are their own expected record.
  const QuizRecord* expected = &record;
  if (!keptAsItIs(record)) {
    keptInAiken(record, writer.expected, trimmed, carriageReturn);
    expected = &writer.expected;
  }
  std::string whyNot = aikenQuestion(*expected, record, writer.text);
  if (whyNot.empty()) {
    // The promise: what is written reads back, and on to quiz.txt, as `expected`.
    readAikenInto(questionOf(writer), readBackInto(writer.back, *expected), &writer.reading);
    if (!cameBack(writer.back) || !comesThroughQuizTxt(*expected)) {
      whyNot = "the question cannot be written as Aiken without changing it";
    }
  }
  if (!whyNot.empty()) {
    appendSkippedAt(whyNot, record.line);
    return sendDiagnostic(writer.out, record.line, true, std::move(whyNot));
  }
  warnOfChanges(writer, record, trimmed, carriageReturn);
  sendText(writer.out, writer.written++ > 0 ? std::string_view(writer.text) : questionOf(writer));
}
