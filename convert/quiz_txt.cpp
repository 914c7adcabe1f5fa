#include "convert/quiz_txt.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "convert/source_text.h"
#include "question_bank/quiz_parser.h"
#include "text/text.h"

namespace {

// What the game's parser tells of a quiz.txt, as far as the conversion cares: its
// problems, and the separator lines that hold text (the game skips them, so their
// text is lost), in the order met.
struct Remark {
  std::optional<ProblemKind> kind;  // empty: a separator line with text
  std::int64_t line;
  std::int64_t recordLine;
  std::string field{};  // for InvalidAnswerField: the field, as far as it is shown
};

struct Reading {
  ParseResult parsed;
  std::vector<Remark> remarks;
  std::vector<std::int64_t> questionLines;  // the first line of each question
  // A blank option, a letter given twice or a separator with text: what loads, but
  // not quite as written.
  bool notAsWritten = false;
};

// A field of megabytes is shown by its start.
constexpr std::size_t kFieldShown = 64;

bool repeatsALetter(const Question& q) {
  unsigned seen = 0;
  for (const int index : q.correctAnswers) {
    if ((seen & (1u << index)) != 0) return true;
    seen |= 1u << index;
  }
  return false;
}

// `bytes` read by the game's parser, which takes off a byte order mark at the
// start as the game does.
Reading readAsTheGame(std::string_view bytes) {
  Reading r;
  ParseSink sink;
  sink.context = &r;
  sink.problem = [](void* context, const Problem& problem, std::string_view field) {
    static_cast<Reading*>(context)->remarks.push_back({problem.kind, problem.line,
                                                       problem.recordLine,
                                                       std::string(field.substr(0, kFieldShown))});
  };
  sink.question = [](void* context, const Question& question, std::int64_t line) {
    Reading& r = *static_cast<Reading*>(context);
    r.questionLines.push_back(line);
    r.notAsWritten = r.notAsWritten || repeatsALetter(question);
  };
  sink.line = [](void* context, const QuizLine& line) {
    Reading& r = *static_cast<Reading*>(context);
    if (line.role == LineRole::Option && isBlank(line.text)) r.notAsWritten = true;
    if (line.role == LineRole::Separator && !isBlank(line.text)) {
      r.notAsWritten = true;
      r.remarks.push_back({std::nullopt, line.number, line.recordLine});
    }
  };
  QuizParser parser = newQuizParser(std::pmr::get_default_resource(), sink);
  feedQuizBytes(parser, bytes);
  r.parsed = finishQuiz(parser);
  return r;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The next problem of `kind` on the same line as remark `index`, else kNone.
std::size_t nextOnLine(const Reading& read, std::size_t index, ProblemKind kind) {
  for (std::size_t i = index + 1; i < read.remarks.size(); ++i) {
    if (read.remarks[i].line != read.remarks[index].line) break;
    if (read.remarks[i].kind == kind) return i;
  }
  return kNone;
}

// The problem of `kind` before remark `index` on the same line, else kNone.
std::size_t previousOnLine(const Reading& read, std::size_t index, ProblemKind kind) {
  for (std::size_t i = index; i-- > 0;) {
    if (read.remarks[i].line != read.remarks[index].line) break;
    if (read.remarks[i].kind == kind) return i;
  }
  return kNone;
}

// What a remark of the game's parser means for the conversion.
void describe(const Reading& read, std::size_t index, Conversion& out) {
  const Remark& p = read.remarks[index];
  if (!p.kind) {
    out.diagnostics.push_back({p.line, false,
                               "this line follows an answer line, so the game skips it as a "
                               "separator; its text is not converted"});
    return;
  }
  auto skip = [&](const std::string& why) {
    out.diagnostics.push_back({p.line, true, why + skippedAt(p.recordLine)});
  };
  switch (*p.kind) {
    case ProblemKind::AnswerPrefix:
      return skip("the answer line must begin with \"Correct: \"");
    case ProblemKind::InvalidAnswerField: {
      if (nextOnLine(read, index, ProblemKind::NoValidAnswers) != kNone) {
        return;  // said with the error that drops the record
      }
      out.diagnostics.push_back({p.line, false,
                                 "answer field " + quoted(p.field) +
                                     " is not a single letter A to D; the game ignores it and "
                                     "the fields after it"});
      return;
    }
    case ProblemKind::NoValidAnswers: {
      const std::size_t bad = previousOnLine(read, index, ProblemKind::InvalidAnswerField);
      return skip(bad != kNone ? "answer field " + quoted(read.remarks[bad].field) +
                                     " is not a single letter A to D, and no letter comes before it"
                               : std::string("the answer line names no letter A to D"));
    }
    case ProblemKind::OptionsUnreadable:
      return skip("the text ends before the question's four options");
    case ProblemKind::AnswerLineUnreadable:
      return skip("the text ends before the question's answer line");
    case ProblemKind::OutOfMemory:
      out.diagnostics.push_back({p.line, true, "not enough memory to read the rest of the file"});
      return;
    case ProblemKind::CannotOpen:
      return;
  }
}

std::string answerLine(const std::vector<int>& answers) {
  return "Correct: " + letterList(answers) + "\n";
}

std::string recordText(const QuizRecord& r) {
  std::string text = r.text + "\n";
  for (const std::string& option : r.options) text += option + "\n";
  return text + answerLine(r.answers);
}

bool isQuestion(const Question& q, const QuizRecord& r) {
  if (std::string_view(q.text) != r.text || q.options.size() != 4 ||
      q.correctAnswers.size() != r.answers.size()) {
    return false;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    if (std::string_view(q.options[i]) != r.options[i]) return false;
  }
  return std::equal(r.answers.begin(), r.answers.end(), q.correctAnswers.begin());
}

// What the checker would say about a record the game loads as written. The notes
// on where lines stand or how the file is encoded (an answer-like text, bytes that
// are not UTF-8) do not make a record load differently.
bool anyMessage(const Reading& read) {
  return !read.remarks.empty() || read.notAsWritten;
}

// True when `text`, as the game reads it, is `record` with not a single message,
// both as a file of its own and between two other records.
bool loadsBackCleanly(const std::string& text, const QuizRecord& record) {
  const Reading alone = readAsTheGame(text);
  if (alone.parsed.questions.size() != 1 || anyMessage(alone) ||
      !isQuestion(alone.parsed.questions[0], record)) {
    return false;
  }
  const std::string other = "Q\nA\nB\nC\nD\nCorrect: A\n";
  const Reading between = readAsTheGame(other + "\n" + text + "\n" + other);
  return between.parsed.questions.size() == 3 && !anyMessage(between) &&
         isQuestion(between.parsed.questions[1], record);
}

// Why a text cannot stand on a quiz.txt line as it is, or empty when it can.
std::string whyNotALine(std::string_view text) {
  if (text.find('\n') != std::string_view::npos)
    return "holds a line break, which a quiz.txt line cannot";
  if (text.find('\x1a') != std::string_view::npos) {
    return "holds a 0x1A byte, which ends a quiz file for the game";
  }
  if (isBlank(text)) return "is blank";
  return {};
}

}  // namespace

Conversion readQuizTxt(std::string_view bytes) {
  const Reading read = readAsTheGame(bytes);
  Conversion out;
  for (std::size_t i = 0; i < read.remarks.size(); ++i) describe(read, i, out);
  for (std::size_t i = 0; i < read.parsed.questions.size(); ++i) {
    const Question& q = read.parsed.questions[i];
    QuizRecord record{std::string(q.text),
                      {},
                      {q.correctAnswers.begin(), q.correctAnswers.end()},
                      read.questionLines[i]};
    for (std::size_t k = 0; k < 4; ++k) record.options[k] = std::string(q.options[k]);
    out.records.push_back(std::move(record));
  }
  return out;
}

Rendered writeQuizTxt(const std::vector<QuizRecord>& records) {
  Rendered out;
  std::unordered_map<std::string, std::int64_t> firstLine;
  for (const QuizRecord& original : records) {
    QuizRecord record = original;
    std::vector<ConvertDiagnostic> warnings;
    std::string whyNot;
    for (int part = 0; part < 5 && whyNot.empty(); ++part) {
      std::string& text = part == 0 ? record.text : record.options[part - 1];
      // The game drops a CR before a line end, so one at the end of a text cannot
      // survive the trip.
      bool droppedCr = false;
      while (!text.empty() && text.back() == '\r') {
        text.pop_back();
        droppedCr = true;
      }
      if (droppedCr) {
        warnings.push_back({record.line, false,
                            "the carriage return at the end of " + partName(part) +
                                " is dropped, as quiz.txt reads it as part of the line end"});
      }
      if (const std::string why = whyNotALine(text); !why.empty())
        whyNot = partName(part) + " " + why;
    }
    const std::string text = recordText(record);
    if (whyNot.empty() && !loadsBackCleanly(text, record)) {
      whyNot = "the record would not load back in the game as it is";
    }
    if (!whyNot.empty()) {
      out.diagnostics.push_back({record.line, true, whyNot + skippedAt(record.line)});
      continue;
    }
    out.diagnostics.insert(out.diagnostics.end(), warnings.begin(), warnings.end());
    const auto [seen, added] = firstLine.try_emplace(record.text, record.line);
    if (!added) {
      out.diagnostics.push_back({record.line, false,
                                 "the same question text is at line " +
                                     std::to_string(seen->second) + "; both are written"});
    }
    if (out.written > 0) out.text += "\n";
    out.text += text;
    ++out.written;
  }
  return out;
}

bool comesThroughQuizTxt(const QuizRecord& record) {
  const Rendered out = writeQuizTxt({record});
  return out.written == 1 && out.diagnostics.empty();
}
