// Where the converter's text goes, as it comes: standard output, the file -o names
// (written beside it and put in its place once whole, so that it stays as it was
// when the conversion fails), or a new file beside the input under the first free
// name. Nothing is opened before the first text, so a conversion that converts
// nothing writes nothing anywhere.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/program_io.h"

struct Destination {
  enum class Kind { StandardOutput, File, BesideInput };
  Kind kind = Kind::StandardOutput;
  std::filesystem::path path{};  // File: the file named; BesideInput: the input
  std::string waiting{};         // text not written yet
  PendingFile file{};
  bool started = false;
  bool failed = false;  // nothing more is written; `why` says why
  std::string why{};
  bool brokenPipe = false;           // standard output's reader went away
  bool pipeDeferred = false;         // deferBrokenPipe held back the end that brings
  std::string writtenAs{};           // BesideInput: the name the file got, or failed to get
  std::string ending = ".quiz.txt";  // BesideInput: what follows NAME in the file's name
};

// Standard output as the destination.
Destination standardOutput();

// The file at `path`, or a new file beside the input at `path` (`besideInput`),
// named NAME.quiz.txt, or NAME plus `ending`.
Destination fileAt(const std::filesystem::path& path, bool besideInput,
                   std::string ending = ".quiz.txt");

// The name a file beside the input at `path` would take now, as fileAt's: NAME
// plus `ending`, else NAME (2) plus `ending`, and so on; empty when all are taken.
std::filesystem::path freeNameBeside(const std::filesystem::path& path, std::string_view ending);

// Adds `text` to what goes out; once a failure has stopped the writing, drops it.
void send(Destination& destination, std::string_view text);

// Writes what waits and puts the file in its place. False, once the writing failed
// (`why`, and for a file beside the input `writtenAs`; a broken standard output
// first ends the program as it would have without deferBrokenPipe).
bool finish(Destination& destination);

// Removes what was written of a file: the target stays as it was.
void abandon(Destination& destination);
