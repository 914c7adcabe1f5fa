// The command line and files on POSIX systems: names are bytes, passed on as given.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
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

namespace {

int descriptorOf(const PendingFile& file) {
  return static_cast<int>(file.handle);
}

std::string reasonFor(int error) {
  return std::strerror(error);
}

// The mode a new file gets: what the process's umask leaves of 0666, as for any
// file a program creates.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Makes a new file of the program's own, with `mode`, in the folder of `path`.
bool makeTemporary(const std::filesystem::path& path, mode_t mode, PendingFile& file,
                   std::string& why) {
  std::string name = (path.parent_path() / ".examora-convert-XXXXXX").native();
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    why = reasonFor(errno);
    return false;
  }
  fchmod(fd, mode);
  file.handle = fd;
  file.temporary = name;
  return true;
}

// Opens `path` to be written in place, as any program would write it.
bool openInPlace(const std::filesystem::path& path, PendingFile& file, std::string& why) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = reasonFor(errno);
    return false;
  }
  file.handle = fd;
  return true;
}

// Closes the file, if it is open; false, with `why`, when the system reports that
// what was written did not all arrive.
bool closePending(PendingFile& file, std::string& why) {
  if (file.handle < 0) return true;
  const int fd = descriptorOf(file);
  file.handle = -1;
  if (close(fd) == 0) return true;
  why = reasonFor(errno);
  return false;
}

// The file a name stands for: a symbolic link's target is the file written, also
// one that is not there yet.
std::filesystem::path followed(std::filesystem::path path) {
  std::error_code error;
  // As many links as the system follows itself before it gives up on a loop.
  for (int link = 0; link < 40 && std::filesystem::is_symlink(path, error); ++link) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) break;
    path = path.parent_path() / target;
  }
  return path;
}

// Copies what `from` holds, from its start, into the file at `path`, emptied first.
bool copyInto(int from, const std::filesystem::path& path, std::string& why) {
  const int into = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  bool copied = into >= 0 && lseek(from, 0, SEEK_SET) == 0;
  char buffer[1 << 16];
  for (ssize_t got = 0; copied && (got = read(from, buffer, sizeof buffer)) != 0;) {
    PendingFile out{into};
    copied =
        got > 0 && writePending(out, std::string_view(buffer, static_cast<std::size_t>(got)), why);
  }
  if (!copied && why.empty()) why = reasonFor(errno);
  if (into >= 0 && close(into) != 0 && copied) {
    why = reasonFor(errno);
    copied = false;
  }
  return copied;
}

// Makes the file `path` for writing, into `fd`; Written when it was made,
// AlreadyThere when something has that name. O_EXCL: the check and the creation
// are one step, so nothing is ever overwritten.
NewFileResult createNew(const std::filesystem::path& path, int& fd, std::string& why,
                        mode_t mode = 0666) {
  fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd >= 0) return NewFileResult::Written;
  if (errno == EEXIST) return NewFileResult::AlreadyThere;
  why = reasonFor(errno);
  return NewFileResult::Failed;
}

}  // namespace

bool openReplacement(const std::filesystem::path& target, PendingFile& file, std::string& why) {
  file = PendingFile{-1, followed(target), {}};
  struct stat existing {};
  if (stat(file.target.c_str(), &existing) != 0) {
    return makeTemporary(file.target, newFileMode(), file, why);
  }
  if (S_ISDIR(existing.st_mode)) {
    why = reasonFor(EISDIR);
    return false;
  }
  if (!S_ISREG(existing.st_mode)) return openInPlace(file.target, file, why);
  // The file must be one this program may write, as it would be in place.
  const int fd = open(file.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = reasonFor(errno);
    return false;
  }
  if (!makeTemporary(file.target, existing.st_mode & 07777, file, why)) {
    // A folder where no new file may be made: the file is written in place.
    why.clear();
    file.handle = fd;
    if (ftruncate(fd, 0) == 0) return true;
    why = reasonFor(errno);
    closePending(file, why);
    return false;
  }
  close(fd);
  file.copyBack = existing.st_nlink > 1;
  // The new file belongs to whom the old one did, where the system lets it, with
  // its mode (set again: a change of owner may clear some of it).
  if (fchown(descriptorOf(file), existing.st_uid, existing.st_gid) == 0) {
    fchmod(descriptorOf(file), existing.st_mode & 07777);
  }
  return true;
}

