#include "convert/quiz_txt.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "convert/source_text.h"
#include "question_bank/quiz_parser.h"

namespace {

std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(text);
  out += '"';
  return out;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The next problem of `kind` on the same line as problem `index`, else kNone.
std::size_t nextOnLine(const ParseResult& parsed, std::size_t index, ProblemKind kind) {
  for (std::size_t i = index + 1; i < parsed.problems.size(); ++i) {
    if (parsed.problems[i].line != parsed.problems[index].line) break;
    if (parsed.problems[i].kind == kind) return i;
  }
  return kNone;
}

// The problem of `kind` before problem `index` on the same line, else kNone.
std::size_t previousOnLine(const ParseResult& parsed, std::size_t index, ProblemKind kind) {
  for (std::size_t i = index; i-- > 0;) {
    if (parsed.problems[i].line != parsed.problems[index].line) break;
    if (parsed.problems[i].kind == kind) return i;
  }
  return kNone;
}

// What a problem the game's parser found means for the conversion. Notes the
// writers check themselves (blank texts, repeated letters) give nothing here.
void describe(const ParseResult& parsed, std::size_t index, Conversion& out) {
  const Problem& p = parsed.problems[index];
  auto skip = [&](const std::string& why) {
    out.diagnostics.push_back({p.line, true, why + skippedAt(p.recordLine)});
  };
  switch (p.kind) {
    case ProblemKind::AnswerPrefix:
      return skip("the answer line must begin with \"Correct: \"");
    case ProblemKind::InvalidAnswerField: {
      if (nextOnLine(parsed, index, ProblemKind::NoValidAnswers) != kNone) {
        return;  // said with the error that drops the record
      }
      out.diagnostics.push_back({p.line, false,
                                 "answer field " + quoted(p.detail) +
                                     " is not a single letter A to D; the game ignores it and "
                                     "the fields after it"});
      return;
    }
    case ProblemKind::NoValidAnswers: {
      const std::size_t bad = previousOnLine(parsed, index, ProblemKind::InvalidAnswerField);
      return skip(bad != kNone ? "answer field " + quoted(parsed.problems[bad].detail) +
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
    case ProblemKind::SeparatorNotBlank:
      out.diagnostics.push_back(
          {p.line, false,
           "this line follows an answer line, so the game skips it as a separator; "
           "its text is not converted"});
      return;
    case ProblemKind::CannotOpen:
    case ProblemKind::RepeatedLetter:
    case ProblemKind::IgnoredField:
    case ProblemKind::BlankOption:
    case ProblemKind::ExtraBlankLines:
    case ProblemKind::AnswerLineAsOption:
    case ProblemKind::AnswerLineAsQuestion:
    case ProblemKind::FifthOption:
    case ProblemKind::OutOfStep:
    case ProblemKind::TextAfterEnd:
    case ProblemKind::ByteOrderMark:
    case ProblemKind::NotUtf8:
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
bool anyMessage(const ParseResult& parsed) {
  return std::any_of(parsed.problems.begin(), parsed.problems.end(), [](const Problem& p) {
    return !isNote(p.kind) || p.kind == ProblemKind::RepeatedLetter ||
           p.kind == ProblemKind::IgnoredField || p.kind == ProblemKind::BlankOption ||
           p.kind == ProblemKind::SeparatorNotBlank;
  });
}

// True when `text`, as the game reads it, is `record` with not a single message,
// both as a file of its own and between two other records.
bool loadsBackCleanly(const std::string& text, const QuizRecord& record) {
  const ParseResult alone = parseQuizText(text, std::pmr::get_default_resource(), true);
  if (alone.questions.size() != 1 || anyMessage(alone) || !isQuestion(alone.questions[0], record)) {
    return false;
  }
  const std::string other = "Q\nA\nB\nC\nD\nCorrect: A\n";
  const ParseResult between =
      parseQuizText(other + "\n" + text + "\n" + other, std::pmr::get_default_resource(), true);
  return between.questions.size() == 3 && !anyMessage(between) &&
         isQuestion(between.questions[1], record);
}

std::string partName(int part) {
  return part == 0 ? std::string("the question text") : std::string("option ") + letterOf(part - 1);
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
  // The parser takes off a byte-order mark at the start, as the game does.
  const ParseResult parsed = parseQuizText(bytes, std::pmr::get_default_resource(), true);
  Conversion out;
  for (std::size_t i = 0; i < parsed.problems.size(); ++i) describe(parsed, i, out);
  for (std::size_t i = 0; i < parsed.questions.size(); ++i) {
    const Question& q = parsed.questions[i];
    QuizRecord record{std::string(q.text),
                      {},
                      {q.correctAnswers.begin(), q.correctAnswers.end()},
                      parsed.questionLines[i]};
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
