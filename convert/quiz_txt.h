// The game's own quiz.txt, both ways. Reading goes through the game's parser, so
// the converter takes exactly the questions the game would play; writing holds
// each record to what that parser reads as it stands, so what it writes loads
// without a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "question_bank/question_texts.h"

// Hands `sink` the questions the game would load from `bytes`, and every record it
// would drop as an error with its line, as the game's parser meets them.
void readQuizTxtInto(std::string_view bytes, const RecordSink& sink);

// readQuizTxtInto for an input read a piece at a time into `buffer` (which may hold
// its first bytes already), the room reused from piece to piece: the game's parser
// takes a file in pieces as it comes. What follows a 0x1A byte is read but not
// parsed. False when the input cannot be read to its end.
bool readQuizTxtPieces(QuizStorage& buffer, const InputSource& input, const RecordSink& sink);

// readQuizTxtInto, all at once.
Conversion readQuizTxt(std::string_view bytes);

// quiz.txt's writer at work: where it writes, the count written, the question texts
// written so far, and what it reuses from one record to the next.
struct QuizTxtWriter {
  TextSink out;
  std::int64_t written = 0;
  QuestionTexts seen{};
  // The line of the record written last, until its question is looked for.
  std::optional<std::int64_t> lookDue{};
  QuizRecord record{};
  std::string text{};  // the record's lines
};

// Writes `record` as quiz.txt: seven lines, a blank line between it and the one
// before. A record that would not load back exactly as it is (a blank text, a line
// break or a 0x1A byte in a text) is reported and left out; a CR at the end of a
// text is dropped with a warning, and a question text seen before is warned about,
// a record late (by the next writeRecord or finishWriting), each diagnostic still
// in the order of the records.
void writeRecord(QuizTxtWriter& writer, const QuizRecord& record);

// A record with `question` is to be written a few records on: what looking for its
// question will need is fetched from memory meanwhile. Only a hint.
void writeComing(QuizTxtWriter& writer, std::string_view question);

// Says what is left to say about the last record written.
void finishWriting(QuizTxtWriter& writer);

// The line before which the writer has said all it will about the records so far:
// that of the record last written, until its question is looked for; else none.
std::int64_t allSaidBefore(const QuizTxtWriter& writer);

// writeRecord for each of `records`.
Rendered writeQuizTxt(const std::vector<QuizRecord>& records);

// True when `record`, written as quiz.txt, loads in the game as exactly itself
// with not a single message: the end every other format's writer must reach.
bool comesThroughQuizTxt(const QuizRecord& record);

// comesThroughQuizTxt for a record whose texts its caller has seen hold no LF and
// no 0x1A byte: the rest of the check.
bool comesThroughQuizTxtWithNoLineEnd(const QuizRecord& record);
