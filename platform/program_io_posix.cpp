// The command line and files on POSIX systems: names are bytes, passed on as given.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/program_io.h"

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::filesystem::path pathOfName(const std::string& name) {
  return name;
}

std::string nameOfPath(const std::filesystem::path& path) {
  return path.native();
}

void makeStandardStreamsBinary() {}

NewFileResult writeNewFile(const std::filesystem::path& path, std::string_view bytes,
                           std::string& why) {
  // O_EXCL: the check and the creation are one step, so nothing is ever overwritten.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return NewFileResult::AlreadyThere;
    why = std::strerror(errno);
    return NewFileResult::Failed;
  }
  while (!bytes.empty()) {
    const ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  const int writeError = bytes.empty() ? 0 : (errno != 0 ? errno : EIO);
  const int closeError = close(fd) != 0 ? errno : 0;
  if (writeError == 0 && closeError == 0) return NewFileResult::Written;
  why = std::strerror(writeError != 0 ? writeError : closeError);
  unlink(path.c_str());
  return NewFileResult::Failed;
}

bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& why) {
  // Through a symbolic link, the file it points at is the one replaced.
  std::filesystem::path target = path;
  if (const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
      real != nullptr) {
    target = real.get();
  }
  struct stat old {};
  const bool existed = stat(target.c_str(), &old) == 0;
  for (int attempt = 1; attempt <= 100; ++attempt) {
    std::filesystem::path fresh = target;
    fresh += ".new" + (attempt > 1 ? std::to_string(attempt) : std::string());
    const NewFileResult written = writeNewFile(fresh, bytes, why);
    if (written == NewFileResult::AlreadyThere) continue;
    if (written == NewFileResult::Failed) return false;
    if ((existed && chmod(fresh.c_str(), old.st_mode & 07777) != 0) ||
        rename(fresh.c_str(), target.c_str()) != 0) {
      why = std::strerror(errno);
      unlink(fresh.c_str());
      return false;
    }
    return true;
  }
  why = "no free name for a new file beside it";
  return false;
}
