// What the checker and the converter need from the system besides the console:
// their command line and the files it names, in UTF-8 on every platform, so that
// any file name works (on Windows whatever the ANSI code page), and standard streams
// that carry bytes as they are. Each platform's side lives in program_io_posix.cpp
// or program_io_windows.cpp.
#pragma once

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

enum class NewFileResult { Written, AlreadyThere, Failed };

// Creates `path` and writes `bytes` into it, unless something by that name exists
// already: that is left as it was. On failure `why` says why in the system's words,
// and no partly written file is left behind.
NewFileResult writeNewFile(const std::filesystem::path& path, std::string_view bytes,
                           std::string& why);

// Puts `bytes` in the place of the file at `path`, or makes it: they are written to
// a new file beside it, which then takes its name, so that the file holds all of
// its old bytes or all of the new ones, never a part. The file keeps its
// permissions on POSIX, and a symbolic link keeps pointing at it. False, with the
// system's reason in `why` and the file as it was, when it cannot be done.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& why);
