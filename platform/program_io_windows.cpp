// The command line and files on Windows: arguments come as UTF-16 from the system
// and files open through the wide calls, so a name outside the ANSI code page
// (Prüfung.txt on a Japanese system, 問題.txt on a western one) still works.

// windows.h first: the other system headers build on its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/program_io.h"
#include "platform/windows_names.h"

namespace {

// The system's words for an error without a usual equivalent.
std::string reasonFor(DWORD error) {
  const std::string usual = usualReasonFor(error);
  return usual.empty() ? "Windows error " + std::to_string(error) : usual;
}

}  // namespace

std::vector<std::string> commandLineArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8Of(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::filesystem::path pathOfName(const std::string& name) {
  return wideOf(name);
}

std::string nameOfPath(const std::filesystem::path& path) {
  return utf8Of(path.native());
}

void makeStandardStreamsBinary() {
  // A console keeps the runtime's text handling: there Ctrl-Z and Enter end what
  // is typed, and the console draws lines either way.
  for (FILE* stream : {stdin, stdout}) {
    DWORD mode = 0;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (GetConsoleMode(handle, &mode)) continue;
    if (stream == stdout) std::fflush(stdout);
    _setmode(_fileno(stream), _O_BINARY);
  }
}

namespace {

HANDLE handleOf(const PendingFile& file) {
  return reinterpret_cast<HANDLE>(file.handle);
}

// Makes a new file of the program's own in the folder of `path`.
bool makeTemporary(const std::filesystem::path& path, PendingFile& file, std::string& why) {
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0;
       attempt < 100 && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS); ++attempt) {
    const std::filesystem::path name =
        path.parent_path() / (L"~examora-convert-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(attempt) + L".tmp");
    // CREATE_NEW: a name no other file has.
    const HANDLE created = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      file.handle = reinterpret_cast<std::intptr_t>(created);
      file.temporary = name;
      return true;
    }
    error = GetLastError();
  }
  why = reasonFor(error);
  return false;
}

// Closes the file, if it is open; false, with `why`, when the system reports that
// what was written did not all arrive.
bool closePending(PendingFile& file, std::string& why) {
  if (file.handle == -1) return true;
  const HANDLE handle = handleOf(file);
  file.handle = -1;
  if (CloseHandle(handle)) return true;
  why = reasonFor(GetLastError());
  return false;
}

// Makes the file `path` for writing, into `made`; Written when it was made,
// AlreadyThere when something has that name. CREATE_NEW: the check and the
// creation are one step, so nothing is ever overwritten.
NewFileResult createNew(const std::filesystem::path& path, HANDLE& made, std::string& why) {
  made = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
  if (made != INVALID_HANDLE_VALUE) return NewFileResult::Written;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
    return NewFileResult::AlreadyThere;
  }
  why = reasonFor(error);
  return NewFileResult::Failed;
}

}  // namespace

bool openReplacement(const std::filesystem::path& target, PendingFile& file, std::string& why) {
  file = PendingFile{-1, target, {}};
  // The file must be one this program may write, as it would be in place.
  const HANDLE existing =
      CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return makeTemporary(target, file, why);
    why = reasonFor(error);  // a folder by that name too: access is denied
    return false;
  }
  // A device (NUL, CON, a printer) is written in place, and so is a file in a
  // folder where no new file may be made.
  if (GetFileType(existing) == FILE_TYPE_DISK && makeTemporary(target, file, why)) {
    CloseHandle(existing);
    return true;
  }
  why.clear();
  file.handle = reinterpret_cast<std::intptr_t>(existing);
  SetEndOfFile(existing);
  return true;
}

bool openBeside(const std::filesystem::path& path, PendingFile& file, std::string& why) {
  file = PendingFile{-1, path, {}};
  return makeTemporary(path, file, why);
}

bool writePending(PendingFile& file, std::string_view bytes, std::string& why) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD{1} << 30));
    if (!WriteFile(handleOf(file), bytes.data(), chunk, &written, nullptr) || written == 0) {
      const DWORD error = GetLastError();
      why = reasonFor(error != 0 ? error : ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool replaceTarget(PendingFile& file, std::string& why) {
  if (!closePending(file, why)) {
    discardPending(file);
    return false;
  }
  if (file.temporary.empty() ||
      MoveFileExW(file.temporary.c_str(), file.target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    file.temporary.clear();
    return true;
  }
  why = reasonFor(GetLastError());
  discardPending(file);
  return false;
}

NewFileResult placeAsNewFile(PendingFile& file, const std::filesystem::path& path,
                             std::string& why) {
  // The file made there is then replaced by the one written.
  HANDLE made = INVALID_HANDLE_VALUE;
  const NewFileResult created = createNew(path, made, why);
  if (created == NewFileResult::Failed) discardPending(file);
  if (created != NewFileResult::Written) return created;
  CloseHandle(made);
  bool placed = closePending(file, why);
  if (placed && !MoveFileExW(file.temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    why = reasonFor(GetLastError());
    placed = false;
  }
  if (placed) {
    file.temporary.clear();
    return NewFileResult::Written;
  }
  DeleteFileW(path.c_str());
  discardPending(file);
  return NewFileResult::Failed;
}

void discardPending(PendingFile& file) {
  std::string ignored;
  closePending(file, ignored);
  if (!file.temporary.empty()) DeleteFileW(file.temporary.c_str());
  file.temporary.clear();
}

// Windows has no signal for a broken pipe: a write to one fails, and says so.
bool deferBrokenPipe() {
  return false;
}

void endOnBrokenPipe(bool) {}

NewFileResult writeNewFile(const std::filesystem::path& path, std::string_view bytes,
                           std::string& why) {
  HANDLE made = INVALID_HANDLE_VALUE;
  const NewFileResult created = createNew(path, made, why);
  if (created != NewFileResult::Written) return created;
  // Made here, so it is the pending file's own to remove when writing fails.
  PendingFile file{reinterpret_cast<std::intptr_t>(made), path, path};
  if (writePending(file, bytes, why) && closePending(file, why)) return NewFileResult::Written;
  discardPending(file);
  return NewFileResult::Failed;
}

// A new file in a folder takes the folder's permissions, as the original did.
NewFileResult writeNewCopy(const std::filesystem::path& path, std::string_view bytes,
                           const std::filesystem::path&, std::string& why) {
  return writeNewFile(path, bytes, why);
}

bool isReadOnlyFile(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool isReadOnlyFolder(const std::filesystem::path&) {
  return false;
}

bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& why) {
  for (int attempt = 1; attempt <= 100; ++attempt) {
    std::filesystem::path fresh = path;
    fresh += L".new" + (attempt > 1 ? std::to_wstring(attempt) : std::wstring());
    const NewFileResult written = writeNewFile(fresh, bytes, why);
    if (written == NewFileResult::AlreadyThere) continue;
    if (written == NewFileResult::Failed) return false;
    if (!MoveFileExW(fresh.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      why = reasonFor(GetLastError());
      DeleteFileW(fresh.c_str());
      return false;
    }
    return true;
  }
  why = "no free name for a new file beside it";
  return false;
}
