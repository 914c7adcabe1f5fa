#include "convert/convert_promises.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "formats/quiz_txt/quiz_txt.h"
#include "formats/shared/html_text.h"
#include "formats/shared/source_text.h"
#include "question_bank/quiz_parser.h"

namespace {

std::string lineOf(std::int64_t line) {
  return " (line " + std::to_string(line) + ")";
}

// What is wrong with `quiz` as a quiz.txt the converter wrote, claiming `written`
// questions; empty when nothing. Its records go to `records`.
std::string checkQuizTxt(const std::string& quiz, std::int64_t written,
                         std::vector<QuizRecord>& records) {
  if (written == 0 && !quiz.empty()) return "text written although no question converted";
  const ParseResult parsed = parseQuizText(quiz);
  if (!parsed.problems.empty()) {
    return "the quiz.txt written gives the game a message" + lineOf(parsed.problems.front().line);
  }
  if (static_cast<std::int64_t>(parsed.questions.size()) != written) {
    return "the quiz.txt written loads " + std::to_string(parsed.questions.size()) +
           " questions, and " + std::to_string(written) + " are reported";
  }
  records = readQuizTxt(quiz).records;
  return {};
}

// The lines of the records `out` reports skipped, or what is wrong with its report
// of `records`: each record must be written or skipped with exactly one error.
std::string skippedLines(const Rendered& out, const std::vector<QuizRecord>& records,
                         std::set<std::int64_t>& skipped) {
  std::int64_t errors = 0;
  for (const Diagnostic& d : out.diagnostics) {
    if (!(d.severity == Severity::Error)) continue;
    ++errors;
    skipped.insert(d.line);
  }
  if (errors != static_cast<std::int64_t>(skipped.size()) ||
      out.written + errors != static_cast<std::int64_t>(records.size())) {
    return "the writer reports " + std::to_string(out.written) + " written and " +
           std::to_string(errors) + " errors for " + std::to_string(records.size()) + " records";
  }
  return {};
}

// `record` as `format` promises to bring it back: CSV trims the texts' blanks;
// GIFT trims the texts' blanks and the carriage returns at their ends, and marks
// each right answer once where it stands; Aiken drops the blanks in front of a choice and the
// carriage returns at the end of a text, and names the one right letter once; Moodle XML keeps what
// HTML shows, every run of white space one space and none at the ends, and marks
// each right answer once where it stands.
QuizRecord promised(QuizFormat format, QuizRecord record) {
  if (format == QuizFormat::Csv) {
    record.text = std::string(trimBlanks(record.text));
    for (std::string& option : record.options) option = std::string(trimBlanks(option));
    return record;
  }
  if (format == QuizFormat::MoodleXml) {
    record.text = collapseWhiteSpace(record.text);
    for (std::string& option : record.options) option = collapseWhiteSpace(option);
    record.answers = sortedDistinct(record.answers);
    return record;
  }
  const bool gift = format == QuizFormat::Gift;
  const char* const droppedAtTheEnd = gift ? " \t\r" : "\r";
  for (int part = 0; part < 5; ++part) {
    std::string& text = part == 0 ? record.text : record.options[part - 1];
    if (gift || part > 0) text.erase(0, text.find_first_not_of(" \t"));
    const std::size_t last = text.find_last_not_of(droppedAtTheEnd);
    text.erase(last == std::string::npos ? 0 : last + 1);
  }
  if (gift) {
    record.answers = sortedDistinct(record.answers);
  } else {
    record.answers.resize(1);
  }
  return record;
}

std::string firstError(const std::vector<Diagnostic>& diagnostics) {
  for (const Diagnostic& d : diagnostics) {
    if (d.severity == Severity::Error) return d.message + lineOf(d.line);
  }
  return diagnostics.empty() ? std::string() : diagnostics.front().message;
}

std::string checkThrough(QuizFormat format, const std::vector<QuizRecord>& records) {
  const std::string name = formatName(format);
  const Rendered out = writeAs(format, records);
  std::set<std::int64_t> skipped;
  if (std::string why = skippedLines(out, records, skipped); !why.empty()) return name + ": " + why;
  std::set<std::int64_t> warned;
  for (const Diagnostic& d : out.diagnostics) warned.insert(d.line);
  std::vector<QuizRecord> expected;
  for (const QuizRecord& r : records) {
    if (skipped.count(r.line) > 0) continue;
    expected.push_back(promised(format, r));
    if (!(expected.back() == r) && warned.count(r.line) == 0) {
      return name + " changes the record" + lineOf(r.line) + " without a warning";
    }
  }
  // Nothing written is no document: Moodle XML would be missing its <quiz>.
  const Conversion back = out.written > 0 ? readAs(format, out.text) : Conversion{};
  if (!back.diagnostics.empty()) {
    return "the " + name + " written reads back with a message: " + firstError(back.diagnostics);
  }
  const Rendered quiz = writeQuizTxt(back.records);
  std::vector<QuizRecord> loaded;
  if (std::string why = checkQuizTxt(quiz.text, quiz.written, loaded); !why.empty()) {
    return "through " + name + ": " + why;
  }
  if (loaded.size() != expected.size()) {
    return "through " + name + ", " + std::to_string(loaded.size()) + " records come back of " +
           std::to_string(expected.size()) + " written: " + firstError(quiz.diagnostics);
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (!(loaded[i] == expected[i])) {
      return "through " + name + ", the record" + lineOf(expected[i].line) + " comes back changed";
    }
  }
  return {};
}

}  // namespace

std::string checkReadPromises(QuizFormat from, std::string_view bytes) {
  const ConvertResult in = convertToQuizTxt(from, bytes);
  if (diagnosticReport("in", in).empty() != (in.diagnostics.empty() && in.written > 0)) {
    return "the report is empty when there is something to say, or the other way round";
  }
  std::vector<QuizRecord> records;
  if (std::string why = checkQuizTxt(in.text, in.written, records); !why.empty()) return why;

  const Rendered out = writeAs(from, records);
  std::set<std::int64_t> skipped;
  if (std::string why = skippedLines(out, records, skipped); !why.empty()) {
    return std::string("written back as ") + formatName(from) + ": " + why;
  }
  std::vector<QuizRecord> kept;
  for (const QuizRecord& r : records) {
    if (skipped.count(r.line) == 0) kept.push_back(r);
  }
  if (out.written == 0) return {};  // nothing to read again
  const ConvertResult again = convertToQuizTxt(from, out.text);
  if (again.errors > 0) {
    return std::string("written back as ") + formatName(from) +
           ", it reads with an error: " + firstError(again.diagnostics);
  }
  if (again.text != writeQuizTxt(kept).text) {
    return std::string("written back as ") + formatName(from) +
           " and read again, the quiz.txt is not the same";
  }
  return {};
}

std::string checkWritePromises(std::string_view bytes) {
  const Conversion in = readQuizTxt(bytes);
  for (const QuizFormat format :
       {QuizFormat::Gift, QuizFormat::Aiken, QuizFormat::MoodleXml, QuizFormat::Csv}) {
    if (std::string why = checkThrough(format, in.records); !why.empty()) return why;
  }
  return {};
}
