#include "question_bank/quiz_parser.h"

#include <cctype>
#include <cstring>

#include "text/text.h"

namespace {

constexpr std::string_view kAnswerPrefix = "Correct: ";

// Windows text mode ends a line with CR LF and a DOS file with Ctrl-Z; quiz files
// are shared between systems, so both are honoured here.
constexpr char kEndOfText = '\x1a';

// A detail only has to show an author which field is meant; a field of megabytes
// must not cost megabytes to report.
constexpr std::size_t kDetailBytes = 64;

bool isBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string_view stripBlanks(std::string_view field) {
  const std::size_t first = field.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = field.find_last_not_of(" \t");
  return field.substr(first, last - first + 1);
}

// Index of a one-letter field A-D (either case), or -1. The byte goes to toupper as
// an unsigned char: bytes from 0x80 up are negative as char, which toupper must not see.
int answerIndex(std::string_view field) {
  if (field.size() != 1) return -1;
  const int letter = std::toupper(static_cast<unsigned char>(field[0]));
  return (letter >= 'A' && letter <= 'D') ? letter - 'A' : -1;
}

// "Correct:" in any case: a line its author meant as an answer line, whether or not
// the game takes it as one.
bool looksLikeAnswerLine(std::string_view line) {
  constexpr std::string_view kWord = "correct:";
  if (line.size() < kWord.size()) return false;
  for (std::size_t i = 0; i < kWord.size(); ++i) {
    const char c = line[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kWord[i]) return false;
  }
  return true;
}

void report(QuizParser& p, ProblemKind kind, std::int64_t line, std::int64_t recordLine,
            std::string_view detail = {}, std::int64_t count = 0) {
  if (p.sink.problem == nullptr || (isNote(kind) && !p.withNotes)) return;
  Problem problem{kind, line, recordLine};
  problem.count = count;
  if (p.withNotes) problem.detail.assign(detail.substr(0, kDetailBytes));
  p.sink.problem(p.sink.context, problem);
}

// Writes `line` over `slot`, reusing its memory. A fresh slot gets exactly the
// line's size; a slot kept from a dropped record grows geometrically, so a run of
// dropped records costs the arena a bounded amount, however long it is.
void setLine(std::pmr::string& slot, std::string_view line) {
  slot.assign(line);
}

void startRecord(QuizParser& p, std::string_view line) {
  setLine(p.current.text, line);
  if (p.current.options.capacity() < 4) p.current.options.reserve(4);
  p.optionCount = 0;
  p.recordLine = p.line;
  p.expect = QuizParser::Expect::Option;
}

void takeOption(QuizParser& p, std::string_view line) {
  if (p.withNotes) {
    const auto option = static_cast<std::int64_t>(p.optionCount);
    if (isBlank(line)) report(p, ProblemKind::BlankOption, p.line, p.recordLine, {}, option);
    if (looksLikeAnswerLine(line)) {
      report(p, ProblemKind::AnswerLineAsOption, p.line, p.recordLine,
             line.substr(0, kAnswerPrefix.size()), option);
    }
  }
  if (p.optionCount < p.current.options.size()) {
    setLine(p.current.options[p.optionCount], line);
  } else {
    p.current.options.emplace_back(line);
  }
  if (++p.optionCount == 4) p.expect = QuizParser::Expect::Answer;
}

// The record is dropped at its answer position, which held `answerSlot`. For the
// notes: was that line the record's own answer line or separator (reading stays
// in step), or text from a record that has more lines than four options (the next
// pass begins inside it)?
void dropRecord(QuizParser& p, std::string_view answerSlot) {
  p.expect = QuizParser::Expect::Text;
  if (!p.withNotes) return;
  const bool blank = isBlank(answerSlot);
  p.separatorOwed = !blank;
  p.misaligned = !blank && !looksLikeAnswerLine(answerSlot);
  p.fifthOptionLine = p.misaligned ? p.line : 0;
}

void acceptRecord(QuizParser& p) {
  ++p.result.questionCount;
  if (p.sink.question != nullptr) p.sink.question(p.sink.context, p.current, p.recordLine);
  // Moving keeps each member's allocator, so the list stays in the parser's memory;
  // the moved-from record starts the next one afresh.
  if (p.sink.keepQuestions) p.result.questions.push_back(std::move(p.current));
  p.expect = QuizParser::Expect::Separator;
}

void takeAnswerLine(QuizParser& p, std::string_view line) {
  if (line.substr(0, kAnswerPrefix.size()) != kAnswerPrefix) {
    report(p, ProblemKind::AnswerPrefix, p.line, p.recordLine);
    dropRecord(p, line);
    return;
  }
  // Fields run from comma to comma; a comma at the very end opens no new field.
  const std::string_view list = line.substr(kAnswerPrefix.size());
  std::vector<int>& answers = p.answers;
  answers.clear();
  bool skipping = false;  // an invalid field was met: the fields after it are ignored
  unsigned seen = 0;      // letters met so far, and those already noted as repeated
  unsigned repeated = 0;
  std::size_t pos = 0;
  while (pos < list.size()) {
    const std::size_t comma = list.find(',', pos);
    const std::size_t end = comma == std::string_view::npos ? list.size() : comma;
    const std::string_view field = stripBlanks(list.substr(pos, end - pos));
    const int index = answerIndex(field);
    if (skipping) {
      report(p, ProblemKind::IgnoredField, p.line, p.recordLine, field);
    } else if (index < 0) {
      report(p, ProblemKind::InvalidAnswerField, p.line, p.recordLine, field);
      if (!p.withNotes) break;  // only the notes care what follows
      skipping = true;
    } else {
      const unsigned bit = 1u << index;
      if ((seen & bit) != 0 && (repeated & bit) == 0 && p.withNotes) {
        report(p, ProblemKind::RepeatedLetter, p.line, p.recordLine,
               std::string_view("ABCD").substr(static_cast<std::size_t>(index), 1));
        repeated |= bit;
      }
      seen |= bit;
      answers.push_back(index);
    }
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  if (answers.empty()) {
    report(p, ProblemKind::NoValidAnswers, p.line, p.recordLine);
    dropRecord(p, line);
    return;
  }
  p.current.correctAnswers.assign(answers.begin(), answers.end());  // one exact allocation
  acceptRecord(p);
}

// A blank line where a record would begin is passed over. For the notes, count the
// ones beyond a dropped record's own separator.
void skipBlankLine(QuizParser& p) {
  if (!p.withNotes) return;
  p.fifthOptionLine = 0;
  p.misaligned = false;  // records part at blank lines: the next one starts in step
  if (p.separatorOwed) {
    p.separatorOwed = false;
    return;
  }
  if (p.blankRun++ == 0) p.blankRunStart = p.line;
}

// Notes on how the record beginning at this line follows the one before.
void noteRecordStart(QuizParser& p, std::string_view line) {
  const bool answerLike = looksLikeAnswerLine(line);
  if (p.fifthOptionLine != 0 && answerLike) {
    report(p, ProblemKind::FifthOption, p.fifthOptionLine, p.recordLine);
  }
  if (p.blankRun > 0) {
    report(p, ProblemKind::ExtraBlankLines, p.blankRunStart, p.line, {}, p.blankRun);
  }
  if (p.misaligned) report(p, ProblemKind::OutOfStep, p.line, p.line);
  if (answerLike) {
    report(p, ProblemKind::AnswerLineAsQuestion, p.line, p.line,
           line.substr(0, kAnswerPrefix.size()));
  }
  p.blankRun = 0;
  p.separatorOwed = false;
  p.misaligned = false;
  p.fifthOptionLine = 0;
}

void readLine(QuizParser& p, std::string_view line) {
  using Expect = QuizParser::Expect;
  switch (p.expect) {
    case Expect::Text:
      if (isBlank(line)) {
        skipBlankLine(p);
        return;
      }
      if (p.withNotes) noteRecordStart(p, line);
      startRecord(p, line);
      return;
    case Expect::Option:
      takeOption(p, line);
      return;
    case Expect::Answer:
      takeAnswerLine(p, line);
      return;
    case Expect::Separator:
      // Whatever follows an accepted record's answer line is its separator.
      if (p.withNotes && !isBlank(line)) {
        report(p, ProblemKind::SeparatorNotBlank, p.line, p.recordLine);
      }
      p.expect = Expect::Text;
      return;
  }
}

void takeLine(QuizParser& p, std::string_view line) {
  ++p.line;
  readLine(p, line);
  // Last, as the notes on this line may name the lines before it.
  if (p.line == p.utf8.firstBadLine) report(p, ProblemKind::NotUtf8, p.line, p.recordLine);
}

// After the 0x1A byte, the checker wants to know whether anything but blanks and
// line ends follows; true while it still might.
bool lookForTextAfterEnd(QuizParser& p, std::string_view bytes) {
  if (!p.withNotes || p.textAfterEnd) return false;
  p.textAfterEnd = bytes.find_first_not_of(" \t\r\n\x1a") != std::string_view::npos;
  return !p.textAfterEnd;
}

// The text of the file, line by line, up to a 0x1A byte.
bool feedText(QuizParser& p, std::string_view bytes) {
  std::string_view afterEnd;
  if (const std::size_t end = bytes.find(kEndOfText); end != std::string_view::npos) {
    afterEnd = bytes.substr(end + 1);
    bytes = bytes.substr(0, end);
    p.stopped = true;
  }
  checkUtf8(p.utf8, bytes, p.line + 1);  // before its lines are counted
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const void* found = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
    if (found == nullptr) {
      p.partial.append(bytes.substr(pos));
      break;
    }
    const std::size_t end = static_cast<const char*>(found) - bytes.data();
    std::string_view line = bytes.substr(pos, end - pos);
    if (!p.partial.empty()) {
      p.partial.append(line);
      line = p.partial;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    takeLine(p, line);
    if (p.partial.capacity() > (1u << 20)) {
      std::string().swap(p.partial);  // do not keep a huge line's buffer for the rest
    } else {
      p.partial.clear();
    }
    pos = end + 1;
  }
  if (!p.stopped) return true;
  p.endOfTextLine = p.line + 1;
  return lookForTextAfterEnd(p, afterEnd);
}

// At the very start, a byte order mark is taken off, also when its three bytes come
// in separate pieces; bytes that only began like one are text after all. Returns
// what is left of `bytes`.
std::string_view takeByteOrderMark(QuizParser& p, std::string_view bytes) {
  while (p.markBytes < kByteOrderMark.size() && !bytes.empty() &&
         bytes.front() == kByteOrderMark[p.markBytes]) {
    ++p.markBytes;
    bytes.remove_prefix(1);
  }
  if (p.markBytes == kByteOrderMark.size()) {
    p.atStart = false;
    p.result.byteOrderMark = true;
    report(p, ProblemKind::ByteOrderMark, 1, 1);
  } else if (!bytes.empty()) {
    p.atStart = false;
    feedText(p, kByteOrderMark.substr(0, p.markBytes));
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

void collectProblem(void* problems, const Problem& problem) {
  static_cast<std::vector<Problem>*>(problems)->push_back(problem);
}

}  // namespace

ParseSink collectInto(std::vector<Problem>& problems) {
  return {&problems, collectProblem};
}

QuizParser newQuizParser(std::pmr::memory_resource* memory, ParseSink sink, bool withNotes) {
  QuizParser parser{
      .memory = memory,
      .sink = sink,
      .withNotes = withNotes,
      .result = {QuestionList(memory)},
      .current = {std::pmr::string(memory), std::pmr::vector<std::pmr::string>(memory),
                  std::pmr::vector<int>(memory)}};
  return parser;
}

bool feedQuizBytes(QuizParser& p, std::string_view bytes) {
  if (p.stopped) return lookForTextAfterEnd(p, bytes);
  if (p.atStart) {
    bytes = takeByteOrderMark(p, bytes);
    if (p.atStart) return true;  // all so far may still be a byte order mark
  }
  return feedText(p, bytes);
}

ParseResult finishQuiz(QuizParser& p, bool readFailed) {
  using Expect = QuizParser::Expect;
  if (p.atStart) {
    // The file is shorter than a byte order mark: what there is of one is text.
    p.atStart = false;
    feedText(p, kByteOrderMark.substr(0, p.markBytes));
  }
  endUtf8Check(p);
  // The last line may lack its line end; a CR there was not part of a CR LF pair.
  if (!p.partial.empty()) {
    takeLine(p, p.partial);
    std::string().swap(p.partial);
  }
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
  if (p.textAfterEnd) report(p, ProblemKind::TextAfterEnd, p.endOfTextLine, p.recordLine);
  return std::move(p.result);
}

ParseResult abandonQuiz(QuizParser& p) {
  // Give back what the record in progress holds; swapping with empty containers of
  // the same memory allocates nothing.
  std::string().swap(p.partial);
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

ParseResult parseQuizText(std::string_view bytes, std::pmr::memory_resource* memory,
                          bool withNotes) {
  struct Collected {
    std::vector<Problem> problems;
    std::vector<std::int64_t> lines;
  } collected;
  ParseSink sink{
      &collected,
      [](void* c, const Problem& p) { static_cast<Collected*>(c)->problems.push_back(p); },
      nullptr};
  if (withNotes) {
    sink.question = [](void* c, const Question&, std::int64_t line) {
      static_cast<Collected*>(c)->lines.push_back(line);
    };
  }
  QuizParser parser = newQuizParser(memory, sink, withNotes);
  feedQuizBytes(parser, bytes);
  ParseResult result = finishQuiz(parser);
  result.problems = std::move(collected.problems);
  result.questionLines = std::move(collected.lines);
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
    default:
      return {};
  }
}

bool isNote(ProblemKind kind) {
  return kind >= ProblemKind::RepeatedLetter;
}
