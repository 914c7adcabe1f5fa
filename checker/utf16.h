// A quiz.txt saved as UTF-16 with its byte order mark (Notepad's "Unicode"), which
// the game reads byte by byte: the checker names it in one error at line 1, in
// place of an error for every record, and --fix writes it as UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checker/check.h"
#include "text/encoding.h"

// The one error for a UTF-16 file named `file` (as the user gave it) with `mark`,
// from which the game loads `loaded` questions; `fixable`: --fix can write it as
// UTF-8, and the error says how.
Diagnostic utf16Error(ByteOrderMark mark, std::int64_t loaded, const std::string& file,
                      bool fixable);

// The check of a UTF-16 file from which the game loads `loaded` questions, for its
// summary and exit status: its one error, every record taken as dropped.
FileCheck utf16Check(std::int64_t loaded);

// The message of the mend that writes a UTF-16 file with `mark` as UTF-8.
std::string utf16MendMessage(ByteOrderMark mark);

// UTF-16 `bytes` that begin with their byte order mark, as UTF-8 beginning with a
// UTF-8 byte order mark. Nothing when they are not whole UTF-16: an odd byte at the
// end, or half a surrogate pair.
std::optional<std::string> utf8OfUtf16(std::string_view bytes);
