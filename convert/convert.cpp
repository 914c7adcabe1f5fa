#include "convert/convert.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

#include "convert/aiken.h"
#include "convert/gift.h"
#include "convert/moodle_xml.h"
#include "convert/quiz_txt.h"
#include "convert/record_relay.h"
#include "text/text.h"

namespace {

using Reader = void (*)(std::string_view bytes, const RecordSink& sink);

void readAikenAlone(std::string_view bytes, const RecordSink& sink) {
  readAikenInto(bytes, sink);
}

void readGiftAlone(std::string_view bytes, const RecordSink& sink) {
  readGiftInto(bytes, sink);
}

void readMoodleXmlAlone(std::string_view bytes, const RecordSink& sink) {
  readMoodleXmlInto(bytes, sink);
}

Reader readerOf(QuizFormat format) {
  switch (format) {
    case QuizFormat::Aiken:
      return readAikenAlone;
    case QuizFormat::Gift:
      return readGiftAlone;
    case QuizFormat::MoodleXml:
      return readMoodleXmlAlone;
  }
  return readAikenAlone;
}

// A diagnostic waiting for its turn: in line order, and on one line reading's
// before writing's, each in the order said.
struct Waiting {
  std::int64_t line;
  bool fromWriter;
  std::uint64_t order;
  ConvertDiagnostic diagnostic;
};

// For a heap whose top is the diagnostic due first.
bool dueLater(const Waiting& a, const Waiting& b) {
  if (a.line != b.line) return a.line > b.line;
  if (a.fromWriter != b.fromWriter) return a.fromWriter;
  return a.order > b.order;
}

// Records on their way from a reader through a writer. The diagnostics of both wait
// until the reader has said that nothing about an earlier line can follow, so that
// they go out in line order while the records flow.
template <typename Writer>
struct Pipeline {
  const ConvertOutput& output;
  Writer writer{};
  std::vector<Waiting> waiting{};  // a heap
  std::uint64_t said = 0;
  std::int64_t settled = 0;  // the reader's last word: nothing more before this line
  ConvertTally tally{};
};

// Whether `Writer` has more to say once its last record is written.
template <typename Writer>
constexpr bool kFinishes =
    std::is_same_v<Writer, MoodleXmlWriter> || std::is_same_v<Writer, QuizTxtWriter>;

// The line before which the writer has said all it will: quiz.txt's writer looks
// for a question a record late.
template <typename Writer>
std::int64_t writerSettled(const Writer& writer) {
  if constexpr (std::is_same_v<Writer, QuizTxtWriter>) return allSaidBefore(writer);
  return std::numeric_limits<std::int64_t>::max();
}

template <typename Writer>
void hold(Pipeline<Writer>& p, ConvertDiagnostic& diagnostic, bool fromWriter) {
  ++p.tally.diagnostics;
  p.tally.errors += diagnostic.error ? 1 : 0;
  p.waiting.push_back({diagnostic.line, fromWriter, p.said++, std::move(diagnostic)});
  std::push_heap(p.waiting.begin(), p.waiting.end(), dueLater);
}

// Sends the diagnostics about lines before `line` on.
template <typename Writer>
void release(Pipeline<Writer>& p, std::int64_t line) {
  line = std::min(line, writerSettled(p.writer));
  while (!p.waiting.empty() && p.waiting.front().line < line) {
    std::pop_heap(p.waiting.begin(), p.waiting.end(), dueLater);
    if (p.output.diagnostic != nullptr) {
      p.output.diagnostic(p.output.context, p.waiting.back().diagnostic);
    }
    p.waiting.pop_back();
  }
}

template <typename Writer>
void onRecord(void* context, QuizRecord& record) {
  Pipeline<Writer>& p = *static_cast<Pipeline<Writer>*>(context);
  writeRecord(p.writer, record);
  // What waited on the writer's word alone can go.
  if constexpr (std::is_same_v<Writer, QuizTxtWriter>) release(p, p.settled);
}

template <typename Writer>
void onReaderDiagnostic(void* context, ConvertDiagnostic& diagnostic) {
  hold(*static_cast<Pipeline<Writer>*>(context), diagnostic, false);
}

template <typename Writer>
void onSettled(void* context, std::int64_t line) {
  Pipeline<Writer>& p = *static_cast<Pipeline<Writer>*>(context);
  p.settled = line;
  release(p, line);
}

template <typename Writer>
void onComing(void* context, std::string_view question) {
  if constexpr (std::is_same_v<Writer, QuizTxtWriter>) {
    writeComing(static_cast<Pipeline<Writer>*>(context)->writer, question);
  }
}

template <typename Writer>
void onWriterDiagnostic(void* context, ConvertDiagnostic& diagnostic) {
  hold(*static_cast<Pipeline<Writer>*>(context), diagnostic, true);
}

template <typename Writer>
void onText(void* context, std::string_view text) {
  const ConvertOutput& output = static_cast<Pipeline<Writer>*>(context)->output;
  if (output.text != nullptr) output.text(output.context, text);
}

// Reads with `read`, which hands each record to the sink it is given, and writes
// each with a Writer as it comes.
template <typename Writer, typename Read>
ConvertTally runReading(Read&& read, const ConvertOutput& output) {
  Pipeline<Writer> p{output};
  p.writer.out = {&p, onText<Writer>, onWriterDiagnostic<Writer>};
  read(RecordSink{&p, onRecord<Writer>, onReaderDiagnostic<Writer>, onSettled<Writer>,
                  onComing<Writer>});
  if constexpr (kFinishes<Writer>) finishWriting(p.writer);
  release(p, std::numeric_limits<std::int64_t>::max());
  p.tally.written = p.writer.written;
  return p.tally;
}

// Reads `bytes` with `read` and writes each record with a Writer as it comes.
template <typename Writer>
ConvertTally run(Reader read, std::string_view bytes, const ConvertOutput& output) {
  return runReading<Writer>([&](const RecordSink& sink) { read(bytes, sink); }, output);
}

// Reads `input` a piece at a time into `buffer`, as convertToQuizTxt from GIFT or
// Aiken: `pieceEnd` says where the bytes can be cut, and `readPiece(bytes, place)`
// reads the bytes before the cut, returning their last line's number. The room is
// reused piece after piece, and grows (twice at a time) only for a piece that
// cannot be cut, or for the rest of an input that holds a 0x1A byte. False when
// the input cannot be read.
template <typename ReadPiece>
bool readPieces(QuizStorage& buffer, const InputSource& input,
                std::size_t (*pieceEnd)(std::string_view bytes), ReadPiece&& readPiece) {
  TextPlace place;
  std::size_t looked = 0;  // the first bytes of the buffer, which hold no 0x1A byte
  for (;;) {
    if (buffer.size > 0 && buffer.size == buffer.capacity &&
        !growQuizStorage(buffer, buffer.capacity * 2)) {
      throw std::bad_alloc();
    }
    const Filled filled = fill(buffer, input);
    if (filled == Filled::Failed) return false;
    const std::string_view bytes = bytesOf(buffer);
    if (filled == Filled::End) {
      readPiece(bytes, place);
      return true;
    }
    // A 0x1A byte ends the text, and what stands after it decides a warning said
    // before any question: all the rest is read first.
    if (looked == std::string_view::npos || bytes.find(kEndOfText, looked) != bytes.npos) {
      looked = std::string_view::npos;
      continue;
    }
    const std::size_t end = pieceEnd(bytes);
    looked = bytes.size();
    if (end == 0) continue;
    place = {readPiece(bytes.substr(0, end), place) + 1, false};
    buffer.size = bytes.size() - end;
    std::memmove(buffer.block.get(), bytes.data() + end, buffer.size);
    looked = buffer.size;
  }
}

bool readGiftPieces(QuizStorage& buffer, const InputSource& input, const RecordSink& sink) {
  const std::unique_ptr<GiftReading, GiftReadingFree> reading = newGiftReading();
  return readPieces(buffer, input, giftPieceEnd, [&](std::string_view bytes, TextPlace place) {
    return readGiftInto(bytes, sink, reading.get(), place);
  });
}

bool readAikenPieces(QuizStorage& buffer, const InputSource& input, const RecordSink& sink) {
  AikenReading reading;
  return readPieces(buffer, input, aikenPieceEnd, [&](std::string_view bytes, TextPlace place) {
    return readAikenInto(bytes, sink, &reading, place);
  });
}

// A read for runReading: `readInPieces` from `input` into `buffer` on a thread of
// its own beside the writer (readAlongside), `readFailed` set when the input could
// not be read to its end.
auto readingAlongside(bool (*readInPieces)(QuizStorage&, const InputSource&, const RecordSink&),
                      QuizStorage& buffer, const InputSource& input, bool& readFailed) {
  readFailed = false;
  return [=, &buffer, &input, &readFailed](const RecordSink& sink) {
    readAlongside(
        [&](const RecordSink& relay) { readFailed = !readInPieces(buffer, input, relay); }, sink);
  };
}

template <typename Writer>
Rendered writeAll(const std::vector<QuizRecord>& records) {
  Rendered out;
  Writer writer{collectInto(out)};
  for (const QuizRecord& record : records) writeRecord(writer, record);
  if constexpr (kFinishes<Writer>) finishWriting(writer);
  out.written = writer.written;
  return out;
}

void addText(void* context, std::string_view text) {
  static_cast<ConvertResult*>(context)->text += text;
}

void addDiagnostic(void* context, const ConvertDiagnostic& diagnostic) {
  static_cast<ConvertResult*>(context)->diagnostics.push_back(diagnostic);
}

// A whole conversion held: `convert` with an output that keeps it all.
template <typename Convert>
ConvertResult held(Convert&& convert) {
  ConvertResult result;
  const ConvertTally tally = convert(ConvertOutput{&result, addText, addDiagnostic});
  result.written = tally.written;
  result.errors = tally.errors;
  return result;
}

// Whether caret notation would show any byte of `text` otherwise. Such bytes are
// rare in a message, so eight are looked at at once, and one at a time only in an
// eight that may hold one: a byte below 0x20 (a tab among them) or 0x7F.
bool holdsControlBytes(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    // 0x7F is the one byte below 1 once each byte is XORed with it.
    if ((bytesBelowBits(word, 0x20) | bytesBelowBits(word ^ 0x7F7F7F7F7F7F7F7FULL, 1)) != 0 &&
        std::any_of(text.begin() + i, text.begin() + i + 8, isShownInCaretNotation)) {
      return true;
    }
  }
  return std::any_of(text.begin() + i, text.end(), isShownInCaretNotation);
}

