// The game's own quiz.txt, both ways. Reading goes through the game's parser, so
// the converter takes exactly the questions the game would play; writing holds
// each record to what that parser reads as it stands, so what it writes loads
// without a message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/shared/quiz_record.h"
#include "question_bank/question_texts.h"

// Hands `sink` the questions the game would load from `bytes`, and every record it
// would drop as an error with its line, as the game's parser meets them.
void readQuizTxtInto(std::string_view bytes, const RecordSink& sink);

// readQuizTxtInto, all at once.
Conversion readQuizTxt(std::string_view bytes);

// quiz.txt's writer at work: where it writes, the count written, the question texts
// written so far, and what it reuses from one record to the next.
struct QuizTxtWriter {
  TextSink out;
  std::int64_t written = 0;
  QuestionTexts seen{};
  QuizRecord record{};
  std::string text{};  // the record's lines
};

// Writes `record` as quiz.txt: seven lines, a blank line between it and the one
// before. A record that would not load back exactly as it is (a blank text, a line
// break or a 0x1A byte in a text) is reported and left out; a CR at the end of a
// text is dropped with a warning, and a question text seen before is warned about.
void writeRecord(QuizTxtWriter& writer, const QuizRecord& record);

// writeRecord for each of `records`.
Rendered writeQuizTxt(const std::vector<QuizRecord>& records);

// True when `record`, written as quiz.txt, loads in the game as exactly itself
// with not a single message: the end every other format's writer must reach.
bool comesThroughQuizTxt(const QuizRecord& record);

// comesThroughQuizTxt for a record whose texts its caller has seen hold no LF and
// no 0x1A byte: the rest of the check.
bool comesThroughQuizTxtWithNoLineEnd(const QuizRecord& record);