bool openBeside(const std::filesystem::path& path, PendingFile& file, std::string& why) {
  file = PendingFile{-1, path, {}};
  return makeTemporary(path, newFileMode(), file, why);
}

bool writePending(PendingFile& file, std::string_view bytes, std::string& why) {
  while (!bytes.empty()) {
    const ssize_t done = write(descriptorOf(file), bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      why = reasonFor(done < 0 ? errno : EIO);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

bool replaceTarget(PendingFile& file, std::string& why) {
  if (file.copyBack && !copyInto(descriptorOf(file), file.target, why)) {
    discardPending(file);
    return false;
  }
  if (!closePending(file, why)) {
    discardPending(file);
    return false;
  }
  if (file.copyBack) {
    discardPending(file);
    return true;
  }
  if (file.temporary.empty() || rename(file.temporary.c_str(), file.target.c_str()) == 0) {
    file.temporary.clear();
    return true;
  }
  why = reasonFor(errno);
  discardPending(file);
  return false;
}

NewFileResult placeAsNewFile(PendingFile& file, const std::filesystem::path& path,
                             std::string& why) {
  // The file made there is then replaced by the one written.
  int fd = -1;
  const NewFileResult created = createNew(path, fd, why);
  if (created == NewFileResult::Failed) discardPending(file);
  if (created != NewFileResult::Written) return created;
  close(fd);
  bool placed = closePending(file, why);
  if (placed && rename(file.temporary.c_str(), path.c_str()) != 0) {
    why = reasonFor(errno);
    placed = false;
  }
  if (placed) {
    file.temporary.clear();
    return NewFileResult::Written;
  }
  unlink(path.c_str());
  discardPending(file);
  return NewFileResult::Failed;
}

void discardPending(PendingFile& file) {
  std::string ignored;
  closePending(file, ignored);
  if (!file.temporary.empty()) unlink(file.temporary.c_str());
  file.temporary.clear();
}

bool deferBrokenPipe() {
  struct sigaction action {};
  if (sigaction(SIGPIPE, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) return false;
  signal(SIGPIPE, SIG_IGN);
  return true;
}

void endOnBrokenPipe(bool deferred) {
  if (!deferred) return;
  signal(SIGPIPE, SIG_DFL);
  raise(SIGPIPE);
}

NewFileResult writeNewFile(const std::filesystem::path& path, std::string_view bytes,
                           std::string& why) {
  int fd = -1;
  const NewFileResult created = createNew(path, fd, why);
  if (created != NewFileResult::Written) return created;
  // Made here, so it is the pending file's own to remove when writing fails.
  PendingFile file{fd, path, path};
  if (writePending(file, bytes, why) && closePending(file, why)) return NewFileResult::Written;
  discardPending(file);
  return NewFileResult::Failed;
}

NewFileResult writeNewCopy(const std::filesystem::path& path, std::string_view bytes,
                           const std::filesystem::path& like, std::string& why) {
  struct stat original {};
  if (stat(like.c_str(), &original) != 0) return writeNewFile(path, bytes, why);
  int fd = -1;
  // Open to its owner alone until it has the original's mode.
  const NewFileResult created = createNew(path, fd, why, 0600);
  if (created != NewFileResult::Written) return created;
  PendingFile file{fd, path, path};
  if (writePending(file, bytes, why) && fchmod(fd, original.st_mode & 07777) == 0 &&
      closePending(file, why)) {
    return NewFileResult::Written;
  }
  if (why.empty()) why = reasonFor(errno);
  discardPending(file);
  return NewFileResult::Failed;
}

bool isReadOnlyFile(const std::filesystem::path& path) {
  struct stat found {};
  return stat(path.c_str(), &found) == 0 && (found.st_mode & S_IWUSR) == 0;
}

bool isReadOnlyFolder(const std::filesystem::path& folder) {
  struct stat found {};
  return stat(folder.empty() ? "." : folder.c_str(), &found) == 0 && S_ISDIR(found.st_mode) &&
         (found.st_mode & S_IWUSR) == 0;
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
