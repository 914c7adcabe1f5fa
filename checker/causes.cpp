#include "checker/causes.h"

#include <algorithm>
#include <string_view>

#include "text/text.h"

namespace {

std::string letter(std::int64_t option) {
  return std::string(1, static_cast<char>('A' + option));
}

const Problem* first(const RecordProblems& record, ProblemKind kind) {
  for (const Problem& p : record.kept) {
    if (p.kind == kind) return &p;
  }
  return nullptr;
}

std::string droppedFrom(std::int64_t recordLine) {
  return "; the record starting at line " + std::to_string(recordLine) + " is dropped";
}

// A blank question line is skipped like any blank line where a record begins, so the
// record is read from its option A on: the answer line turns up as its fourth
// option, right after the blank lines. A record short of an option after an extra
// blank line reads the same.
bool questionIsBlank(const RecordProblems& record) {
  const Problem* asOption = first(record, ProblemKind::AnswerLineAsOption);
  const Problem* blanks = first(record, ProblemKind::ExtraBlankLines);
  return asOption != nullptr && asOption->count == 3 && blanks != nullptr &&
         blanks->line + blanks->count == record.firstLine;
}

// The one error that says why a dropped record does not load, at the line to edit.
Diagnostic whyDropped(const RecordProblems& record) {
  const std::int64_t r = record.firstLine;
  if (questionIsBlank(record)) {
    // Just as likely an option left out of a record after an extra blank line: the
    // lines read are the same, so the message names both.
    const Problem* asOption = first(record, ProblemKind::AnswerLineAsOption);
    return {r - 1, Severity::Error,
            "the question is blank, or an option is missing: the record read from line " +
                std::to_string(r) + " has 3 options before its answer line at line " +
                std::to_string(asOption->line) +
                "; write the question here or add the option; it is dropped"};
  }
  if (const Problem* p = first(record, ProblemKind::AnswerLineAsOption)) {
    return {p->line, Severity::Error,
            "answer line after " +
                (p->count == 0 ? std::string("no option") : plural(p->count, "option")) +
                ": the record starting at line " + std::to_string(r) +
                " needs four options; it is dropped"};
  }
  if (const Problem* p = first(record, ProblemKind::FifthOption)) {
    return {p->line, Severity::Error,
            "a fifth option: the record starting at line " + std::to_string(r) +
                " has more than four options before its answer line; it is dropped"};
  }
  if (first(record, ProblemKind::AnswerLineAsQuestion) != nullptr) {
    return {r, Severity::Error,
            "a line beginning with \"Correct:\" where a question should begin (an answer line "
            "in the wrong place?); the lines from here are read as a record and dropped"};
  }
  if (const Problem* p = first(record, ProblemKind::NoValidAnswers)) {
    const Problem* invalid = first(record, ProblemKind::InvalidAnswerField);
    return {p->line, Severity::Error,
            invalid != nullptr ? "no valid answer: " + quoted(invalid->detail) +
                                     " is not a single letter A to D" + droppedFrom(r)
                               : "the answer line lists no letter A to D" + droppedFrom(r)};
  }
  if (const Problem* p = first(record, ProblemKind::AnswerPrefix)) {
    return {p->line, Severity::Error, "answer line must begin with \"Correct: \"" + droppedFrom(r)};
  }
  if (const Problem* p = first(record, ProblemKind::AnswerLineUnreadable)) {
    return {p->line, Severity::Error,
            "the file ends before the answer line of the record starting at line " +
                std::to_string(r) + "; the record is dropped"};
  }
  const Problem* p = first(record, ProblemKind::OptionsUnreadable);
  return {p != nullptr ? p->line : r, Severity::Error,
          "the file ends before the record starting at line " + std::to_string(r) +
              " has its four options; the record is dropped"};
}

// What loads but an author surely did not mean; empty for kinds that are not shown
// on a record that loads.
std::string loadedNote(const Problem& p, Severity& severity) {
  severity = Severity::Warning;
  switch (p.kind) {
    case ProblemKind::InvalidAnswerField:
      severity = Severity::Error;
      return "answer field " + quoted(p.detail) + " is not a single letter A to D";
    case ProblemKind::IgnoredField:
      return "answer field " + quoted(p.detail) + " after an invalid one is ignored";
    case ProblemKind::RepeatedLetter:
      return "answer letter " + p.detail + " is given more than once";
    case ProblemKind::BlankOption:
      return "option " + letter(p.count) + " is blank";
    // Only the answer line's own beginning looks like a line pasted one place too
    // early; "correct: " in other cases is left to the author.
    case ProblemKind::AnswerLineAsOption:
      if (p.detail != "Correct: ") return {};
      return "option " + letter(p.count) +
             " begins with \"Correct: \" (an answer line one place too early?)";
    case ProblemKind::AnswerLineAsQuestion:
      if (p.detail != "Correct: ") return {};
      return "the question begins with \"Correct: \" (an answer line one place too early?)";
    case ProblemKind::SeparatorNotBlank:
      return "the line after an answer line should be blank; its text is skipped";
    default:
      return {};
  }
}

Diagnostic extraBlankLines(const Problem& blanks, std::int64_t count) {
  constexpr const char* kHarmless =
      "; harmless (blank lines where a question is expected are skipped)";
  if (blanks.line == 1) {
    return {blanks.line, Severity::Note,
            plural(count, "blank line") + " before the first record" + kHarmless};
  }
  return {
      blanks.line, Severity::Note,
      plural(count, "extra blank line") + " between records" + kHarmless + ", but one is enough"};
}

}  // namespace

