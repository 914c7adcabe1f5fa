// A file that is no quiz.txt at all but a question bank in a format the converter
// brings in (Aiken, GIFT, Moodle XML): the checker names the format and the command
// that converts it, in place of an error for every record.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// How much of a file's start tells its format.
inline constexpr std::size_t kFormatSniffBytes = 64 * 1024;

// The name of the format ("Aiken", "GIFT", "Moodle XML") that a file beginning with
// `start` is written in, when the converter takes it for one and would bring at
// least one question in from it. Whether the game loads nothing from the file, the
// other half of the verdict, is for the caller to know.
std::optional<std::string> otherFormatOf(std::string_view start);

// `file` as a command line takes it: quoted when it holds more than plain name bytes.
std::string commandWord(const std::string& file);

// The note for a file named `file` (as the user gave it) written in `format`.
std::string otherFormatNote(const std::string& format, const std::string& file);
