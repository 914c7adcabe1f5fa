#include "formats/qti/qti_promises.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "formats/qti/qti.h"
#include "formats/qti/qti_export.h"
#include "formats/quiz_txt/quiz_txt.h"
#include "question_bank/quiz_parser.h"
#include "zip/zip_archive.h"

namespace {

std::string lineOf(std::int64_t line) {
  return " (line " + std::to_string(line) + ")";
}

bool sameDiagnostics(const std::vector<Diagnostic>& a, const std::vector<Diagnostic>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Diagnostic& x, const Diagnostic& y) {
                      return x.line == y.line &&
                             (x.severity == Severity::Error) == (y.severity == Severity::Error) &&
                             x.message == y.message;
                    });
}

std::string checkRecord(const QuizRecord& r) {
  const auto broken = [](const std::string& text) {
    return text.empty() || text.find_first_of("\r\n") != std::string::npos;
  };
  if (broken(r.text) || std::any_of(r.options.begin(), r.options.end(), broken)) {
    return "a record with an empty text or a line break" + lineOf(r.line);
  }
  const bool ordered = std::adjacent_find(r.answers.begin(), r.answers.end(),
                                          [](int a, int b) { return a >= b; }) == r.answers.end();
  if (r.answers.empty() || !ordered || r.answers.front() < 0 || r.answers.back() > 3) {
    return "a record whose right letters are not among A to D, each once, in order" +
           lineOf(r.line);
  }
  return {};
}

std::string checkOrder(const Conversion& read) {
  for (std::size_t i = 1; i < read.diagnostics.size(); ++i) {
    if (read.diagnostics[i].line < read.diagnostics[i - 1].line) {
      return "messages out of line order" + lineOf(read.diagnostics[i].line);
    }
  }
  for (const QuizRecord& r : read.records) {
    for (const Diagnostic& d : read.diagnostics) {
      if ((d.severity == Severity::Error) && d.line == r.line)
        return "a record at a line an error skips" + lineOf(r.line);
    }
  }
  return {};
}

std::string checkQuizTxt(const std::vector<QuizRecord>& records) {
  const Rendered quiz = writeQuizTxt(records);
  const ParseResult parsed = parseQuizText(quiz.text);
  if (!parsed.problems.empty()) {
    return "the quiz.txt written gives the game a message" + lineOf(parsed.problems.front().line);
  }
  if (static_cast<std::int64_t>(parsed.questions.size()) != quiz.written) {
    return "the quiz.txt written loads " + std::to_string(parsed.questions.size()) +
           " questions, and " + std::to_string(quiz.written) + " are reported";
  }
  // The writer may skip a record the game could not read back (each with an error).
  std::vector<QuizRecord> kept;
  for (const QuizRecord& r : records) {
    const bool skipped = std::any_of(
        quiz.diagnostics.begin(), quiz.diagnostics.end(),
        [&r](const Diagnostic& d) { return (d.severity == Severity::Error) && d.line == r.line; });
    if (!skipped) kept.push_back(r);
  }
  if (static_cast<std::int64_t>(kept.size()) != quiz.written) {
    return "quiz.txt's writer writes " + std::to_string(quiz.written) + " records of " +
           std::to_string(kept.size()) + " it does not skip";
  }
  if (readQuizTxt(quiz.text).records != kept) return "the quiz.txt written reads back otherwise";
  return {};
}

// The promises of one reading: messages in order, whole records, a quiz.txt that
// loads.
std::string checkReading(const Conversion& read) {
  if (std::string why = checkOrder(read); !why.empty()) return why;
  for (const QuizRecord& r : read.records) {
    if (std::string why = checkRecord(r); !why.empty()) return why;
  }
  return checkQuizTxt(read.records);
}

}  // namespace

std::string checkQtiPromises(std::string_view bytes) {
  const Conversion read = readQti(bytes);
  const Conversion again = readQti(bytes);
  if (read.records != again.records || !sameDiagnostics(read.diagnostics, again.diagnostics)) {
    return "the same bytes read twice give otherwise";
  }
  if (std::string why = checkReading(read); !why.empty()) return why;
  // Read as an export: a document alone reads as itself; an archive keeps the same
  // promises, its messages in the order of its documents.
  Conversion exported;
  std::vector<std::string> documents;
  readQtiExportInto(bytes, collectInto(exported), &documents);
  if (!looksLikeZipArchive(bytes)) {
    if (exported.records != read.records ||
        !sameDiagnostics(exported.diagnostics, read.diagnostics)) {
      return "a document read as an export gives otherwise than read alone";
    }
    return {};
  }
  for (const Diagnostic& d : exported.diagnostics) {
    if (documentOfLine(d.line) >= documents.size()) return "a message about no document read";
  }
  return checkReading(exported);
}
