#include "convert/convert.h"

#include <algorithm>

#include "convert/aiken.h"
#include "convert/gift.h"
#include "convert/moodle_xml.h"
#include "convert/quiz_txt.h"
#include "text/text.h"

namespace {

ConvertResult combine(Conversion in, Rendered out) {
  ConvertResult result{std::move(out.text), std::move(in.diagnostics), out.written, 0};
  std::vector<ConvertDiagnostic>& all = result.diagnostics;
  all.insert(all.end(), out.diagnostics.begin(), out.diagnostics.end());
  // Stable: what reading said about a line comes before what writing said.
  std::stable_sort(
      all.begin(), all.end(),
      [](const ConvertDiagnostic& a, const ConvertDiagnostic& b) { return a.line < b.line; });
  result.errors =
      std::count_if(all.begin(), all.end(), [](const ConvertDiagnostic& d) { return d.error; });
  return result;
}

}  // namespace

const char* formatName(QuizFormat format) {
  switch (format) {
    case QuizFormat::Aiken:
      return "Aiken";
    case QuizFormat::Gift:
      return "GIFT";
    case QuizFormat::MoodleXml:
      return "Moodle XML";
  }
  return "";
}

Conversion readAs(QuizFormat format, std::string_view bytes) {
  switch (format) {
    case QuizFormat::Aiken:
      return readAiken(bytes);
    case QuizFormat::Gift:
      return readGift(bytes);
    case QuizFormat::MoodleXml:
      return readMoodleXml(bytes);
  }
  return {};
}

Rendered writeAs(QuizFormat format, const std::vector<QuizRecord>& records) {
  switch (format) {
    case QuizFormat::Aiken:
      return writeAiken(records);
    case QuizFormat::Gift:
      return writeGift(records);
    case QuizFormat::MoodleXml:
      return writeMoodleXml(records);
  }
  return {};
}

ConvertResult convertToQuizTxt(QuizFormat from, std::string_view bytes) {
  Conversion in = readAs(from, bytes);
  Rendered out = writeQuizTxt(in.records);
  return combine(std::move(in), std::move(out));
}

ConvertResult convertFromQuizTxt(QuizFormat to, std::string_view bytes) {
  Conversion in = readQuizTxt(bytes);
  Rendered out = writeAs(to, in.records);
  return combine(std::move(in), std::move(out));
}

std::string diagnosticReport(const std::string& inputName, const ConvertResult& result) {
  std::string report;
  for (const ConvertDiagnostic& d : result.diagnostics) {
    report += inputName + ":";
    if (d.line > 0) report += std::to_string(d.line) + ":";
    report += d.error ? " error: " : " warning: ";
    report += caretNotation(d.message) + "\n";
  }
  if (!result.diagnostics.empty()) {
    const auto warnings = static_cast<std::int64_t>(result.diagnostics.size()) - result.errors;
    report += inputName + ": " + plural(result.written, "question") + " converted; " +
              plural(result.errors, "error") + ", " + plural(warnings, "warning") + "\n";
  }
  if (result.written == 0)
    report += inputName + ": error: no question to convert; nothing is written\n";
  return report;
}

int conversionStatus(const ConvertResult& result) {
  return result.errors > 0 || result.written == 0 ? 1 : 0;
}
