// The converter's promises, checked on any bytes: shared by its fuzz targets and
// by the tests that replay their seed corpora and the inputs they once failed on.
#pragma once

#include <string>
#include <string_view>

#include "convert/conversion_result.h"

// Empty when every promise of reading `bytes` as `from` (Aiken, GIFT, Moodle XML
// or CSV) holds, else what broke:
// - the report is empty exactly when there is nothing to say;
// - the quiz.txt written loads in the game's parser without a single message, and
//   as many questions as the conversion reports;
// - that quiz.txt written back out as `from` and read in again gives the same
//   quiz.txt, byte for byte, but for the records the writer reports skipped.
std::string checkReadPromises(QuizFormat from, std::string_view bytes);

// Empty when every promise of writing the quiz.txt `bytes` holds, else what broke:
// - each record the game's parser reads, written as GIFT, as Aiken, as Moodle XML
//   and as CSV and read back to quiz.txt, loads in the game as itself (but for the changes
//   the writer warns of: blanks and carriage returns at the ends, white space HTML
//   collapses, repeated letters), or is reported skipped with one error.
std::string checkWritePromises(std::string_view bytes);
