// The checker's own reading and writing of whole quiz files, for --fix and for
// telling a file's format: the bytes read as the game opens the file, and a mended
// file written in place, with the original kept beside it, or elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads `name` ("-": standard input), as the game would open it, into `bytes`: at
// most `limit` bytes of it. False, with the reason in `why`, when it cannot be read.
bool readQuizBytes(const std::string& name, std::string& bytes, std::uint64_t limit,
                   std::string& why);

// The name the original of `name` is kept under: NAME.bak.
std::string backupName(const std::string& name);

enum class BackupResult { Made, KeptFromBefore, Failed };

// Keeps `original` as NAME.bak, unless a NAME.bak is there already, which is never
// written over: it holds what the file was before its first mend. Then writes
// `mended` in the place of the file. On failure, `failure` is the whole message to
// show, and the file is as it was.
BackupResult mendInPlace(const std::string& name, std::string_view original,
                         std::string_view mended, std::string& failure);

// Writes `text` to `output` ("-": standard output, as bytes). On failure,
// `failure` is the whole message to show.
bool writeMended(const std::string& output, std::string_view text, std::string& failure);
