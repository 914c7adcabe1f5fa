#include "checker/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <system_error>

#include "checker/report.h"
#include "platform/backups.h"
#include "platform/program_io.h"
#include "question_bank/quiz_file.h"
#include "text/text.h"

namespace {

// The room asked for at a time when the file's size is not known beforehand.
constexpr std::size_t kPiece = std::size_t{1} << 20;

std::string cannot(const std::string& what, const std::string& name, const std::string& why) {
  return std::string(kName) + ": cannot " + what + " '" + caretNotation(name) + "': " + why + "\n";
}

// Why the original of `name` could not be kept: at backup `backup`, or -1 before one
// was named.
std::string cannotKeep(const std::string& name, int backup, const std::string& why) {
  return backup < 0 ? cannot("keep the original of", name, why)
                    : cannot("keep the original as", name + backupEnding(backup), why);
}

// Room for the file's next bytes, never past the limit (`context`): all of a file
// of known size at once, else twice what there was.
bool makeRoomUpTo(void* context, QuizStorage& text, const QuizFile& file) {
  const std::uint64_t limit = *static_cast<const std::uint64_t*>(context);
  if (text.size >= limit) return false;
  if (text.size < text.capacity) return true;
  std::uint64_t wanted = std::max<std::uint64_t>(kPiece, std::uint64_t{text.capacity} * 2);
  // A file that grew since it was opened is read on at twice the room.
  if (file.sizeKnown && file.size >= text.size) wanted = file.size + 1;
  wanted = std::min<std::uint64_t>({wanted, limit, SIZE_MAX / 2});
  return wanted > text.capacity && growQuizStorage(text, static_cast<std::size_t>(wanted));
}

// The bytes after a 0x1A byte are read too: they stay in a mended file.
bool readOn(void*, std::int64_t, std::string_view) {
  return true;
}

}  // namespace

bool loadQuizBytes(const std::string& name, std::string& bytes, std::uint64_t limit,
                   std::string& why) {
  QuizFile file;
  if (name == "-") {
    if (!openStandardInput(file, why)) return false;
  } else if (!openQuizFile(name, file)) {
    why = openFailureReason(name);
    return false;
  }
  // No question is made: the parser only follows the lines, as for the game.
  QuizParser parser =
      newQuizParser(std::pmr::get_default_resource(), {.afterEnd = readOn, .keepQuestions = false});
  QuizStorage text;
  const ReadEnd end =
      readQuizText(file, text, parser, {.context = &limit, .makeRoom = makeRoomUpTo});
  closeQuizFile(file);
  if (end == ReadEnd::ReadError) {
    why = "it could not be read to its end";
    return false;
  }
  if (end == ReadEnd::NoMemory && text.size < limit) throw std::bad_alloc();
  bytes.assign(
      bytesOf(text).substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(text.size, limit))));
  return true;
}

bool sameFile(const std::string& name, const std::string& other) {
  std::error_code error;
  return std::filesystem::equivalent(pathOfName(name), pathOfName(other), error) && !error;
}

bool mendInPlace(const std::string& name, std::string_view original, std::string_view mended,
                 int& backup, std::string& failure) {
  const std::filesystem::path path = pathOfName(name);
  // A file its owner made read-only is one they mean to keep as it is, as an
  // editor would not write it without asking.
  if (isReadOnlyFile(path)) {
    failure = std::string(kName) + ": cannot mend '" + caretNotation(name) +
              "': it is read-only; nothing is changed\n";
    return false;
  }
  // So is a folder: the backup goes beside the name given, the mended file where
  // the file itself is.
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(path, error);
  if (isReadOnlyFolder(path.parent_path()) || (!error && isReadOnlyFolder(real.parent_path()))) {
    failure = std::string(kName) + ": cannot mend '" + caretNotation(name) +
              "': its folder is read-only; nothing is changed\n";
    return false;
  }
  std::string why;
  // The backup first: in a folder where none can be made, the file is not touched.
  if (!keepBackup(name, original, backup, why)) {
    failure = cannotKeep(name, backup, why);
    return false;
  }
  PendingFile file;
  if (openReplacement(path, file, why) && writePending(file, mended, why) &&
      replaceTarget(file, why)) {
    return true;
  }
  discardPending(file);
  removeBackup(name, backup);
  failure = cannot("write", name, why);
  return false;
}

bool writeMended(const std::string& output, std::string_view text, int& backup,
                 std::string& failure) {
  std::string why;
  backup = -1;
  if (output != "-") {
    if (!keepBackupOfFile(output, backup, why)) {
      failure = cannotKeep(output, backup, why);
      return false;
    }
    if (replaceFile(pathOfName(output), text, why)) return true;
    removeBackup(output, backup);
    backup = -1;
    failure = cannot("write", output, why);
    return false;
  }
  errno = 0;
  makeStandardStreamsBinary();
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size())).flush();
  if (std::cout) return true;
  failure = std::string(kName) + ": cannot write 'standard output': " +
            (errno != 0 ? std::strerror(errno) : "write error") + "\n";
  return false;
}
