// The ZIP reader's promises, checked on any bytes: shared by its fuzz target and by
// the tests that replay its seeds and the inputs it once failed on.
#pragma once

#include <string>
#include <string_view>

// Empty when every promise of reading `bytes` as an archive holds, else what broke:
// - listing gives the same twice; a failure has a message and no entries;
// - a listed archive has at most kMaxZipEntries entries, each one's local header and
//   data inside the archive, no two sharing a byte;
// - reading an entry either fails with a message and no bytes, or gives exactly as
//   many bytes as it declares, matching its CRC-32, within the limits; all the
//   entries read come to at most kMaxZipExpansion times the archive's size;
// - the entries read, written again into an archive of their own (stored, and
//   deflated), list and read back as the same names and bytes.
std::string checkZipPromises(std::string_view bytes);
