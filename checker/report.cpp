#include "checker/report.h"

#include <iostream>

#include "checker/wrong_format.h"
#include "text/diagnostic.h"
#include "text/text.h"

namespace {

std::ostream& streamOf(const Printer& printer) {
  return printer.stream == OutputStream::Output ? std::cout : std::cerr;
}

// "FILE:LINE: label: message", the label in its colour on a terminal.
void printLine(const Printer& printer, std::int64_t line, const char* label, int colour,
               const std::string& message) {
  std::ostream& out = streamOf(printer);
  const bool coloured = printer.stream == OutputStream::Output;
  writeUtf8Text(printer.stream, locationOf(printer.file, line) + " ");
  if (coloured) setColor(colour);
  out << label;
  if (coloured) setColor(kColorNormal);
  out << " " << displayText(message) << "\n";
}

int colourOf(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return kColorBrightRed;
    case Severity::Warning:
      return kColorBrightMagenta;
    case Severity::Note:
      return kColorBrightCyan;
  }
  return kColorNormal;
}

void show(const Printer& printer, const Diagnostic& d) {
  printLine(printer, d.line, severityLabel(d.severity), colourOf(d.severity), d.message);
}

}  // namespace

void printDiagnostic(void* context, const Diagnostic& d) {
  show(*static_cast<const Printer*>(context), d);
}

void printMend(const Printer& printer, const AppliedMend& mend) {
  printLine(printer, mend.line, "fixed:", kColorBrightGreen, mend.message);
}

void printAboutFile(const Printer& printer, const std::string& text) {
  writeUtf8Text(printer.stream, printer.file + ": " + text + "\n");
}

void printSummary(const Printer& printer, const FileCheck& check) {
  writeUtf8Text(
      printer.stream,
      summaryLine(printer.file, "the game will load " + plural(check.questionsLoaded, "question"),
                  check.errors, check.warnings));
}

std::string shownName(const std::string& file) {
  return displayText(inputName(file));
}

FileCheck printOtherFormat(const Printer& printer, const std::string& format,
                           const std::string& file) {
  FileCheck check;
  check.notes = 1;
  check.errors = 1;
  show(printer, {0, Severity::Note, otherFormatNote(format, file)});
  show(printer, {0, Severity::Error, "no question loads from this file"});
  return check;
}
