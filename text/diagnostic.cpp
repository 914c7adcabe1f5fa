#include "text/diagnostic.h"

#include <algorithm>
#include <charconv>

#include "text/text.h"

const char* severityLabel(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "error:";
    case Severity::Warning:
      return "warning:";
    case Severity::Note:
      return "note:";
  }
  return "";
}

std::string inputName(std::string_view name) {
  return name == "-" ? std::string("<stdin>") : std::string(name);
}

std::string locationOf(std::string_view file, std::int64_t line) {
  std::string location(file);
  location += ':';
  if (line > 0) (location += std::to_string(line)) += ':';
  return location;
}

void appendDiagnosticLine(std::string& report, std::string_view file, const Diagnostic& d) {
  // Thousands of lines may go out: each is written straight onto the report.
  (report += file) += ':';
  if (d.line > 0) {
    char number[24];
    const char* end = std::to_chars(number, number + sizeof number, d.line).ptr;
    report.append(number, static_cast<std::size_t>(end - number)) += ':';
  }
  (report += ' ') += severityLabel(d.severity);
  report += ' ';
  forEachCaretPiece(d.message, [&report](std::string_view piece) { report += piece; });
  report += '\n';
}

std::string summaryLine(std::string_view file, std::string_view what, std::int64_t errors,
                        std::int64_t warnings) {
  std::string line(file);
  ((line += ": ") += what) += "; ";
  return line + plural(errors, "error") + ", " + plural(warnings, "warning") + "\n";
}

void sortByLine(std::vector<Diagnostic>& diagnostics) {
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
}
