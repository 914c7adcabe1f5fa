#include "question_bank/quiz_parser.h"

#include <utility>

namespace {

void report(QuizParser& p, ProblemKind kind, std::int64_t line, std::int64_t recordLine,
            std::string_view field = {}) {
  if (p.sink.problem != nullptr) p.sink.problem(p.sink.context, {kind, line, recordLine}, field);
}

void tellLine(QuizParser& p, LineRole role, std::int64_t recordLine, std::string_view text,
              std::size_t option = 0) {
  if (p.sink.line != nullptr) p.sink.line(p.sink.context, {role, p.line, recordLine, text, option});
}

// Writes `line` over `slot`, reusing its memory. A fresh slot gets exactly the
// line's size; a slot kept from a dropped record grows geometrically, so a run of
// dropped records costs the arena a bounded amount, however long it is.
void setLine(std::pmr::string& slot, std::string_view line) {
  slot.assign(line);
}

// Where `line` begins among the bytes fed: a view into the text being split, or
// else the line the splitter put together from earlier pieces.
std::uint64_t lineOffset(const QuizParser& p, std::string_view line) {
  const auto at = reinterpret_cast<std::uintptr_t>(line.data());
  const auto start = reinterpret_cast<std::uintptr_t>(p.text.data());
  if (at >= start && at - start < p.text.size()) return p.textOffset + (at - start);
  return p.partialStart;
}

void startRecord(QuizParser& p, std::string_view line) {
  if (p.makeQuestions) {
    setLine(p.current.text, line);
    if (p.current.options.capacity() < 4) p.current.options.reserve(4);
  }
  p.recordOffset = lineOffset(p, line);
  p.optionCount = 0;
  p.recordLine = p.line;
  p.expect = QuizParser::Expect::Option;
}

void takeOption(QuizParser& p, std::string_view line) {
  if (p.makeQuestions) {
    if (p.optionCount < p.current.options.size()) {
      setLine(p.current.options[p.optionCount], line);
    } else {
      p.current.options.emplace_back(line);
    }
  }
  if (++p.optionCount == 4) p.expect = QuizParser::Expect::Answer;
}

void acceptRecord(QuizParser& p) {
  ++p.result.questionCount;
  if (p.sink.kept != nullptr) p.sink.kept(p.sink.context, p.recordLine, p.recordOffset);
  if (p.makeQuestions) {
    if (p.sink.question != nullptr) p.sink.question(p.sink.context, p.current, p.recordLine);
    // Moving keeps each member's allocator, so the list stays in the parser's memory;
    // the moved-from record starts the next one afresh.
    if (p.sink.keepQuestions) p.result.questions.push_back(std::move(p.current));
  }
  p.expect = QuizParser::Expect::Separator;
}

void takeAnswerLine(QuizParser& p, std::string_view line) {
  // A dropped record reads no separator: the next line may begin a record.
  p.expect = QuizParser::Expect::Text;
  if (!line.starts_with(kAnswerPrefix)) {
    report(p, ProblemKind::AnswerPrefix, p.line, p.recordLine);
    return;
  }
  const std::string_view list = line.substr(kAnswerPrefix.size());
  std::vector<int>& answers = p.answers;
  answers.clear();
  std::string_view field;
  for (std::size_t pos = 0; nextAnswerField(list, pos, field);) {
    const int index = answerIndex(field);
    if (index < 0) {
      report(p, ProblemKind::InvalidAnswerField, p.line, p.recordLine, field);
      break;  // the fields after an invalid one are ignored
    }
    answers.push_back(index);
  }
  if (answers.empty()) {
    report(p, ProblemKind::NoValidAnswers, p.line, p.recordLine);
    return;
  }
  if (p.makeQuestions) {
    p.current.correctAnswers.assign(answers.begin(), answers.end());  // one exact allocation
  }
  acceptRecord(p);
}

inline void readLine(QuizParser& p, std::string_view line) {
  using Expect = QuizParser::Expect;
  switch (p.expect) {
    case Expect::Text:
      // Blank lines where a record would begin are passed over.
      if (isBlank(line)) {
        tellLine(p, LineRole::Blank, p.recordLine, line);
        return;
      }
      tellLine(p, LineRole::Question, p.line, line);
      startRecord(p, line);
      return;
    case Expect::Option:
      tellLine(p, LineRole::Option, p.recordLine, line, p.optionCount);
      takeOption(p, line);
      return;
    case Expect::Answer:
      tellLine(p, LineRole::Answer, p.recordLine, line);
      takeAnswerLine(p, line);
      return;
    case Expect::Separator:
      // Whatever follows a kept record's answer line is its separator.
      tellLine(p, LineRole::Separator, p.recordLine, line);
      p.expect = Expect::Text;
      return;
  }
}

inline void takeLine(QuizParser& p, std::string_view line) {
  ++p.line;
  readLine(p, line);
  if (p.line == p.utf8.firstBadLine && p.sink.fact != nullptr) {
    p.sink.fact(p.sink.context, TextFact::FirstNotUtf8, p.line);
  }
}

// The bytes after the 0x1A byte go to a sink that asks for them; true while it does.
bool passAfterEnd(QuizParser& p, std::string_view bytes) {
  // The line holding that byte is the one not yet taken.
  return p.sink.afterEnd != nullptr && p.sink.afterEnd(p.sink.context, p.line + 1, bytes);
}

// The text of the file, line by line, up to a 0x1A byte; `offset`: where `bytes`
// begin among the bytes fed.
bool feedText(QuizParser& p, std::string_view bytes, std::uint64_t offset) {
  std::string_view afterEnd;
  if (const std::size_t end = bytes.find(kEndOfText); end != std::string_view::npos) {
    afterEnd = bytes.substr(end + 1);
    bytes = bytes.substr(0, end);
    p.stopped = true;
  }
  checkUtf8(p.utf8, bytes, p.line + 1);  // before its lines are counted
  p.text = bytes;
  p.textOffset = offset;
  // The last line of bytes that stay put is left where it lies, not copied.
  std::string_view held;
  if (p.lastBytesStay && p.lines.partial.empty() && p.heldLine.empty()) {
    const std::size_t lineFeed = bytes.rfind('\n');
    held = bytes.substr(lineFeed == std::string_view::npos ? 0 : lineFeed + 1);
    bytes.remove_suffix(held.size());
  } else if (!p.heldLine.empty()) {
    p.lines.partial.assign(p.heldLine);  // the start of a line these bytes go on with
    p.heldLine = {};
  }
  splitLines(p.lines, bytes, [&p](std::string_view line) { takeLine(p, line); });
  p.heldLine = held;
  // What the splitter holds now, or the line held, is the whole start of the line
  // that has not ended.
  p.partialStart = offset + bytes.size() - p.lines.partial.size();
  p.text = {};
  return !p.stopped || passAfterEnd(p, afterEnd);
}

// At the very start, a byte order mark is taken off, also when its three bytes come
// in separate pieces; bytes that only began like one are text after all, and they
// began the file. Returns what is left of `bytes`.
std::string_view takeByteOrderMark(QuizParser& p, std::string_view bytes) {
  const std::string_view whole = bytes;
  const std::size_t markedBefore = p.markBytes;
  while (p.markBytes < kByteOrderMark.size() && !bytes.empty() &&
         bytes.front() == kByteOrderMark[p.markBytes]) {
    ++p.markBytes;
    bytes.remove_prefix(1);
  }
  if (p.markBytes == kByteOrderMark.size()) {
    p.atStart = false;
    p.result.byteOrderMark = true;
    if (p.sink.fact != nullptr) p.sink.fact(p.sink.context, TextFact::ByteOrderMark, 1);
  } else if (!bytes.empty()) {
    p.atStart = false;
    // Bytes of this piece are text where they stand, so its lines stay views into it.
    if (markedBefore == 0) return whole;
    feedText(p, kByteOrderMark.substr(0, p.markBytes), 0);
  }
  return bytes;
}

void endUtf8Check(QuizParser& p) {
  // A sequence cut short by the end of the text lies on its last line, which is not
  // taken yet.
  finishUtf8(p.utf8, p.line + 1);
  p.result.validUtf8 = p.utf8.valid;
  p.result.firstNonUtf8Line = p.utf8.firstBadLine;
}

void collectProblem(void* problems, const Problem& problem, std::string_view) {
  static_cast<std::vector<Problem>*>(problems)->push_back(problem);
}

}  // namespace

