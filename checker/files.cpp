#include "checker/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

#include "checker/report.h"
#include "platform/program_io.h"
#include "question_bank/quiz_file.h"
#include "text/text.h"

namespace {

std::string cannot(const std::string& what, const std::string& name, const std::string& why) {
  return std::string(kName) + ": cannot " + what + " '" + caretNotation(name) + "': " + why + "\n";
}

}  // namespace

bool readQuizBytes(const std::string& name, std::string& bytes, std::uint64_t limit,
                   std::string& why) {
  QuizFile file;
  if (name == "-") {
    if (!openStandardInput(file, why)) return false;
  } else if (!openQuizFile(name, file)) {
    why = openFailureReason(name);
    return false;
  }
  const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(256 * 1024, limit));
  const std::unique_ptr<char[]> buffer(new char[piece]);
  bool failed = false;
  while (bytes.size() < limit) {
    const std::uint64_t wanted = std::min<std::uint64_t>(piece, limit - bytes.size());
    const std::int64_t got = readQuizFile(file, buffer.get(), static_cast<std::size_t>(wanted));
    failed = got < 0;
    if (got <= 0) break;
    bytes.append(buffer.get(), static_cast<std::size_t>(got));
  }
  closeQuizFile(file);
  if (failed) why = "it could not be read to its end";
  return !failed;
}

std::string backupName(const std::string& name) {
  return name + ".bak";
}

BackupResult mendInPlace(const std::string& name, std::string_view original,
                         std::string_view mended, std::string& failure) {
  std::string why;
  const NewFileResult kept = writeNewFile(pathOfName(backupName(name)), original, why);
  if (kept == NewFileResult::Failed) {
    failure = cannot("keep the original as", backupName(name), why);
    return BackupResult::Failed;
  }
  if (!replaceFile(pathOfName(name), mended, why)) {
    failure = cannot("write", name, why);
    return BackupResult::Failed;
  }
  return kept == NewFileResult::Written ? BackupResult::Made : BackupResult::KeptFromBefore;
}

bool writeMended(const std::string& output, std::string_view text, std::string& failure) {
  std::string why;
  if (output != "-") {
    if (replaceFile(pathOfName(output), text, why)) return true;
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
