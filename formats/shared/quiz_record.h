// What every converter step passes on: questions on their way between formats,
// and the diagnostics an author needs to find what did not come through as it was.
// A reader takes a whole input's bytes and hands on its records and diagnostics in
// the order it meets them; a writer takes records and hands on its text and
// diagnostics.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/diagnostic.h"

// One multiple-choice question, whatever format it came from.
struct QuizRecord {
  std::string text;
  std::array<std::string, 4> options;  // A to D
  std::vector<int> answers;            // zero-based indices of the right options, in order
  std::int64_t line = 0;               // where the question starts in its input
  // Records are equal when they say the same; where they came from does not count.
  bool operator==(const QuizRecord& other) const {
    return text == other.text && options == other.options && answers == other.answers;
  }
};

// Where a reader hands what it reads, the moment it has it, in the order of its input.
// Any member may be left empty.
struct RecordSink {
  void* context = nullptr;
  // A record read whole; the receiver may take its strings.
  void (*record)(void* context, QuizRecord& record) = nullptr;
  // Each error stands for one question (or stray piece of one) left out.
  void (*diagnostic)(void* context, Diagnostic& diagnostic) = nullptr;
};

inline void sendRecord(const RecordSink& sink, QuizRecord& record) {
  if (sink.record != nullptr) sink.record(sink.context, record);
}

// Hands `sink` a diagnostic made elsewhere (of any severity); the receiver may take it.
inline void sendDiagnostic(const RecordSink& sink, Diagnostic& diagnostic) {
  if (sink.diagnostic != nullptr) sink.diagnostic(sink.context, diagnostic);
}

inline void sendDiagnostic(const RecordSink& sink, std::int64_t line, bool error,
                           std::string message) {
  Diagnostic diagnostic{line, error ? Severity::Error : Severity::Warning, std::move(message)};
  sendDiagnostic(sink, diagnostic);
}

// Where a writer sends what it makes of each record, as it makes it.
struct TextSink {
  void* context = nullptr;
  // The next piece of the document; pieces come only for records written.
  void (*text)(void* context, std::string_view text) = nullptr;
  // About the record being written: its diagnostics carry the record's input line.
  void (*diagnostic)(void* context, Diagnostic& diagnostic) = nullptr;
};

inline void sendText(const TextSink& sink, std::string_view text) {
  if (sink.text != nullptr) sink.text(sink.context, text);
}

inline void sendDiagnostic(const TextSink& sink, std::int64_t line, bool error,
                           std::string message) {
  Diagnostic diagnostic{line, error ? Severity::Error : Severity::Warning, std::move(message)};
  if (sink.diagnostic != nullptr) sink.diagnostic(sink.context, diagnostic);
}

// What a reader got from its whole input. Each error stands for one question (or
// stray piece of one) left out.
struct Conversion {
  std::vector<QuizRecord> records;
  std::vector<Diagnostic> diagnostics;
};

// A sink that adds all a reader hands it to `conversion`.
RecordSink collectInto(Conversion& conversion);

// What a writer made of a list of records; its diagnostics carry the records' input lines.
struct Rendered {
  std::string text;
  std::vector<Diagnostic> diagnostics;
  std::int64_t written = 0;
};

// A sink that adds all a writer sends it to `rendered` (but for the count written).
TextSink collectInto(Rendered& rendered);

// Writes each of `records` with a fresh Writer (a format's writer state, made from
// its TextSink) into one Rendered, and ends it with finishWriting where the format
// has more to say after its last record.
template <typename Writer>
Rendered writeAll(const std::vector<QuizRecord>& records) {
  Rendered out;
  Writer writer{collectInto(out)};
  for (const QuizRecord& record : records) writeRecord(writer, record);
  if constexpr (requires { finishWriting(writer); }) finishWriting(writer);
  out.written = writer.written;
  return out;
}

// What a writer's reader made of one record written: how many records and
// diagnostics, and whether the last record was the one expected. Writers check
// their promise with it.
struct ReadBack {
  const QuizRecord* expected = nullptr;
  int records = 0;
  int diagnostics = 0;
  bool same = false;
};

// A sink that counts what a reader hands it into `readBack`, which it empties
// first, comparing each record with `expected`.
RecordSink readBackInto(ReadBack& readBack, const QuizRecord& expected);

// True when exactly one record came back, the one expected, and not a word was said.
bool cameBack(const ReadBack& readBack);