// What `convert` (a conversion read a piece at a time) comes to, held, on `bytes`
// read at most `most` at a time into `room` bytes of room (0: as fill gives).
template <typename Convert>
ConvertResult heldInPieces(std::string_view bytes, std::size_t room, std::size_t most,
                           Convert&& convert) {
  struct Pieces {
    std::string_view left;
    std::size_t most;
  } pieces{bytes, most};
  const auto read = [](void* context, char* into, std::size_t space) -> std::int64_t {
    Pieces& p = *static_cast<Pieces*>(context);
    const std::size_t size = std::min({space, p.most, p.left.size()});
    std::memcpy(into, p.left.data(), size);
    p.left.remove_prefix(size);
    return static_cast<std::int64_t>(size);
  };
  QuizStorage buffer;
  if (room > 0 && !growQuizStorage(buffer, room)) throw std::bad_alloc();
  bool readFailed = false;
  return held([&](const ConvertOutput& output) {
    return convert(buffer, InputSource{&pieces, read}, output, readFailed);
  });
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
  Conversion conversion;
  readerOf(format)(bytes, collectInto(conversion));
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
  }
  return {};
}

ConvertTally convertToQuizTxt(QuizFormat from, std::string_view bytes,
                              const ConvertOutput& output) {
  return run<QuizTxtWriter>(readerOf(from), bytes, output);
}

