#include "convert/convert.h"

#include <algorithm>

#include "convert/aiken.h"
#include "convert/gift.h"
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

ConvertResult convertToQuizTxt(QuizFormat from, std::string_view bytes) {
  Conversion in = from == QuizFormat::Aiken ? readAiken(bytes) : readGift(bytes);
  Rendered out = writeQuizTxt(in.records);
  return combine(std::move(in), std::move(out));
}

ConvertResult convertFromQuizTxt(QuizFormat to, std::string_view bytes) {
  Conversion in = readQuizTxt(bytes);
  Rendered out = to == QuizFormat::Aiken ? writeAiken(in.records) : writeGift(in.records);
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
