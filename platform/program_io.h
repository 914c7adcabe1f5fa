// What the checker and the converter need from the system besides the console:
// their command line and the files it names, in UTF-8 on every platform, so that
// any file name works (on Windows whatever the ANSI code page), and standard streams
// that carry bytes as they are. Each platform's side lives in program_io_posix.cpp
// or program_io_windows.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The program's arguments, without its own name: on Windows read as UTF-16 from
// the system and given as UTF-8; on POSIX argv's bytes as they are.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// The file named by `name`, an argument as commandLineArguments gives it.
std::filesystem::path pathOfName(const std::string& name);

// `path` as a name to show or to give back to pathOfName: UTF-8 on Windows.
std::string nameOfPath(const std::filesystem::path& path);

// Makes standard input and output binary where they are redirected: on Windows no
// CR added before LF, none dropped and no end at Ctrl-Z. POSIX streams are binary
// already.
void makeStandardStreamsBinary();

// A file written bit by bit that takes its target's place only once whole: it is
// made beside the target (in the same folder, under a name of its own) and then
// put where the target is, so a failure on the way leaves the target as it was. A
// file with other names (hard links) gets the new bytes copied into it at the end,
// so that it stays one file under all its names. A target that is no file of its
// own (a terminal, a pipe, a device) is written in place, as is one in a folder
// where no new file may be made.
struct PendingFile {
  std::intptr_t handle = -1;  // the system's handle of the file being written; -1: none
  std::filesystem::path target{};
  std::filesystem::path temporary{};  // empty: written in place
  bool copyBack = false;              // the target is copied into rather than replaced
};

// Opens a file to take `target`'s place. False, with `why` in the system's words,
// where writing `target` would fail: a folder that is not there, a file that may
// not be written, a folder by that name.
bool openReplacement(const std::filesystem::path& target, PendingFile& file, std::string& why);

// Opens a new file in the folder of `path`, to be put at a free name there by
// placeAsNewFile. False, with `why`, when no file can be made there.
bool openBeside(const std::filesystem::path& path, PendingFile& file, std::string& why);

// Writes `bytes` at the end of `file`. False, with `why`, when they cannot be.
bool writePending(PendingFile& file, std::string_view bytes, std::string& why);

// Closes `file` and puts it in its target's place. False, with `why`, when it
// cannot be: then nothing of it is left, and the target is as it was.
bool replaceTarget(PendingFile& file, std::string& why);

enum class NewFileResult { Written, AlreadyThere, Failed };

// Closes `file` and puts it at `path`, unless something by that name exists
// already: that is left as it was, and `file` stays to be put elsewhere. On
// failure `why` says why, and nothing of `file` is left.
NewFileResult placeAsNewFile(PendingFile& file, const std::filesystem::path& path,
                             std::string& why);

// Closes `file` and removes it, where it is a new file: nothing of it is left.
void discardPending(PendingFile& file);

// Standard output to a pipe whose reader has gone: while a program writes its
// output bit by bit, such a write fails with a reason instead of ending the program,
// so that it can finish its report first. True when that was not so before.
bool deferBrokenPipe();

// Ends the program as a write to a broken pipe would have ended it, where
// deferBrokenPipe deferred that (`deferred`); else returns.
void endOnBrokenPipe(bool deferred);

// Creates `path` and writes `bytes` into it, unless something by that name exists
// already: that is left as it was. On failure `why` says why in the system's words,
// and no partly written file is left behind.
NewFileResult writeNewFile(const std::filesystem::path& path, std::string_view bytes,
                           std::string& why);

// writeNewFile for a copy of the file `like`: the new file has its permissions
// (on POSIX its mode) from the start, so that a copy of a file only its owner may
// read is never open to others, not even for a moment.
NewFileResult writeNewCopy(const std::filesystem::path& path, std::string_view bytes,
                           const std::filesystem::path& like, std::string& why);

// Whether the file at `path` (through a symbolic link, the file it points at) is
// one its owner has made read-only: on POSIX, no write permission for its owner;
// on Windows, the read-only attribute. False when there is no such file.
bool isReadOnlyFile(const std::filesystem::path& path);

// Whether the folder at `folder` is one its owner has made read-only: on POSIX, no
// write permission for its owner (root included, who could write there anyway).
// Always false on Windows, where a folder's read-only attribute only marks it as
// customised.
bool isReadOnlyFolder(const std::filesystem::path& folder);

// Puts `bytes` in the place of the file at `path`, or makes it: they are written to
// a new file beside it, which then takes its name, so that the file holds all of
// its old bytes or all of the new ones, never a part. The file keeps its
// permissions on POSIX, and a symbolic link keeps pointing at it. False, with the
// system's reason in `why` and the file as it was, when it cannot be done.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& why);
