#include "formats/quiz_txt/quiz_txt.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory_resource>
#include <optional>
#include <string>

#include "formats/shared/source_text.h"
#include "question_bank/quiz_parser.h"
#include "text/encoding.h"
#include "text/text.h"

namespace {

// An LF, or the 0x1A byte that ends the game's reading.
constexpr ByteSet kLineEndOrStop = byteSet("\n\x1a");

// What the game's parser tells of a quiz.txt, as far as the conversion cares: its
// problems, and the separator lines that hold text (the game skips them, so their
// text is lost), in the order met.
struct Remark {
  std::optional<ProblemKind> kind;  // empty: a separator line with text
  std::int64_t line;
  std::int64_t recordLine;
  std::string field{};  // for InvalidAnswerField: the field, as far as it is shown
};

// A field of megabytes is shown by its start.
constexpr std::size_t kFieldShown = 64;

template <typename Answers>
bool repeatsALetter(const Answers& answers) {
  unsigned seen = 0;
  for (const int index : answers) {
    if ((seen & (1u << index)) != 0) return true;
    seen |= 1u << index;
  }
  return false;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The next problem of `kind` on the same line as remark `index`, else kNone.
std::size_t nextOnLine(const std::vector<Remark>& remarks, std::size_t index, ProblemKind kind) {
  for (std::size_t i = index + 1; i < remarks.size(); ++i) {
    if (remarks[i].line != remarks[index].line) break;
    if (remarks[i].kind == kind) return i;
  }
  return kNone;
}

// The problem of `kind` before remark `index` on the same line, else kNone.
std::size_t previousOnLine(const std::vector<Remark>& remarks, std::size_t index,
                           ProblemKind kind) {
  for (std::size_t i = index; i-- > 0;) {
    if (remarks[i].line != remarks[index].line) break;
    if (remarks[i].kind == kind) return i;
  }
  return kNone;
}

// What a remark of the game's parser means for the conversion.
void describe(const std::vector<Remark>& remarks, std::size_t index, const RecordSink& out) {
  const Remark& p = remarks[index];
  if (!p.kind) {
    sendDiagnostic(out, p.line, false,
                   "this line follows an answer line, so the game skips it as a separator; its "
                   "text is not converted");
    return;
  }
  auto skip = [&](const std::string& why) {
    sendDiagnostic(out, p.line, true, why + skippedAt(p.recordLine));
  };
  switch (*p.kind) {
    case ProblemKind::AnswerPrefix:
      return skip("the answer line must begin with \"Correct: \"");
    case ProblemKind::InvalidAnswerField: {
      if (nextOnLine(remarks, index, ProblemKind::NoValidAnswers) != kNone) {
        return;  // said with the error that drops the record
      }
      sendDiagnostic(out, p.line, false,
                     "answer field " + quoted(p.field) +
                         " is not a single letter A to D; the game ignores it and the fields "
                         "after it");
      return;
    }
    case ProblemKind::NoValidAnswers: {
      const std::size_t bad = previousOnLine(remarks, index, ProblemKind::InvalidAnswerField);
      return skip(bad != kNone ? "answer field " + quoted(remarks[bad].field) +
                                     " is not a single letter A to D, and no letter comes before it"
                               : std::string("the answer line names no letter A to D"));
    }
    case ProblemKind::OptionsUnreadable:
      return skip("the text ends before the question's four options");
    case ProblemKind::AnswerLineUnreadable:
      return skip("the text ends before the question's answer line");
    case ProblemKind::OutOfMemory:
      sendDiagnostic(out, p.line, true, "not enough memory to read the rest of the file");
      return;
    case ProblemKind::CannotOpen:
      return;
  }
}

// `r` as the six lines of quiz.txt, into `text`, after a blank line when it is
// `separated` from a record before it: put together in room made for it at once,
// as records are written by the million, and sent on in one piece.
void recordText(const QuizRecord& r, bool separated, std::string& text) {
  constexpr std::string_view kAnswerLine = "Correct: ";
  const std::size_t letters = r.answers.empty() ? 0 : 3 * r.answers.size() - 2;  // "A, C"
  std::size_t size = (separated ? 1 : 0) + r.text.size() + 1 + kAnswerLine.size() + letters + 1;
  for (const std::string& option : r.options) size += option.size() + 1;
  text.resize(size);
  char* out = text.data();
  if (separated) *out++ = '\n';
  const auto line = [&out](std::string_view piece) {
    std::memcpy(out, piece.data(), piece.size());
    out += piece.size();
    *out++ = '\n';
  };
  line(r.text);
  for (const std::string& option : r.options) line(option);
  std::memcpy(out, kAnswerLine.data(), kAnswerLine.size());
  out += kAnswerLine.size();
  for (std::size_t i = 0; i < r.answers.size(); ++i) {
    if (i > 0) {
      *out++ = ',';
      *out++ = ' ';
    }
    *out++ = letterOf(r.answers[i]);
  }
  *out = '\n';
}

// Whether `record`, as six quiz.txt lines, holds what the game's parser reads
// without a problem and yet not back as it is: a blank text (a blank option is read
// as it stands, with a note), a question text that begins with a byte order mark,
// which only the start of a file loses, and right answers that are none, no letter
// A to D, or a letter given twice.
bool takenButChanged(const QuizRecord& record) {
  // Most texts are told by their first byte.
  const auto blank = [](const std::string& text) {
    return text.empty() || ((text[0] == ' ' || text[0] == '\t') && isBlank(text));
  };
  return blank(record.text) || std::any_of(record.options.begin(), record.options.end(), blank) ||
         record.text.starts_with(kByteOrderMark) || record.answers.empty() ||
         std::any_of(record.answers.begin(), record.answers.end(),
                     [](int answer) { return answer < 0 || answer > 3; }) ||
         repeatsALetter(record.answers);
}

// Whether `text` holds an LF or a 0x1A byte.
bool holdsLineEndOrStop(std::string_view text) {
  return findAnyOf(text, 0, kLineEndOrStop) < text.size();
}

// Why `text` cannot stand on a quiz.txt line as it is, or empty when it can.
std::string whyNotALine(std::string_view text) {
  if (text.find('\n') != std::string_view::npos)
    return "holds a line break, which a quiz.txt line cannot";
  if (text.find('\x1a') != std::string_view::npos) {
    return "holds a 0x1A byte, which ends a quiz file for the game";
  }
  if (isBlank(text)) return "is blank";
  return {};
}

// `original` as quiz.txt writes it, without the carriage returns at the end of its
// texts: the game drops a CR before a line end, so one at the end of a text cannot
// survive the trip. `droppedCr` gets a bit for each part (1: the question text)
// that loses some; only then is the record copied, into `scratch`.
const QuizRecord& withoutEndingCr(const QuizRecord& original, QuizRecord& scratch,
                                  unsigned& droppedCr) {
  for (int part = 0; part < 5; ++part) {
    if ((part == 0 ? original.text : original.options[part - 1]).ends_with('\r')) {
      droppedCr |= 1u << part;
    }
  }
  if (droppedCr == 0) return original;
  scratch = original;
  for (int part = 0; part < 5; ++part) {
    std::string& t = part == 0 ? scratch.text : scratch.options[part - 1];
    while (t.ends_with('\r')) t.pop_back();
  }
  return scratch;
}

// Why `record` cannot be written as quiz.txt, or empty when it can; its lines go
// to `text` (after a blank line when `separated`).
std::string quizTxtOf(const QuizRecord& record, bool separated, std::string& text) {
  // comesThroughQuizTxt's look for LFs and 0x1A, made in one pass over the lines the
  // texts make: the line ends recordText puts there are then all the LFs, and there
  // is no 0x1A. A CR at a text's end was dropped before.
  if (!takenButChanged(record)) {
    recordText(record, separated, text);
    if (countAnyOf(text, kLineEndOrStop) == (separated ? 7u : 6u)) return {};
  }
  // Only a record that does not load is looked at text by text, for the reason.
  for (int part = 0; part < 5; ++part) {
    const std::string& t = part == 0 ? record.text : record.options[part - 1];
    if (const std::string why = whyNotALine(t); !why.empty()) return partName(part) + " " + why;
  }
  return "the record would not load back in the game as it is";
}

// Reading quiz.txt through the game's parser: a problem waits for the others of its
// line, which it is told with.
struct QuizTxtReading {
  const RecordSink& sink;
  std::vector<Remark> remarks{};  // of the line read last
  QuizRecord record{};            // its texts taken line by line as the parser meets them
  const QuizParser* parser = nullptr;
};

void describeRemarks(QuizTxtReading& r) {
  for (std::size_t i = 0; i < r.remarks.size(); ++i) describe(r.remarks, i, r.sink);
  r.remarks.clear();
}

void addRemark(QuizTxtReading& r, Remark remark) {
  if (!r.remarks.empty() && r.remarks.back().line != remark.line) describeRemarks(r);
  r.remarks.push_back(std::move(remark));
}

void onReadProblem(void* context, const Problem& problem, std::string_view field) {
  addRemark(*static_cast<QuizTxtReading*>(context), {problem.kind, problem.line, problem.recordLine,
                                                     std::string(field.substr(0, kFieldShown))});
}

// A record kept: its texts came line by line, its right answers are the parser's.
void onReadRecord(void* context, std::int64_t line, std::uint64_t) {
  QuizTxtReading& r = *static_cast<QuizTxtReading*>(context);
  QuizRecord& record = r.record;
  record.answers.assign(r.parser->answers.begin(), r.parser->answers.end());
  record.line = line;
  sendRecord(r.sink, record);
}

// Each line comes before the parser acts on it, as a view into the text: a record's
// texts are taken from here once, and the parser makes no question of its own.
void onReadLine(void* context, const QuizLine& line) {
  QuizTxtReading& r = *static_cast<QuizTxtReading*>(context);
  if (line.role == LineRole::Option) {
    r.record.options[line.option].assign(line.text);
  } else if (line.role == LineRole::Separator && !isBlank(line.text)) {
    addRemark(r, {std::nullopt, line.number, line.recordLine});
  } else if (line.role == LineRole::Question) {
    // A record begins: all that is left to say is about it and what follows.
    describeRemarks(r);
    r.record.text.assign(line.text);
  }
}

// The game's parser, telling `reading` what it meets. It takes off a byte order
// mark at the start as the game does.
QuizParser newReadingParser(QuizTxtReading& reading) {
  ParseSink events;
  events.context = &reading;
  events.problem = onReadProblem;
  events.kept = onReadRecord;
  events.line = onReadLine;
  events.keepQuestions = false;
  return newQuizParser(std::pmr::get_default_resource(), events);
}

}  // namespace

void readQuizTxtInto(std::string_view bytes, const RecordSink& sink) {
  QuizTxtReading reading{sink};
  QuizParser parser = newReadingParser(reading);
  reading.parser = &parser;
  feedQuizBytes(parser, bytes);
  finishQuiz(parser);
  describeRemarks(reading);
}

Conversion readQuizTxt(std::string_view bytes) {
  Conversion out;
  readQuizTxtInto(bytes, collectInto(out));
  return out;
}

void writeRecord(QuizTxtWriter& writer, const QuizRecord& original) {
  unsigned droppedCr = 0;
  const QuizRecord& record = withoutEndingCr(original, writer.record, droppedCr);
  if (const std::string whyNot = quizTxtOf(record, writer.written > 0, writer.text);
      !whyNot.empty()) {
    sendDiagnostic(writer.out, record.line, true, whyNot + skippedAt(record.line));
    return;
  }
  for (int part = 0; part < 5; ++part) {
    if ((droppedCr & (1u << part)) == 0) continue;
    sendDiagnostic(writer.out, record.line, false,
                   "the carriage return at the end of " + partName(part) +
                       " is dropped, as quiz.txt reads it as part of the line end");
  }
  holdQuestion(writer.seen, record.text, record.line);
  keepHeldQuestion(writer.seen);
  if (const std::int64_t first = sameQuestionBefore(writer.seen); first != 0) {
    sendDiagnostic(
        writer.out, record.line, false,
        "the same question text is at line " + std::to_string(first) + "; both are written");
  }
  ++writer.written;
  sendText(writer.out, writer.text);
}

Rendered writeQuizTxt(const std::vector<QuizRecord>& records) {
  return writeAll<QuizTxtWriter>(records);
}

bool comesThroughQuizTxt(const QuizRecord& record) {
  return !holdsLineEndOrStop(record.text) &&
         std::none_of(record.options.begin(), record.options.end(),
                      [](const std::string& option) { return holdsLineEndOrStop(option); }) &&
         comesThroughQuizTxtWithNoLineEnd(record);
}

// The game's parser takes each of the six lines recordText makes as it stands, up
// to its LF and the CR before it, and stops at a 0x1A byte; the answer line names
// the right answers as they are. So a record whose texts hold no LF and no 0x1A
// byte, and none ends in a CR, is read back as itself, unless it holds what the
// parser takes without a word (takenButChanged). The tests hold this to the
// parser's own reading.
bool comesThroughQuizTxtWithNoLineEnd(const QuizRecord& record) {
  // A carriage return at the end of a text would be dropped with a warning.
  const auto endsInCr = [](const std::string& t) { return t.ends_with('\r'); };
  return !endsInCr(record.text) &&
         std::none_of(record.options.begin(), record.options.end(), endsInCr) &&
         !takenButChanged(record);
}
