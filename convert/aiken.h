// Moodle's Aiken format, both ways: a question line, choices "A. text" (or
// "A) text"), then "ANSWER: X" naming the one right letter.
#pragma once

#include <string_view>
#include <vector>

#include "convert/conversion.h"

// Reads Aiken text. Each question with exactly four choices A to D in order and a
// good ANSWER line becomes a record; any other question is reported with its line
// and skipped, and reading goes on with the next. Question lines and choice texts
// keep their blanks, apart from those right after "A." that Aiken reads as the gap.
Conversion readAiken(std::string_view bytes);

// Writes records as Aiken, one question after another with a blank line between.
// A record with several right letters, or one that would not read back the same
// and go on to quiz.txt the same (a text ending in a carriage return), is reported
// and left out; changes Aiken forces on a text are warned about.
Rendered writeAiken(const std::vector<QuizRecord>& records);
