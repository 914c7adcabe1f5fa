// Moodle's Aiken format, both ways: a question line, choices "A. text" (or
// "A) text"), then "ANSWER: X" naming the one right letter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/quiz_txt/quiz_txt.h"
#include "formats/shared/quiz_record.h"
#include "formats/shared/source_text.h"

// What reading Aiken reuses from one question to the next: the question being read,
// its choices, the questions held back without any.
struct AikenReading {
  QuizRecord question{};
  std::vector<std::string_view> choices{};
  std::vector<Diagnostic> withoutChoices{};
};

// Reads Aiken text, handing `sink` each record and message as it comes. Each
// question with exactly four choices A to D in order and a good ANSWER line becomes
// a record; any other question is reported with its line and skipped, and reading
// goes on with the next. Question lines and choice texts
// keep their blanks, apart from those right after "A." that Aiken reads as the gap.
// With `reading` given, its memory is reused rather than made again.
void readAikenInto(std::string_view bytes, const RecordSink& sink, AikenReading* reading = nullptr);

// Aiken's writer at work: where it writes, the count written, and what it reuses
// from one record to the next.
struct AikenWriter {
  TextSink out;
  std::int64_t written = 0;
  QuizRecord expected{};
  std::string text{};
  AikenReading reading{};
  ReadBack back{};
};

// Writes `record` as Aiken, after a blank line when one came before. A record with
// several right letters, or one that would not read back the same and go on to
// quiz.txt the same (a text ending in a carriage return), is reported and left
// out; changes Aiken forces on a text are warned about.
void writeRecord(AikenWriter& writer, const QuizRecord& record);
