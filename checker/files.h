// The checker's own reading and writing of whole quiz files, for --fix and for
// telling a file's format: the bytes read through the reading loop the game reads
// with, and a mended file written in place, with the original kept beside it, or
// elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads `name` ("-": standard input), as the game would open and read it, into
// `bytes`: at most its first `limit` bytes, or all of it, past a 0x1A byte too.
// False, with the reason in `why`, when it cannot be read. Throws std::bad_alloc
// when it does not fit in memory.
bool loadQuizBytes(const std::string& name, std::string& bytes, std::uint64_t limit,
                   std::string& why);

// Whether `name` and `other` are one file: the same name, another name of it, or a
// symbolic link to it. False when either is not there.
bool sameFile(const std::string& name, const std::string& other);

// Puts `mended` in the place of the file `name`, once its `original` bytes are kept
// as a backup at the first free backup name (`backup`: its number). A symbolic
// link stays a link, its target mended; the file keeps its mode and its other
// names. A read-only file is left alone. On failure, `failure` is the whole message
// to show, and the file is as it was.
bool mendInPlace(const std::string& name, std::string_view original, std::string_view mended,
                 int& backup, std::string& failure);

// Writes `text` to `output` ("-": standard output, as bytes), once what a file
// there held is kept as a backup at its first free backup name (`backup`: its
// number, -1 when there was no file to keep). On failure, `failure` is the whole
// message to show, and the file is as it was, with no backup of it.
bool writeMended(const std::string& output, std::string_view text, int& backup,
                 std::string& failure);