void keepProblem(RecordProblems& record, const Problem& problem) {
  if (++record.counts[static_cast<std::size_t>(problem.kind)] <= kKeptPerKind) {
    record.kept.push_back(problem);
  }
}

bool dropsARecord(ProblemKind kind) {
  return kind == ProblemKind::AnswerPrefix || kind == ProblemKind::NoValidAnswers ||
         kind == ProblemKind::OptionsUnreadable || kind == ProblemKind::AnswerLineUnreadable;
}

bool concernsFile(ProblemKind kind) {
  return kind == ProblemKind::OutOfMemory || kind == ProblemKind::TextAfterEnd ||
         kind == ProblemKind::ByteOrderMark || kind == ProblemKind::NotUtf8;
}

Diagnostic explainFileProblem(const Problem& problem) {
  switch (problem.kind) {
    case ProblemKind::TextAfterEnd:
      return {problem.line, Severity::Warning,
              "a Ctrl-Z byte (0x1A) ends the text here; the rest of the file, from this line on, "
              "is ignored"};
    case ProblemKind::ByteOrderMark:
      return {problem.line, Severity::Note,
              "the file starts with a UTF-8 byte order mark; it is not part of the first "
              "question"};
    case ProblemKind::NotUtf8:
      // The first line with a byte that is neither ASCII nor part of UTF-8: the file as a
      // whole is shown in the system's code page on Windows.
      return {problem.line, Severity::Warning,
              "shown as Windows-1252 in the Windows console; a UTF-8 terminal will show these "
              "bytes as replacement characters"};
    default:
      return {problem.line, Severity::Error, "not enough memory to load the rest of the file"};
  }
}

std::vector<Diagnostic> explainRecord(const RecordProblems& record, std::int64_t& primaryLine) {
  std::vector<Diagnostic> out;
  primaryLine = 0;
  const bool dropped = std::any_of(record.kept.begin(), record.kept.end(),
                                   [](const Problem& p) { return dropsARecord(p.kind); });
  if (dropped) {
    out.push_back(whyDropped(record));
    primaryLine = out.back().line;
  } else if (record.loaded) {
    for (std::size_t k = 0; k < kProblemKinds; ++k) {
      const Problem* last = nullptr;
      Severity severity{};
      for (const Problem& p : record.kept) {
        if (static_cast<std::size_t>(p.kind) != k) continue;
        std::string message = loadedNote(p, severity);
        if (message.empty()) continue;
        out.push_back({p.line, severity, std::move(message)});
        last = &p;
      }
      const std::int64_t more = record.counts[k] - kKeptPerKind;
      if (last != nullptr && more > 0) {
        out.push_back({last->line, severity,
                       "and " + std::to_string(more) +
                           " more like this in the record starting at line " +
                           std::to_string(record.firstLine)});
      }
    }
    if (record.sameTextAt != 0) {
      out.push_back({record.firstLine, Severity::Warning,
                     "the same question text is at line " + std::to_string(record.sameTextAt)});
    }
  }
  if (const Problem* blanks = first(record, ProblemKind::ExtraBlankLines)) {
    const std::int64_t count = blanks->count - (dropped && questionIsBlank(record) ? 1 : 0);
    if (count > 0) out.push_back(extraBlankLines(*blanks, count));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return out;
}
