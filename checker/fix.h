// Mending a quiz file's text (--fix): the mends the checker finds, each where a
// line has one reading, put into the bytes; the text is then checked again, since
// a mend can bring to light another (the answer line of a record pasted to the one
// above), until none is left. Every byte no mend is for stays as it was: line
// ends, a byte order mark, blank lines, the encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct AppliedMend {
  std::int64_t line;  // in the mended text
  std::string message;
};

struct MendedText {
  std::string text;
  std::vector<AppliedMend> mends;  // in line order
};

// `bytes` with every mend put in. Every question that loaded before still loads
// from the mended text (a round of mends that would lose one is not kept), and
// mending it again changes nothing.
MendedText mendQuizText(std::string_view bytes);