bool readableInPieces(QuizFormat from) {
  return from != QuizFormat::MoodleXml;
}

ConvertTally convertToQuizTxt(QuizFormat from, QuizStorage& buffer, const InputSource& input,
                              const ConvertOutput& output, bool& readFailed) {
  return runReading<QuizTxtWriter>(
      readingAlongside(from == QuizFormat::Aiken ? readAikenPieces : readGiftPieces, buffer, input,
                       readFailed),
      output);
}

ConvertTally convertFromQuizTxt(QuizFormat to, QuizStorage& buffer, const InputSource& input,
                                const ConvertOutput& output, bool& readFailed) {
  const auto read = readingAlongside(readQuizTxtPieces, buffer, input, readFailed);
  switch (to) {
    case QuizFormat::Aiken:
      return runReading<AikenWriter>(read, output);
    case QuizFormat::Gift:
      return runReading<GiftWriter>(read, output);
    case QuizFormat::MoodleXml:
      return runReading<MoodleXmlWriter>(read, output);
  }
  return {};
}

ConvertTally convertFromQuizTxt(QuizFormat to, std::string_view bytes,
                                const ConvertOutput& output) {
  switch (to) {
    case QuizFormat::Aiken:
      return run<AikenWriter>(readQuizTxtInto, bytes, output);
    case QuizFormat::Gift:
      return run<GiftWriter>(readQuizTxtInto, bytes, output);
    case QuizFormat::MoodleXml:
      return run<MoodleXmlWriter>(readQuizTxtInto, bytes, output);
  }
  return {};
}

