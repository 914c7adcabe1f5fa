// The game's own quiz.txt, both ways. Reading goes through the game's parser, so
// the converter takes exactly the questions the game would play; writing checks
// each record with that parser, so what it writes loads without a message.
#pragma once

#include <string_view>
#include <vector>

#include "convert/conversion.h"

// The questions the game would load from `bytes`, and every record it would drop
// as an error with its line.
Conversion readQuizTxt(std::string_view bytes);

// Writes records as quiz.txt: seven lines each, a blank line between them. A
// record that would not load back exactly as it is (a blank text, a line break or
// a 0x1A byte in a text) is reported and left out; a CR at the end of a text is
// dropped with a warning, and a question text seen before is warned about.
Rendered writeQuizTxt(const std::vector<QuizRecord>& records);

// True when `record`, written as quiz.txt, loads in the game as exactly itself
// with not a single message: the end every other format's writer must reach.
bool comesThroughQuizTxt(const QuizRecord& record);
