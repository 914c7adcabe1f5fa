/*
 * Supplies the callbacks that gather what readers and writers hand over, and the loop that fills a
 * buffer from an input. Each sink carries a bare pointer to its target, so the target must outlive
 * the sink and stay where it is. A read-back check runs in order: readBackInto, the reader, then
 * cameBack.
 */
#include "convert/conversion.h"

#include <new>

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
  // Each record overwrites the last verdict, so `same` means something only beside a count of one.
  back.same = record == *back.expected;
}

void countDiagnostic(void* context, ConvertDiagnostic&) {
  ++static_cast<ReadBack*>(context)->diagnostics;
}

}  // namespace

Filled fill(QuizStorage& buffer, const InputSource& input) {
  if (buffer.capacity == 0 && !growQuizStorage(buffer, kInputPiece)) throw std::bad_alloc();
  while (buffer.size < buffer.capacity) {
    const std::int64_t got =
        input.read(input.context, buffer.block.get() + buffer.size, buffer.capacity - buffer.size);
    if (got < 0) return Filled::Failed;
    if (got == 0) return Filled::End;
    buffer.size += static_cast<std::size_t>(got);
  }
  // Full does not rule out the end: 8 bytes read into 8 of room give Full, and End shows only once
  // there is more room. A buffer already full on entry returns here without a read.
  return Filled::Full;
}

RecordSink collectInto(Conversion& conversion) {
  return {&conversion, addRecord, addDiagnostic, nullptr};
}

TextSink collectInto(Rendered& rendered) {
  return {&rendered, addText, addWriterDiagnostic};
}

RecordSink readBackInto(ReadBack& readBack, const QuizRecord& expected) {
  // Keeps only the address of `expected`, which must live until the reader is done.
  readBack = ReadBack{&expected};
  return {&readBack, countRecord, countDiagnostic, nullptr};
}

bool cameBack(const ReadBack& readBack) {
  return readBack.records == 1 && readBack.diagnostics == 0 && readBack.same;
}
