#include "convert/convert.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "formats/aiken/aiken.h"
#include "formats/gift/gift.h"
#include "formats/moodle_xml/moodle_xml.h"
#include "formats/qti/qti_export.h"
#include "formats/quiz_txt/quiz_txt.h"
#include "formats/spreadsheet/csv.h"
#include "formats/spreadsheet/workbook_archive.h"
#include "text/text.h"

namespace {

using Reader = void (*)(std::string_view bytes, const RecordSink& sink);

// A diagnostic said on the way, and by whom: on one line, reading's go out first.
struct Noted {
  Diagnostic diagnostic;
  bool byWriter;
};

// Records on their way from a reader through a writer, and the diagnostics of
// both, kept to be put in line order once all is written.
template <typename Writer>
struct Run {
  const ConvertOutput& output;
  Writer writer{};
  std::vector<Noted> noted{};
};

template <typename Writer>
void onRecord(void* context, QuizRecord& record) {
  writeRecord(static_cast<Run<Writer>*>(context)->writer, record);
}

template <typename Writer>
void onReaderDiagnostic(void* context, Diagnostic& diagnostic) {
  static_cast<Run<Writer>*>(context)->noted.push_back({std::move(diagnostic), false});
}

template <typename Writer>
void onWriterDiagnostic(void* context, Diagnostic& diagnostic) {
  static_cast<Run<Writer>*>(context)->noted.push_back({std::move(diagnostic), true});
}

template <typename Writer>
void onText(void* context, std::string_view text) {
  const ConvertOutput& output = static_cast<Run<Writer>*>(context)->output;
  if (output.text != nullptr) output.text(output.context, text);
}

// Ends what `writer` writes, for a writer with more to say after its last record.
template <typename Writer>
void finish(Writer& writer) {
  if constexpr (requires { finishWriting(writer); }) finishWriting(writer);
}

// Sends `noted` to `output` in line order, on one line reading's before writing's,
// each side's in the order said; counts them into `tally`.
void sendInLineOrder(std::vector<Noted>& noted, const ConvertOutput& output, ConvertTally& tally) {
  std::stable_sort(noted.begin(), noted.end(), [](const Noted& a, const Noted& b) {
    if (a.diagnostic.line != b.diagnostic.line) return a.diagnostic.line < b.diagnostic.line;
    return !a.byWriter && b.byWriter;
  });
  for (const Noted& n : noted) {
    ++tally.diagnostics;
    tally.errors += (n.diagnostic.severity == Severity::Error) ? 1 : 0;
    tally.notes += (n.diagnostic.severity == Severity::Note) ? 1 : 0;
    if (output.diagnostic != nullptr) output.diagnostic(output.context, n.diagnostic);
  }
}

// Reads with `read`, which hands what it reads to the sink it is given, and writes
// each record with a Writer as it comes.
template <typename Writer, typename Read>
ConvertTally runReading(Read&& read, const ConvertOutput& output) {
  Run<Writer> r{output};
  r.writer.out = {&r, onText<Writer>, onWriterDiagnostic<Writer>};
  read(RecordSink{&r, onRecord<Writer>, onReaderDiagnostic<Writer>});
  finish(r.writer);
  ConvertTally tally;
  sendInLineOrder(r.noted, output, tally);
  tally.written = r.writer.written;
  return tally;
}

// Reads `bytes` with `read` and writes each record with a Writer as it comes.
template <typename Writer>
ConvertTally run(Reader read, std::string_view bytes, const ConvertOutput& output) {
  return runReading<Writer>([&](const RecordSink& sink) { read(bytes, sink); }, output);
}

// Hands `sink` what a reader that reads a whole input at once got from it.
void sendConversion(Conversion conversion, const RecordSink& sink) {
  for (Diagnostic& d : conversion.diagnostics) sendDiagnostic(sink, d);
  for (QuizRecord& record : conversion.records) sendRecord(sink, record);
}

// What the converter does with a format: reads it with its reader, and writes
// the records another reader reads as it, each as it comes (none for a format
// that is only read).
struct FormatWays {
  QuizFormat format;
  Reader read;
  ConvertTally (*writeAsRead)(Reader read, std::string_view bytes, const ConvertOutput& output);
};

// The formats besides quiz.txt, a line each.
constexpr FormatWays kFormats[] = {
    {QuizFormat::Aiken, [](std::string_view b, const RecordSink& s) { readAikenInto(b, s); },
     run<AikenWriter>},
    {QuizFormat::Gift, [](std::string_view b, const RecordSink& s) { readGiftInto(b, s); },
     run<GiftWriter>},
    {QuizFormat::MoodleXml,
     [](std::string_view b, const RecordSink& s) { readMoodleXmlInto(b, s); },
     run<MoodleXmlWriter>},
    {QuizFormat::Csv,
     [](std::string_view b, const RecordSink& s) { sendConversion(readCsv(b), s); },
     run<CsvWriter>},
    // Workbooks are read, never written.
    {QuizFormat::Xlsx,
     [](std::string_view b, const RecordSink& s) {
       sendConversion(readWorkbookFile(QuizFormat::Xlsx, b).conversion, s);
     },
     nullptr},
    {QuizFormat::Ods,
     [](std::string_view b, const RecordSink& s) {
       sendConversion(readWorkbookFile(QuizFormat::Ods, b).conversion, s);
     },
     nullptr},
    {QuizFormat::Qti, [](std::string_view b, const RecordSink& s) { readQtiExportInto(b, s); },
     nullptr},
};

const FormatWays& waysOf(QuizFormat format) {
  return *std::ranges::find(kFormats, format, &FormatWays::format);
}

}  // namespace

void readFormat(QuizFormat format, std::string_view bytes, const RecordSink& sink) {
  waysOf(format).read(bytes, sink);
}

ConvertTally convertToQuizTxt(QuizFormat from, std::string_view bytes,
                              const ConvertOutput& output) {
  return run<QuizTxtWriter>(waysOf(from).read, bytes, output);
}

ConvertTally convertFromQuizTxt(QuizFormat to, std::string_view bytes,
                                const ConvertOutput& output) {
  const auto writeAsRead = waysOf(to).writeAsRead;
  return writeAsRead != nullptr ? writeAsRead(readQuizTxtInto, bytes, output) : ConvertTally{};
}

ConvertTally convertQtiToQuizTxt(std::string_view bytes, const ConvertOutput& output,
                                 std::vector<std::string>& documents) {
  return runReading<QuizTxtWriter>(
      [&](const RecordSink& sink) { readQtiExportInto(bytes, sink, &documents); }, output);
}

ConvertTally convertWorkbookToQuizTxt(QuizFormat from, std::string_view bytes,
                                      const ConvertOutput& output, std::string& sheet) {
  return runReading<QuizTxtWriter>(
      [&](const RecordSink& sink) {
        WorkbookConversion read = readWorkbookFile(from, bytes);
        sheet = std::move(read.sheet);
        sendConversion(std::move(read.conversion), sink);
      },
      output);
}

std::string reportEnd(const std::string& inputName, const ConvertTally& tally) {
  std::string end;
  if (tally.diagnostics > 0) {
    const std::int64_t warnings = tally.diagnostics - tally.errors - tally.notes;
    end += summaryLine(inputName, plural(tally.written, "question") + " converted", tally.errors,
                       warnings);
  }
  if (tally.written == 0) {
    appendDiagnosticLine(end, inputName,
                         {0, Severity::Error, "no question to convert; nothing is written"});
  }
  return end;
}

int conversionStatus(const ConvertTally& tally) {
  return tally.errors > 0 || tally.written == 0 ? 1 : 0;
}
