// The bytes of an Aiken or GIFT file as numbered lines, and the small text
// helpers the readers and writers share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"

struct SourceLine {
  std::string_view text;  // without its line end
  std::int64_t number;    // from 1
};

struct SourceText {
  std::vector<SourceLine> lines;  // views into the bytes given, which must outlive them
  std::vector<ConvertDiagnostic> diagnostics;
};

// Splits `bytes` into lines. A line ends at LF; a CR right before the LF (or
// before the end of the text) belongs to the line end. A UTF-8 byte-order mark at
// the start is dropped, and a 0x1A byte ends the text, with a warning when
// anything but blanks and line ends stands after it.
SourceText splitSource(std::string_view bytes);

// The option letter for a zero-based index: 0 is A.
char letterOf(int index);

// Letters of `indices` joined as "A, C".
std::string letterList(const std::vector<int>& indices);

// The common end of an error that skips a question: "; the question starting at
// line N is skipped".
std::string skippedAt(std::int64_t line);

// How a message names part `part` of a record: 0 the question text, 1 to 4 options
// A to D.
std::string partName(int part);

// Adds `name` to the list `names` ("the question text, option B").
void listName(std::string& names, const std::string& name);

// The distinct values of `answers` in ascending order.
std::vector<int> sortedDistinct(std::vector<int> answers);
