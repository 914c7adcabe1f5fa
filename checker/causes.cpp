#include "checker/causes.h"

#include <algorithm>
#include <string_view>

#include "text/diagnostic.h"
#include "text/text.h"

namespace {

std::string letter(std::int64_t option) {
  return std::string(1, static_cast<char>('A' + option));
}

const Finding* first(const RecordProblems& record, FindingKind kind) {
  for (const Finding& p : record.kept) {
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
  const Finding* asOption = first(record, FindingKind::AnswerLineAsOption);
  const Finding* blanks = first(record, FindingKind::ExtraBlankLines);
  return asOption != nullptr && asOption->count == 3 && blanks != nullptr &&
         blanks->line + blanks->count == record.firstLine;
}

// The one error that says why a dropped record does not load, at the line to edit.
Diagnostic whyDropped(const RecordProblems& record) {
  const std::int64_t r = record.firstLine;
  // Records pasted together: what the lines after the lost question make of the next
  // record (an answer line among its options) is not a mistake of its own.
  if (const Finding* p = first(record, FindingKind::MissingBlankLine)) {
    return {p->line, Severity::Error,
            "a blank line is missing before this line: the game takes it as the separator of "
            "the record above, and the question that starts here is lost"};
  }
  if (questionIsBlank(record)) {
    // Just as likely an option left out of a record after an extra blank line: the
    // lines read are the same, so the message names both.
    const Finding* asOption = first(record, FindingKind::AnswerLineAsOption);
    return {r - 1, Severity::Error,
            "the question is blank, or an option is missing: the record read from line " +
                std::to_string(r) + " has 3 options before its answer line at line " +
                std::to_string(asOption->line) +
                "; write the question here or add the option; it is dropped"};
  }
  if (const Finding* p = first(record, FindingKind::AnswerLineAsOption)) {
    return {p->line, Severity::Error,
            "answer line after " +
                (p->count == 0 ? std::string("no option") : plural(p->count, "option")) +
                ": the record starting at line " + std::to_string(r) +
                " needs four options; it is dropped"};
  }
  if (const Finding* p = first(record, FindingKind::FifthOption)) {
    return {p->line, Severity::Error,
            "a fifth option: the record starting at line " + std::to_string(r) +
                " has more than four options before its answer line; it is dropped"};
  }
  if (first(record, FindingKind::AnswerLineAsQuestion) != nullptr) {
    return {r, Severity::Error,
            "a line beginning with \"Correct:\" where a question should begin (an answer line "
            "in the wrong place?); the lines from here are read as a record and dropped"};
  }
  if (const Finding* p = first(record, FindingKind::NoValidAnswers)) {
    const Finding* invalid = first(record, FindingKind::InvalidAnswerField);
    return {p->line, Severity::Error,
            invalid != nullptr ? "no valid answer: " + quoted(invalid->detail) +
                                     " is not a single letter A to D" + droppedFrom(r)
                               : "the answer line lists no letter A to D" + droppedFrom(r)};
  }
  if (const Finding* p = first(record, FindingKind::AnswerPrefix)) {
    return {p->line, Severity::Error, "answer line must begin with \"Correct: \"" + droppedFrom(r)};
  }
  if (const Finding* p = first(record, FindingKind::AnswerLineUnreadable)) {
    return {p->line, Severity::Error,
            "the file ends before the answer line of the record starting at line " +
                std::to_string(r) + "; the record is dropped"};
  }
  const Finding* p = first(record, FindingKind::OptionsUnreadable);
  return {p != nullptr ? p->line : r, Severity::Error,
          "the file ends before the record starting at line " + std::to_string(r) +
              " has its four options; the record is dropped"};
}

// The kinds shown on a record that loads, in the order they are shown on one line.
constexpr FindingKind kShownOnLoadedRecords[] = {
    FindingKind::InvalidAnswerField,   FindingKind::RepeatedLetter,
    FindingKind::IgnoredField,         FindingKind::BlankOption,
    FindingKind::SeparatorNotBlank,    FindingKind::AnswerLineAsOption,
    FindingKind::AnswerLineAsQuestion, FindingKind::LetteredOptions};

std::int64_t countOf(const RecordProblems& record, FindingKind kind) {
  for (const KindCount& c : record.counts) {
    if (c.kind == kind) return c.count;
  }
  return 0;
}

// What loads but an author surely did not mean; empty for kinds that are not shown
// on a record that loads.
std::string loadedNote(const Finding& p, Severity& severity) {
  severity = Severity::Warning;
  switch (p.kind) {
    case FindingKind::InvalidAnswerField:
      severity = Severity::Error;
      return "answer field " + quoted(p.detail) + " is not a single letter A to D";
    case FindingKind::IgnoredField:
      return "answer field " + quoted(p.detail) + " after an invalid one is ignored";
    case FindingKind::RepeatedLetter:
      return "answer letter " + p.detail + " is given more than once";
    case FindingKind::BlankOption:
      return "option " + letter(p.count) + " is blank";
    // Only the answer line's own beginning looks like a line pasted one place too
    // early; "correct: " in other cases is left to the author.
    case FindingKind::AnswerLineAsOption:
      if (p.detail != "Correct: ") return {};
      return "option " + letter(p.count) +
             " begins with \"Correct: \" (an answer line one place too early?)";
    case FindingKind::AnswerLineAsQuestion:
      if (p.detail != "Correct: ") return {};
      return "the question begins with \"Correct: \" (an answer line one place too early?)";
    case FindingKind::SeparatorNotBlank:
      return "the line after an answer line should be blank; its text is skipped";
    case FindingKind::LetteredOptions: {
      // The detail is option A's letter as written: "A)", "a.", "(A)".
      std::string last = p.detail;
      for (char& c : last) {
        if (c == 'A' || c == 'a') c = static_cast<char>(c + 3);
      }
      return "options A to D begin with their own letters, " + quoted(p.detail) + " to " +
             quoted(last) + "; the game puts its own before them (\"A) " + p.detail + " ...\")";
    }
    default:
      return {};
  }
}

Diagnostic extraBlankLines(const Finding& blanks, std::int64_t count) {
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

void keepProblem(RecordProblems& record, const Finding& problem) {
  auto counted = std::find_if(record.counts.begin(), record.counts.end(),
                              [&](const KindCount& c) { return c.kind == problem.kind; });
  if (counted == record.counts.end()) counted = record.counts.insert(counted, {problem.kind, 0});
  if (++counted->count <= kKeptPerKind) record.kept.push_back(problem);
}

bool dropsARecord(FindingKind kind) {
  return kind == FindingKind::AnswerPrefix || kind == FindingKind::NoValidAnswers ||
         kind == FindingKind::OptionsUnreadable || kind == FindingKind::AnswerLineUnreadable ||
         kind == FindingKind::MissingBlankLine;
}

bool concernsFile(FindingKind kind) {
  return kind == FindingKind::OutOfMemory || kind == FindingKind::TextAfterEnd ||
         kind == FindingKind::ByteOrderMark || kind == FindingKind::NotUtf8;
}

Diagnostic explainFileProblem(const Finding& problem) {
  switch (problem.kind) {
    case FindingKind::TextAfterEnd:
      return {problem.line, Severity::Warning,
              "a Ctrl-Z byte (0x1A) ends the text here; the rest of the file, from this line on, "
              "is ignored"};
    case FindingKind::ByteOrderMark:
      return {problem.line, Severity::Note,
              "the file starts with a UTF-8 byte order mark; it is not part of the first "
              "question"};
    case FindingKind::NotUtf8:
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
                                   [](const Finding& p) { return dropsARecord(p.kind); });
  if (dropped) {
    out.push_back(whyDropped(record));
    primaryLine = out.back().line;
  } else if (record.loaded) {
    for (const FindingKind kind : kShownOnLoadedRecords) {
      const Finding* last = nullptr;
      Severity severity{};
      for (const Finding& p : record.kept) {
        if (p.kind != kind) continue;
        std::string message = loadedNote(p, severity);
        if (message.empty()) continue;
        out.push_back({p.line, severity, std::move(message)});
        last = &p;
      }
      const std::int64_t more = countOf(record, kind) - kKeptPerKind;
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
  if (const Finding* blanks = first(record, FindingKind::ExtraBlankLines)) {
    const std::int64_t count = blanks->count - (dropped && questionIsBlank(record) ? 1 : 0);
    if (count > 0) out.push_back(extraBlankLines(*blanks, count));
  }
  sortByLine(out);
  return out;
}
