// Telling Aiken, GIFT and Moodle XML apart by what a file holds, for a file
// dropped on the converter, which gives no --from.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/shared/quiz_format.h"

// The format `bytes` are written in: Moodle XML when they are XML whose root element
// is <quiz> (UTF-8, or UTF-16 with a byte order mark); else GIFT when they hold an
// answer block in braces, Aiken when a line begins with "ANSWER:"; when they hold
// both, the one of the two that converts more questions (Aiken on a tie). None when
// they are none of these.
std::optional<QuizFormat> detectFormat(std::string_view bytes);

// How many questions converting `bytes` from Aiken or GIFT (`from`) would write:
// that reader and quiz.txt's writer alone, so that telling the format needs no
// other format's reader (the checker tells formats too, and links no XML parser).
std::int64_t convertibleQuestions(QuizFormat from, std::string_view bytes);
