#include "convert/destination.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>

namespace {

// What is written at once: large enough that a write's own cost does not count.
constexpr std::size_t kWriteSize = std::size_t{1} << 20;

// A bound on the names tried beside the input, so that a folder filled with copies
// (or a name that cannot be made) ends in a message rather than a search without end.
constexpr int kAttempts = 1000;

// NAME.quiz.txt (NAME and `ending`) beside `input`, or NAME (N).quiz.txt for the
// Nth try.
std::filesystem::path besideInput(const std::filesystem::path& input, std::string_view ending,
                                  int attempt) {
  std::filesystem::path name = input.stem();
  if (attempt > 1) name += " (" + std::to_string(attempt) + ")";
  name += std::string(ending);
  return input.parent_path() / name;
}

// Why no name beside the input could be had.
std::string everyNameTaken(std::string_view ending) {
  return "every name up to NAME (1000)" + std::string(ending) + " is taken";
}

void fail(Destination& d, std::string why) {
  d.failed = true;
  d.why = std::move(why);
  d.waiting.clear();
  if (d.kind != Destination::Kind::StandardOutput) abandon(d);
}

bool start(Destination& d) {
  d.started = true;
  if (d.kind == Destination::Kind::StandardOutput) return true;
  std::string why;
  const bool opened = d.kind == Destination::Kind::File
                          ? openReplacement(d.path, d.file, why)
                          : openBeside(besideInput(d.path, d.ending, 1), d.file, why);
  if (!opened) fail(d, why);
  return opened;
}

void writeWaiting(Destination& d) {
  if (d.failed || (!d.started && !start(d))) return;
  std::string why;
  if (d.kind != Destination::Kind::StandardOutput) {
    if (!writePending(d.file, d.waiting, why)) fail(d, why);
    d.waiting.clear();
    return;
  }
  errno = 0;
  std::cout.write(d.waiting.data(), static_cast<std::streamsize>(d.waiting.size())).flush();
  d.waiting.clear();
  if (!std::cout) {
    d.brokenPipe = errno == EPIPE;
    fail(d, errno != 0 ? std::strerror(errno) : "write error");
  }
}

// Puts the file written beside the input at the first free name there.
bool placeBesideInput(Destination& d) {
  std::string why = everyNameTaken(d.ending);
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    const std::filesystem::path name = besideInput(d.path, d.ending, attempt);
    d.writtenAs = nameOfPath(name);
    const NewFileResult result = placeAsNewFile(d.file, name, why);
    if (result == NewFileResult::Written) return true;
    if (result == NewFileResult::Failed) {
      fail(d, why);
      return false;
    }
  }
  d.writtenAs.clear();
  fail(d, why);
  return false;
}

}  // namespace

Destination standardOutput() {
  Destination d;
  d.pipeDeferred = deferBrokenPipe();
  return d;
}

Destination fileAt(const std::filesystem::path& path, bool besideInput, std::string ending) {
  Destination d;
  d.kind = besideInput ? Destination::Kind::BesideInput : Destination::Kind::File;
  d.path = path;
  d.ending = std::move(ending);
  return d;
}

std::filesystem::path freeNameBeside(const std::filesystem::path& path, std::string_view ending) {
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    const std::filesystem::path name = besideInput(path, ending, attempt);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(name, error))) return name;
  }
  return {};
}

void send(Destination& destination, std::string_view text) {
  if (destination.failed) return;
  destination.waiting += text;
  if (destination.waiting.size() >= kWriteSize) writeWaiting(destination);
}

bool finish(Destination& d) {
  if (!d.waiting.empty() || !d.started) writeWaiting(d);
  if (!d.failed) {
    std::string why;
    if (d.kind == Destination::Kind::File && !replaceTarget(d.file, why)) fail(d, why);
    if (d.kind == Destination::Kind::BesideInput) placeBesideInput(d);
  }
  if (d.failed && d.kind == Destination::Kind::BesideInput && d.writtenAs.empty()) {
    // Named as the file would have been: the first name free beside the input.
    const std::filesystem::path free = freeNameBeside(d.path, d.ending);
    if (!free.empty()) d.writtenAs = nameOfPath(free);
    if (free.empty()) d.why = everyNameTaken(d.ending);
  }
  if (d.brokenPipe) endOnBrokenPipe(d.pipeDeferred);
  return !d.failed;
}

void abandon(Destination& destination) {
  discardPending(destination.file);
}