ParseSink collectInto(std::vector<Problem>& problems) {
  return {&problems, collectProblem};
}

QuizParser newQuizParser(std::pmr::memory_resource* memory, ParseSink sink) {
  QuizParser parser{
      .memory = memory,
      .sink = sink,
      .result = {QuestionList(memory)},
      .current = {std::pmr::string(memory), std::pmr::vector<std::pmr::string>(memory),
                  std::pmr::vector<int>(memory)},
      .makeQuestions = sink.keepQuestions || sink.question != nullptr};
  return parser;
}

bool feedQuizBytes(QuizParser& p, std::string_view bytes) {
  const std::string_view piece = bytes;
  const std::uint64_t offset = p.fed;
  p.fed += bytes.size();
  if (p.stopped) return passAfterEnd(p, bytes);
  if (p.atStart) {
    bytes = takeByteOrderMark(p, bytes);
    if (p.atStart) return true;  // all so far may still be a byte order mark
  }
  return feedText(p, bytes, offset + static_cast<std::uint64_t>(bytes.data() - piece.data()));
}

bool feedLastQuizBytes(QuizParser& p, std::string_view bytes) {
  p.lastBytesStay = true;
  return feedQuizBytes(p, bytes);
}

std::uint64_t neededFrom(const QuizParser& p) {
  using Expect = QuizParser::Expect;
  if (p.expect == Expect::Option || p.expect == Expect::Answer) return p.recordOffset;
  if (!p.lines.partial.empty() || !p.heldLine.empty()) return p.partialStart;
  // At the start, the bytes of what may be a byte order mark are not text yet.
  return p.atStart ? 0 : p.fed;
}