ConvertResult convertToQuizTxt(QuizFormat from, std::string_view bytes) {
  return held([&](const ConvertOutput& output) { return convertToQuizTxt(from, bytes, output); });
}

ConvertResult convertToQuizTxt(QuizFormat from, std::string_view bytes, std::size_t room,
                               std::size_t most) {
  return heldInPieces(bytes, room, most,
                      [from](QuizStorage& buffer, const InputSource& input,
                             const ConvertOutput& output, bool& readFailed) {
                        return convertToQuizTxt(from, buffer, input, output, readFailed);
                      });
}

ConvertResult convertFromQuizTxt(QuizFormat to, std::string_view bytes, std::size_t room,
                                 std::size_t most) {
  return heldInPieces(
      bytes, room, most,
      [to](QuizStorage& buffer, const InputSource& input, const ConvertOutput& output,
           bool& readFailed) { return convertFromQuizTxt(to, buffer, input, output, readFailed); });
}

ConvertResult convertFromQuizTxt(QuizFormat to, std::string_view bytes) {
  return held([&](const ConvertOutput& output) { return convertFromQuizTxt(to, bytes, output); });
}

void addDiagnosticLine(std::string& report, const std::string& inputName,
                       const ConvertDiagnostic& d) {
  // Thousands of messages may go out: each is written straight onto the report.
  char number[24];
  const auto digits =
      static_cast<std::size_t>(std::to_chars(number, number + sizeof number, d.line).ptr - number);
  const bool plain = !holdsControlBytes(d.message);
  (report += inputName) += ':';
  if (d.line > 0) report.append(number, digits) += ':';
  report += d.error ? " error: " : " warning: ";
  if (plain) {
    report += d.message;
  } else {
    forEachCaretPiece(d.message, [&report](std::string_view piece) { report += piece; });
  }
  report += '\n';
}

std::string reportEnd(const std::string& inputName, const ConvertTally& tally) {
  std::string end;
  if (tally.diagnostics > 0) {
    const std::int64_t warnings = tally.diagnostics - tally.errors;
    end += inputName + ": " + plural(tally.written, "question") + " converted; " +
           plural(tally.errors, "error") + ", " + plural(warnings, "warning") + "\n";
  }
  if (tally.written == 0) {
    end += inputName + ": error: no question to convert; nothing is written\n";
  }
  return end;
}

std::string diagnosticReport(const std::string& inputName, const ConvertResult& result) {
  std::string report;
  for (const ConvertDiagnostic& d : result.diagnostics) addDiagnosticLine(report, inputName, d);
  const auto said = static_cast<std::int64_t>(result.diagnostics.size());
  return report + reportEnd(inputName, {result.written, result.errors, said});
}

int conversionStatus(const ConvertTally& tally) {
  return tally.errors > 0 || tally.written == 0 ? 1 : 0;
}

int conversionStatus(const ConvertResult& result) {
  return conversionStatus(ConvertTally{result.written, result.errors, 0});
}
