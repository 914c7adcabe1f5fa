// Opening and reading the quiz file with the Windows API. The bytes come in as
// stored (binary): the shared parser drops the CR of a CR LF pair and stops at
// Ctrl-Z itself, so a file loads the same here as on POSIX systems.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/windows_names.h"
#include "question_bank/quiz_file.h"

namespace {

HANDLE openForReading(const std::string& filename) {
  // Others may keep the file open in an editor, and may even save over it meanwhile.
  return CreateFileW(wideOf(filename).c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// The C runtime's wording for the usual failures, so the checker says the same
// on every platform.
std::string reasonFor(DWORD error) {
  const std::string usual = usualReasonFor(error);
  return usual.empty() ? "cannot be opened (Windows error " + std::to_string(error) + ")" : usual;
}

}  // namespace

bool openQuizFile(const std::string& filename, QuizFile& file) {
  // A directory does not open without FILE_FLAG_BACKUP_SEMANTICS. A device (CON,
  // NUL, COM1, a pipe) does, but it is no disk file: reading it could block or
  // never end.
  const HANDLE handle = openForReading(filename);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  LARGE_INTEGER size{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return false;
  }
  file.handle = reinterpret_cast<std::intptr_t>(handle);
  file.size = static_cast<std::uint64_t>(size.QuadPart);
  return true;
}

bool openStandardInput(QuizFile& file, std::string& why) {
  // A copy of the handle, so that closing the quiz file leaves standard input open.
  // ReadFile below the C runtime gives the bytes as they are, whatever its mode.
  const HANDLE process = GetCurrentProcess();
  HANDLE copy = nullptr;
  if (!DuplicateHandle(process, GetStdHandle(STD_INPUT_HANDLE), process, &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    why = reasonFor(GetLastError());
    return false;
  }
  file.handle = reinterpret_cast<std::intptr_t>(copy);
  file.size = 0;
  file.sizeKnown = false;
  return true;
}

std::int64_t readQuizFile(QuizFile& file, char* buffer, std::size_t capacity) {
  const auto wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, DWORD{1} << 30));
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(file.handle), buffer, wanted, &got, nullptr)) {
    // A pipe whose writer has finished ends this way.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return static_cast<std::int64_t>(got);
}

bool readQuizFileAt(QuizFile& file, std::uint64_t offset, char* buffer, std::size_t size) {
  const auto handle = reinterpret_cast<HANDLE>(file.handle);
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  // A read at an offset moves a synchronous handle's file pointer too: it is put
  // back, so that reading the file through goes on where it was.
  LARGE_INTEGER here{};
  if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &here, FILE_CURRENT)) return false;
  bool read = true;
  while (read && size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
    DWORD got = 0;
    read = ReadFile(handle, buffer, wanted, &got, &at) && got > 0;
    buffer += got;
    size -= got;
    offset += got;
  }
  return SetFilePointerEx(handle, here, nullptr, FILE_BEGIN) && read;
}

void closeQuizFile(QuizFile& file) {
  if (file.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(file.handle));
  file.handle = -1;
}

std::string openFailureReason(const std::string& filename) {
  const DWORD attributes = GetFileAttributesW(wideOf(filename).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return reasonFor(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::strerror(EISDIR);
  const HANDLE handle = openForReading(filename);
  if (handle == INVALID_HANDLE_VALUE) return reasonFor(GetLastError());
  CloseHandle(handle);
  return "not a regular file";
}
