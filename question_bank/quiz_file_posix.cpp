// Opening and reading the quiz file with POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "question_bank/quiz_file.h"

bool openQuizFile(const std::string& filename, QuizFile& file) {
  // O_NONBLOCK keeps a FIFO named quiz.txt from blocking the open; it is refused
  // below with everything else that is not a regular file.
  const int fd = open(filename.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  file.handle = fd;
  file.size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool openStandardInput(QuizFile& file, std::string& why) {
  // A copy of the descriptor, so that closing the quiz file leaves standard input open.
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  file.handle = fd;
  file.size = 0;
  file.sizeKnown = false;
  return true;
}

std::int64_t readQuizFile(QuizFile& file, char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t got = read(static_cast<int>(file.handle), buffer, capacity);
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? -1 : static_cast<std::int64_t>(got);
  }
}

bool readQuizFileAt(QuizFile& file, std::uint64_t offset, char* buffer, std::size_t size) {
  while (size > 0) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    const ssize_t got =
        pread(static_cast<int>(file.handle), buffer, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

void closeQuizFile(QuizFile& file) {
  if (file.handle >= 0) close(static_cast<int>(file.handle));
  file.handle = -1;
}

std::string openFailureReason(const std::string& filename) {
  struct stat info {};
  if (stat(filename.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  const int fd = open(filename.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return "cannot be opened";
}
