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

NewFileResult writeNewFile(const std::filesystem::path& path, std::string_view bytes,
                           std::string& why) {
  // CREATE_NEW: the check and the creation are one step, so nothing is ever overwritten.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
      return NewFileResult::AlreadyThere;
    }
    why = reasonFor(error);
    return NewFileResult::Failed;
  }
  DWORD error = 0;
  while (!bytes.empty() && error == 0) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD{1} << 30));
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      error = GetLastError();
    } else if (written == 0) {
      error = ERROR_WRITE_FAULT;
    }
    bytes.remove_prefix(written);
  }
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  if (error == 0) return NewFileResult::Written;
  why = reasonFor(error);
  DeleteFileW(path.c_str());
  return NewFileResult::Failed;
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
