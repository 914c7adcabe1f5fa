#include "platform/backups.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/program_io.h"

namespace {

// Far more backups than anyone keeps of one file; the bound only ends the search
// in a folder that holds every name.
constexpr int kMostBackups = 10000;

// Where backup `number` of `name` goes.
std::filesystem::path backupPath(const std::string& name, int number) {
  return pathOfName(name + backupEnding(number));
}

}  // namespace

std::string backupEnding(int number) {
  if (number == 0) return ".bak";
  std::string ending = std::to_string(number);
  ending.insert(ending.begin(), '.');
  return ending + ".bak";
}

int freeBackupNumber(const std::string& name) {
  for (int number = 0; number < kMostBackups; ++number) {
    std::error_code error;
    // A dangling symbolic link is a name taken too.
    const std::filesystem::file_status found =
        std::filesystem::symlink_status(backupPath(name, number), error);
    if (found.type() == std::filesystem::file_type::not_found) return number;
  }
  return -1;
}

bool keepBackup(const std::string& name, std::string_view original, int& number, std::string& why) {
  const std::filesystem::path file = pathOfName(name);
  for (number = 0; number < kMostBackups; ++number) {
    switch (writeNewCopy(backupPath(name, number), original, file, why)) {
      case NewFileResult::Written:
        return true;
      case NewFileResult::Failed:
        return false;
      case NewFileResult::AlreadyThere:
        break;
    }
  }
  number = -1;
  why = "every backup name is taken";
  return false;
}

bool keepBackupOfFile(const std::string& name, int& number, std::string& why) {
  number = -1;
  const std::filesystem::path file = pathOfName(name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return true;
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  const std::string original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.is_open() || in.bad()) {
    why = errno != 0 ? std::strerror(errno) : "it could not be read";
    return false;
  }
  return keepBackup(name, original, number, why);
}

void removeBackup(const std::string& name, int number) {
  if (number < 0) return;
  std::error_code ignored;
  std::filesystem::remove(backupPath(name, number), ignored);
}
