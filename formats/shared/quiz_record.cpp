#include "formats/shared/quiz_record.h"

#include <utility>

namespace {

void addRecord(void* context, QuizRecord& record) {
  static_cast<Conversion*>(context)->records.push_back(std::move(record));
}

void addDiagnostic(void* context, Diagnostic& diagnostic) {
  static_cast<Conversion*>(context)->diagnostics.push_back(std::move(diagnostic));
}

void addText(void* context, std::string_view text) {
  static_cast<Rendered*>(context)->text += text;
}

void addWriterDiagnostic(void* context, Diagnostic& diagnostic) {
  static_cast<Rendered*>(context)->diagnostics.push_back(std::move(diagnostic));
}

void countRecord(void* context, QuizRecord& record) {
  auto& back = *static_cast<ReadBack*>(context);
  ++back.records;
  back.same = record == *back.expected;
}

void countDiagnostic(void* context, Diagnostic&) {
  ++static_cast<ReadBack*>(context)->diagnostics;
}

}  // namespace

RecordSink collectInto(Conversion& conversion) {
  return {&conversion, addRecord, addDiagnostic};
}

TextSink collectInto(Rendered& rendered) {
  return {&rendered, addText, addWriterDiagnostic};
}

RecordSink readBackInto(ReadBack& readBack, const QuizRecord& expected) {
  readBack = ReadBack{&expected};
  return {&readBack, countRecord, countDiagnostic};
}

bool cameBack(const ReadBack& readBack) {
  return readBack.records == 1 && readBack.diagnostics == 0 && readBack.same;
}
