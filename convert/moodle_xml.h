// Moodle XML, Moodle's own export of a question bank, its multiple-choice part,
// both ways:
//   <quiz><question type="multichoice"><questiontext format="html"><text>...</text>
//   </questiontext><answer fraction="100"><text>...</text></answer>...</question></quiz>
#pragma once

#include <string_view>
#include <vector>

#include "convert/conversion.h"

// Reads Moodle XML. A multiple-choice question with exactly four answers that are
// not empty and at least one whose fraction is above 0 becomes a record (options
// in file order, right those above 0); empty answers are dropped, with a warning,
// as Moodle drops them. Every other question is reported at its <question> line
// and skipped; categories are passed over. Texts are taken as their format says:
// HTML as a browser shows it, the other formats with their white space joined,
// each on one line. Where the XML is not well-formed, the questions before that
// point come through and the rest is reported unread.
Conversion readMoodleXml(std::string_view bytes);

// Writes records as UTF-8 Moodle XML that Moodle imports as it is: one
// multiple-choice question each, its texts in HTML that shows them as the game
// does, every right answer worth full marks, the options unshuffled and lettered
// A to D. A record that would not read back the same and go on to quiz.txt the
// same (a text that is not UTF-8, or holds a character XML cannot carry) is
// reported and left out; changes HTML forces (white space at the ends, runs of it
// inside) are warned about.
Rendered writeMoodleXml(const std::vector<QuizRecord>& records);
