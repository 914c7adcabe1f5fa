// Telling Aiken, GIFT and Moodle XML apart by what a file holds, for a file
// dropped on the converter, which gives no --from.
#pragma once

#include <optional>
#include <string_view>

#include "convert/convert.h"

// The format `bytes` are written in: Moodle XML when they are XML whose root element
// is <quiz> (UTF-8, or UTF-16 with a byte order mark); else GIFT when they hold an
// answer block in braces, Aiken when a line begins with "ANSWER:"; when they hold
// both, the one of the two that converts more questions (Aiken on a tie). None when
// they are none of these.
std::optional<QuizFormat> detectFormat(std::string_view bytes);
