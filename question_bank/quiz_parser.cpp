#include "question_bank/quiz_parser.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr std::string_view kAnswerPrefix = "Correct: ";

// Windows text mode ends a line with CR LF and a DOS file with Ctrl-Z; quiz files
// are shared between systems, so both are honoured here.
constexpr char kEndOfText = '\x1a';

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

void report(QuizParser& p, ProblemKind kind, std::string_view detail = {}) {
  p.result.problems.push_back({kind, p.line, p.recordLine, std::string(detail)});
}

// What an author may not have meant in a record that loads.
void noteAcceptedRecord(QuizParser& p) {
  const Question& q = p.current;
  p.result.questionLines.push_back(p.recordLine);
  if (isBlank(q.text)) {
    p.result.problems.push_back(
        {ProblemKind::BlankText, p.recordLine, p.recordLine, "the question"});
  }
  for (std::size_t i = 0; i < q.options.size(); ++i) {
    if (!isBlank(q.options[i])) continue;
    p.result.problems.push_back({ProblemKind::BlankText,
                                 p.recordLine + 1 + static_cast<std::int64_t>(i), p.recordLine,
                                 std::string("option ") + static_cast<char>('A' + i)});
  }
  const auto& answers = q.correctAnswers;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (std::find(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(i), answers[i]) !=
        answers.begin() + static_cast<std::ptrdiff_t>(i)) {
      report(p, ProblemKind::RepeatedLetter, std::string(1, static_cast<char>('A' + answers[i])));
    }
  }
}

void takeAnswerLine(QuizParser& p, std::string_view line) {
  if (line.substr(0, kAnswerPrefix.size()) != kAnswerPrefix) {
    report(p, ProblemKind::AnswerPrefix);
    p.expect = QuizParser::Expect::AfterDrop;
    return;
  }
  // Fields run from comma to comma; a comma at the very end opens no new field.
  const std::string_view list = line.substr(kAnswerPrefix.size());
  std::vector<int>& answers = p.answers;
  answers.clear();
  bool skipping = false;  // an invalid field was met: the fields after it are ignored
  std::size_t pos = 0;
  while (pos < list.size()) {
    const std::size_t comma = list.find(',', pos);
    const std::size_t end = comma == std::string_view::npos ? list.size() : comma;
    const std::string_view field = stripBlanks(list.substr(pos, end - pos));
    const int index = answerIndex(field);
    if (skipping) {
      report(p, ProblemKind::IgnoredField, field);
    } else if (index < 0) {
      report(p, ProblemKind::InvalidAnswerField, field);
      if (!p.withNotes) break;  // only the notes care what follows
      skipping = true;
    } else {
      answers.push_back(index);
    }
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  if (answers.empty()) {
    report(p, ProblemKind::NoValidAnswers);
    p.expect = QuizParser::Expect::AfterDrop;
    return;
  }
  p.current.correctAnswers.assign(answers.begin(), answers.end());  // one exact allocation
  if (p.withNotes) noteAcceptedRecord(p);
  // Moving keeps each member's allocator, so `current` stays in the parser's memory.
  p.result.questions.push_back(std::move(p.current));
  p.expect = QuizParser::Expect::Separator;
}

void takeLine(QuizParser& p, std::string_view line) {
  using Expect = QuizParser::Expect;
  ++p.line;
  const bool blank = isBlank(line);
  if (!blank) p.inBlankTail = false;
  switch (p.expect) {
    case Expect::AfterDrop:
      // A dropped record's blank separator goes with it, so that one bad record
      // does not shift the records after it out of step.
      p.expect = Expect::Text;
      if (blank) return;
      [[fallthrough]];
    case Expect::Text:
      if (blank && !p.inBlankTail) {
        p.inBlankTail = true;
        p.blankTailProblems = p.result.problems.size();
      }
      p.current.text = std::pmr::string(line, p.memory);  // sized to its text, not grown
      p.current.options.clear();
      p.current.options.reserve(4);
      p.recordLine = p.line;
      p.expect = Expect::Option;
      return;
    case Expect::Option:
      p.current.options.emplace_back(line);
      if (p.current.options.size() == 4) p.expect = Expect::Answer;
      return;
    case Expect::Answer:
      takeAnswerLine(p, line);
      return;
    case Expect::Separator:
      // Whatever follows an accepted record's answer line is its separator.
      if (p.withNotes && !blank) report(p, ProblemKind::SeparatorNotBlank);
      p.expect = Expect::Text;
      return;
  }
}

}  // namespace

QuizParser newQuizParser(std::pmr::memory_resource* memory, bool withNotes) {
  QuizParser parser{
      .memory = memory,
      .result = {QuestionList(memory), {}},
      .current = {std::pmr::string(memory), std::pmr::vector<std::pmr::string>(memory),
                  std::pmr::vector<int>(memory)}};
  parser.withNotes = withNotes;
  return parser;
}

bool feedQuizBytes(QuizParser& p, std::string_view bytes) {
  if (p.stopped) return false;
  if (const std::size_t end = bytes.find(kEndOfText); end != std::string_view::npos) {
    bytes = bytes.substr(0, end);
    p.stopped = true;
  }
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
  return !p.stopped;
}

ParseResult finishQuiz(QuizParser& p, bool readFailed) {
  using Expect = QuizParser::Expect;
  // The last line may lack its line end; a CR there was not part of a CR LF pair.
  if (!p.partial.empty()) {
    takeLine(p, p.partial);
    std::string().swap(p.partial);
  }
  if (p.inBlankTail) {
    // Only blank lines were left where a record should start: the file just has
    // trailing blank lines, which is no mistake.
    p.result.problems.resize(p.blankTailProblems);
    if (!readFailed) return std::move(p.result);
    p.expect = Expect::Text;
  }
  const std::int64_t lastLine = p.line > 0 ? p.line : 1;
  if (p.expect == Expect::Answer) {
    p.result.problems.push_back({ProblemKind::AnswerLineUnreadable, lastLine, p.recordLine});
  } else if (p.expect == Expect::Option || readFailed) {
    p.result.problems.push_back({ProblemKind::OptionsUnreadable, lastLine,
                                 p.expect == Expect::Option ? p.recordLine : lastLine});
  }
  return std::move(p.result);
}

ParseResult parseQuizText(std::string_view bytes, std::pmr::memory_resource* memory,
                          bool withNotes) {
  QuizParser parser = newQuizParser(memory, withNotes);
  feedQuizBytes(parser, bytes);
  return finishQuiz(parser);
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
    case ProblemKind::RepeatedLetter:
    case ProblemKind::IgnoredField:
    case ProblemKind::BlankText:
    case ProblemKind::SeparatorNotBlank:
      return {};
  }
  return {};
}

bool isNote(ProblemKind kind) {
  return kind == ProblemKind::RepeatedLetter || kind == ProblemKind::IgnoredField ||
         kind == ProblemKind::BlankText || kind == ProblemKind::SeparatorNotBlank;
}