ParseResult finishQuiz(QuizParser& p, bool readFailed) {
  using Expect = QuizParser::Expect;
  if (p.atStart) {
    // The file is shorter than a byte order mark: what there is of one is text.
    p.atStart = false;
    feedText(p, kByteOrderMark.substr(0, p.markBytes), 0);
  }
  endUtf8Check(p);
  finishLines(p.lines, [&p](std::string_view line) { takeLine(p, line); });
  if (!p.heldLine.empty()) takeLine(p, std::exchange(p.heldLine, {}));
  // Blank lines where a record would begin were passed over, so a file that just
  // ends (after a record, in blank lines, or empty) is no mistake.
  const std::int64_t lastLine = p.line > 0 ? p.line : 1;
  if (p.expect == Expect::Answer) {
    report(p, ProblemKind::AnswerLineUnreadable, lastLine, p.recordLine);
  } else if (p.expect == Expect::Option) {
    report(p, ProblemKind::OptionsUnreadable, lastLine, p.recordLine);
  } else if (readFailed) {
    report(p, ProblemKind::OptionsUnreadable, lastLine, lastLine);
  }
  return std::move(p.result);
}

ParseResult abandonQuiz(QuizParser& p) {
  // Give back what the record in progress holds; swapping with empty containers of
  // the same memory allocates nothing.
  std::string().swap(p.lines.partial);
  p.heldLine = {};
  std::vector<int>().swap(p.answers);
  std::pmr::string(p.memory).swap(p.current.text);
  std::pmr::vector<std::pmr::string>(p.memory).swap(p.current.options);
  std::pmr::vector<int>(p.memory).swap(p.current.correctAnswers);
  p.expect = QuizParser::Expect::Text;
  p.result.validUtf8 = p.utf8.valid;
  p.result.firstNonUtf8Line = p.utf8.firstBadLine;
  report(p, ProblemKind::OutOfMemory, p.line + 1, p.line + 1);
  return std::move(p.result);
}

ParseResult parseQuizText(std::string_view bytes, std::pmr::memory_resource* memory) {
  std::vector<Problem> problems;
  QuizParser parser = newQuizParser(memory, collectInto(problems));
  feedQuizBytes(parser, bytes);
  ParseResult result = finishQuiz(parser);
  result.problems = std::move(problems);
  return result;
}

std::string_view problemMessage(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::CannotOpen:
      return "Error opening file!\n";
    case ProblemKind::OptionsUnreadable:
      return "Error reading options from file.\n";
    case ProblemKind::AnswerLineUnreadable:
      return "Error reading correct answer line from file.\n";
    case ProblemKind::AnswerPrefix:
      return "Error: Incorrect format for the correct answer line.\n";
    case ProblemKind::InvalidAnswerField:
      return "Error: Invalid answer format. Expecting A-D.\n";
    case ProblemKind::NoValidAnswers:
      return "Error: No valid correct answers found.\n";
    case ProblemKind::OutOfMemory:
      return "Error: Not enough memory to load the quiz file.\n";
  }
  return {};
}

bool nextAnswerField(std::string_view list, std::size_t& pos, std::string_view& field) {
  if (pos >= list.size()) return false;
  // A field is a letter or two: a plain loop finds its end sooner than a call would.
  std::size_t end = pos;
  while (end < list.size() && list[end] != ',') ++end;
  field = trimBlanks(list.substr(pos, end - pos));
  pos = end + 1;
  return true;
}

// Only the eight ASCII letters count, whatever the locale would make of other bytes.
int answerIndex(std::string_view field) {
  if (field.size() != 1) return -1;
  const char letter = field[0];
  if (letter >= 'A' && letter <= 'D') return letter - 'A';
  if (letter >= 'a' && letter <= 'd') return letter - 'a';
  return -1;
}
