#include "convert/conversion.h"

namespace {

void addRecord(void* context, QuizRecord& record) {
  static_cast<Conversion*>(context)->records.push_back(std::move(record));
}

void addDiagnostic(void* context, ConvertDiagnostic& diagnostic) {
  static_cast<Conversion*>(context)->diagnostics.push_back(std::move(diagnostic));
}

void addText(void* context, std::string_view text) {
  static_cast<Rendered*>(context)->text += text;
}

void addWriterDiagnostic(void* context, ConvertDiagnostic& diagnostic) {
  static_cast<Rendered*>(context)->diagnostics.push_back(std::move(diagnostic));
}

void countRecord(void* context, QuizRecord& record) {
  auto& back = *static_cast<ReadBack*>(context);
  ++back.records;
  back.record = record;  // a copy into the strings of the last one: no allocation
}

void countDiagnostic(void* context, ConvertDiagnostic&) {
  ++static_cast<ReadBack*>(context)->diagnostics;
}

}  // namespace

RecordSink collectInto(Conversion& conversion) {
  return {&conversion, addRecord, addDiagnostic, nullptr};
}

TextSink collectInto(Rendered& rendered) {
  return {&rendered, addText, addWriterDiagnostic};
}

RecordSink readBackInto(ReadBack& readBack) {
  readBack.records = 0;
  readBack.diagnostics = 0;
  return {&readBack, countRecord, countDiagnostic, nullptr};
}

bool cameBackAs(const ReadBack& readBack, const QuizRecord& expected) {
  return readBack.records == 1 && readBack.diagnostics == 0 && readBack.record == expected;
}
