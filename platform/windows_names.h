// Windows only: names between the UTF-8 the programs keep and the UTF-16 the wide
// system calls take, and the C runtime's words for the usual system errors. Used by
// the Windows side of every seam that opens files, so a name and a failure read the
// same whichever program meets them.
#pragma once

#include <string>
#include <string_view>

// `text` (UTF-8) as UTF-16; empty when it is empty or not UTF-8.
std::wstring wideOf(std::string_view text);

// `wide` (UTF-16) as UTF-8.
std::string utf8Of(std::wstring_view wide);

// The C runtime's wording (strerror) for a Windows error that has a usual
// equivalent (a missing file, access denied, a full disk); empty for any other.
std::string usualReasonFor(unsigned long error);
