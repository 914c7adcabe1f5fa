#include "convert/conversion_result.h"

#include <algorithm>

#include "formats/aiken/aiken.h"
#include "formats/gift/gift.h"
#include "formats/moodle_xml/moodle_xml.h"
#include "formats/spreadsheet/csv.h"

namespace {

void addText(void* context, std::string_view text) {
  static_cast<ConvertResult*>(context)->text += text;
}

void addDiagnostic(void* context, const Diagnostic& diagnostic) {
  static_cast<ConvertResult*>(context)->diagnostics.push_back(diagnostic);
}

// `convert` with an output that keeps it all.
template <typename Convert>
ConvertResult keptWhole(Convert&& convert) {
  ConvertResult result;
  const ConvertTally tally = convert(ConvertOutput{&result, addText, addDiagnostic});
  result.written = tally.written;
  result.errors = tally.errors;
  return result;
}

}  // namespace

Conversion readAs(QuizFormat format, std::string_view bytes) {
  Conversion conversion;
  readFormat(format, bytes, collectInto(conversion));
  return conversion;
}

Rendered writeAs(QuizFormat format, const std::vector<QuizRecord>& records) {
  switch (format) {
    case QuizFormat::Aiken:
      return writeAll<AikenWriter>(records);
    case QuizFormat::Gift:
      return writeAll<GiftWriter>(records);
    case QuizFormat::MoodleXml:
      return writeAll<MoodleXmlWriter>(records);
    case QuizFormat::Csv:
      return writeAll<CsvWriter>(records);
    case QuizFormat::Xlsx:
    case QuizFormat::Ods:
    case QuizFormat::Qti:
      return {};  // read, never written
  }
  return {};
}

ConvertResult convertToQuizTxt(QuizFormat from, std::string_view bytes) {
  return keptWhole(
      [&](const ConvertOutput& output) { return convertToQuizTxt(from, bytes, output); });
}

ConvertResult convertFromQuizTxt(QuizFormat to, std::string_view bytes) {
  return keptWhole(
      [&](const ConvertOutput& output) { return convertFromQuizTxt(to, bytes, output); });
}

std::string diagnosticReport(const std::string& inputName, const ConvertResult& result) {
  std::string report;
  for (const Diagnostic& d : result.diagnostics) appendDiagnosticLine(report, inputName, d);
  const auto said = static_cast<std::int64_t>(result.diagnostics.size());
  const auto notes =
      std::count_if(result.diagnostics.begin(), result.diagnostics.end(),
                    [](const Diagnostic& d) { return d.severity == Severity::Note; });
  return report + reportEnd(inputName, {result.written, result.errors, said, notes});
}

int conversionStatus(const ConvertResult& result) {
  return conversionStatus(ConvertTally{result.written, result.errors, 0, 0});
}
