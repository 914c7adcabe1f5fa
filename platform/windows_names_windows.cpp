/*
 * Converts names between UTF-8 and UTF-16 by asking the system for the length first and then
 * filling a string of that size, and sorts Windows error codes into three C runtime messages.
 */
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/windows_names.h"

std::wstring wideOf(std::string_view text) {
  if (text.empty()) return {};
  // The length is passed explicitly because a view need not end in a zero; the cap keeps the cast
  // from going negative, where -1 would mean zero-terminated.
  const int size = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(count, 0)), L'\0');
  if (count > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), count);
  return wide;
}

std::string utf8Of(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(wide.size(), INT_MAX));
  // Counts bytes: 問 is one UTF-16 unit and gives 3. With CP_UTF8 the last two arguments must be
  // null, or the call fails.
  const int count =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(count, 0)), '\0');
  if (count > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), count, nullptr, nullptr);
  }
  return text;
}

std::string usualReasonFor(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return std::strerror(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::strerror(ENOSPC);
    default:
      // Empty leaves the wording to the caller: reasonFor in program_io_windows.cpp then shows the
      // error's number.
      return {};
  }
}
