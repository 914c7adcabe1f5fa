#include "formats/spreadsheet/sheet_promises.h"

#include <algorithm>
#include <set>

#include "formats/quiz_txt/quiz_txt.h"
#include "formats/spreadsheet/csv.h"
#include "question_bank/quiz_parser.h"
#include "text/text.h"

namespace {

std::string atLine(std::int64_t line) {
  return " (line " + std::to_string(line) + ")";
}

std::string checkRecords(const Conversion& read) {
  for (const QuizRecord& r : read.records) {
    const bool options =
        std::ranges::none_of(r.options, [](const std::string& o) { return o.empty(); });
    const bool answers =
        !r.answers.empty() && std::ranges::all_of(r.answers, [](int a) { return a >= 0 && a < 4; });
    if (r.text.empty() || !options || !answers)
      return "a record is not a whole question" + atLine(r.line);
  }
  return {};
}

// The records `out` wrote of `records`, or what is wrong with its report: each
// record must be written or skipped with exactly one error.
std::string writtenOf(const Rendered& out, const std::vector<QuizRecord>& records,
                      std::vector<QuizRecord>& written) {
  std::multiset<std::int64_t> skipped;
  for (const Diagnostic& d : out.diagnostics) {
    if (d.severity == Severity::Error) skipped.insert(d.line);
  }
  if (out.written + static_cast<std::int64_t>(skipped.size()) !=
      static_cast<std::int64_t>(records.size())) {
    return "the writer reports " + std::to_string(out.written) + " written and " +
           std::to_string(skipped.size()) + " skipped of " + std::to_string(records.size());
  }
  for (const QuizRecord& r : records) {
    if (const auto found = skipped.find(r.line); found != skipped.end()) {
      skipped.erase(found);
    } else {
      written.push_back(r);
    }
  }
  return {};
}

// `record` as CSV promises to bring it back: its texts without the blanks at their ends.
QuizRecord promisedByCsv(QuizRecord record) {
  record.text = std::string(trimBlanks(record.text));
  for (std::string& option : record.options) option = std::string(trimBlanks(option));
  return record;
}

// What is wrong with `records` written as quiz.txt, and written as CSV and read
// back; empty when nothing.
std::string checkThrough(const std::vector<QuizRecord>& records) {
  const Rendered quiz = writeQuizTxt(records);
  std::vector<QuizRecord> kept;
  if (std::string why = writtenOf(quiz, records, kept); !why.empty()) return "quiz.txt: " + why;
  const ParseResult parsed = parseQuizText(quiz.text);
  if (!parsed.problems.empty() ||
      static_cast<std::int64_t>(parsed.questions.size()) != quiz.written) {
    return "the quiz.txt written does not load as written";
  }
  const Rendered csv = writeCsv(kept);
  std::vector<QuizRecord> written;
  if (std::string why = writtenOf(csv, kept, written); !why.empty()) return "CSV: " + why;
  const Conversion back = readCsv(csv.text);
  if (!back.diagnostics.empty())
    return "the CSV written reads back with a message" + atLine(back.diagnostics[0].line);
  std::vector<QuizRecord> expected;
  for (const QuizRecord& r : written) expected.push_back(promisedByCsv(r));
  if (writeQuizTxt(back.records).text != writeQuizTxt(expected).text) {
    return "through CSV and back, the quiz.txt is not the same";
  }
  return {};
}

}  // namespace

std::string checkSheetPromises(const Conversion& read) {
  if (std::string why = checkRecords(read); !why.empty()) return why;
  return checkThrough(read.records);
}

std::string checkCsvPromises(std::string_view bytes) {
  const Conversion read = readCsv(bytes);
  const Conversion again = readCsv(bytes);
  if (!(again.records == read.records) || again.diagnostics.size() != read.diagnostics.size()) {
    return "the same CSV reads differently twice";
  }
  return checkSheetPromises(read);
}

std::string checkCsvWritePromises(std::string_view bytes) {
  // The game loads a question with a blank option, which no sheet gives: no
  // whole question is asked of these records.
  return checkThrough(readQuizTxt(bytes).records);
}
