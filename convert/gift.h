// Moodle's GIFT format, its multiple-choice part, both ways:
//   ::Title:: Question text {=right ~wrong#feedback ~%50%half right ~wrong}
// Questions are separated by blank lines; "//" lines are comments.
#pragma once

#include <string_view>
#include <vector>

#include "convert/conversion.h"

// Reads GIFT text. A multiple-choice question with exactly four answers and at
// least one right one becomes a record; every other question (true/false, short
// answer, numerical, matching, essay, other answer counts) is reported with its
// line and skipped. An empty answer that would not be right ("~" before "}", or
// before the "=" of a right one) is dropped before the answers are counted, with
// a warning, as Moodle drops it. A multiple-choice question with text after its
// answers (a missing-word question) gets "_____" in its text where the answers
// stood, with a warning. Titles, feedback, comments and $CATEGORY lines are
// dropped; texts over several lines are joined with single spaces.
Conversion readGift(std::string_view bytes);

// Writes records as GIFT: the text, then "{", one answer a line ("=" right, "~"
// wrong), then "}", with a blank line between questions and GIFT's special
// characters escaped. A record that would not read back the same, and go on to
// quiz.txt the same (a carriage return GIFT trims to the end of a text), is
// reported and left out; changes GIFT forces (blanks at a text's ends) are warned
// about.
Rendered writeGift(const std::vector<QuizRecord>& records);
