// Moodle's GIFT format, its multiple-choice part, both ways:
//   ::Title:: Question text {=right ~wrong#feedback ~%50%half right ~wrong}
// Questions are separated by blank lines; "//" lines are comments.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/quiz_txt/quiz_txt.h"
#include "formats/shared/quiz_record.h"
#include "formats/shared/source_text.h"

// What reading GIFT reuses from one question to the next (gift_reader.cpp).
struct GiftReading;
struct GiftReadingFree {
  void operator()(GiftReading* reading) const;
};

// A reading to reuse, for a writer that reads back each record it writes.
std::unique_ptr<GiftReading, GiftReadingFree> newGiftReading();

// Reads GIFT text, handing `sink` each record and message as it comes. A
// multiple-choice question with exactly four answers and at least one right one
// becomes a record; every other question (true/false, short answer, numerical,
// matching, essay, other answer counts) is reported with its line and skipped. An
// empty answer that would not be right ("~" before "}", or before the "=" of a
// right one) is dropped before the answers are counted, with a warning, as Moodle
// drops it. A multiple-choice question with text after its answers (a missing-word
// question) gets "_____" in its text where the answers stood, with a warning.
// Titles, feedback, comments and $CATEGORY lines are dropped; texts over several
// lines are joined with single spaces. A text marked [html] (at its start, in
// lower case; an answer without a marker of its own takes its question's) is read,
// its escapes undone, as a browser shows it (html_text.h); the other markers are
// dropped and their texts kept as written. With `reading` given, what it holds is
// reused rather than made again.
void readGiftInto(std::string_view bytes, const RecordSink& sink, GiftReading* reading = nullptr);

// GIFT's writer at work: where it writes, the count written, and what it reuses
// from one record to the next.
struct GiftWriter {
  TextSink out;
  std::int64_t written = 0;
  QuizRecord expected{};
  std::string text{};
  std::unique_ptr<GiftReading, GiftReadingFree> reading = newGiftReading();
  ReadBack back{};
};

// Writes `record` as GIFT: the text, then "{", one answer a line ("=" right, "~"
// wrong), then "}", after a blank line when a question came before, with GIFT's
// special characters escaped. A record that would not read back the same, and go
// on to quiz.txt the same (a carriage return GIFT trims to the end of a text), is
// reported and left out; changes GIFT forces (blanks at a text's ends) are warned
// about.
void writeRecord(GiftWriter& writer, const QuizRecord& record);
