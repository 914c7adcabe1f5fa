// The quiz folder on Windows: Documents as the shell knows it, and the programs
// started in the folder through CreateProcess on the console they share.

// windows.h first: the other system headers build on its types.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

#include "launcher/quiz_folder.h"
#include "platform/windows_names.h"

namespace {

// A Windows error in the words a user reads elsewhere in the programs.
std::string reasonFor(DWORD error) {
  std::string reason = usualReasonFor(error);
  return reason.empty() ? "Windows error " + std::to_string(error) : reason;
}

// Whether anything is there by that name; what cannot be looked at counts as there,
// so that it is left alone.
bool exists(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// One argument as the C runtime splits a command line again: quoted when it holds
// a blank or a quote, with the backslashes before a quote doubled.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

std::string documentsFolder() {
  PWSTR path = nullptr;
  std::string folder;
  // KF_FLAG_DONT_VERIFY: the folder is looked up, never made, here.
  if (SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DONT_VERIFY, nullptr, &path) == S_OK) {
    folder = utf8Of(path);
  }
  CoTaskMemFree(path);
  return folder;
}

std::string quizFolderIn(const std::string& documents) {
  const bool endsInSeparator = !documents.empty() && documents.back() == '\\';
  return documents + (endsInSeparator ? "" : "\\") + "Examora Quiz";
}

FolderSetup prepareQuizFolder(const std::string& folder, const std::string& sample) {
  FolderSetup setup;
  const std::wstring wideFolder = wideOf(folder);
  if (!CreateDirectoryW(wideFolder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    setup.failure = "cannot make " + folder + ": " + reasonFor(GetLastError());
    return setup;
  }
  const DWORD attributes = GetFileAttributesW(wideFolder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    setup.failure = "cannot make " + folder + ": a file of that name is in the way";
    return setup;
  }
  setup.ready = true;
  const std::wstring quiz = wideFolder + L"\\quiz.txt";
  if (exists(quiz)) return setup;
  // Never over a file: one that appears meanwhile is kept.
  if (CopyFileW(wideOf(sample).c_str(), quiz.c_str(), TRUE)) {
    setup.filled = true;
  } else if (GetLastError() != ERROR_FILE_EXISTS) {
    setup.failure =
        "cannot copy the sample " + sample + " to " + folder + ": " + reasonFor(GetLastError());
  }
  return setup;
}

std::string programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) return {};
    if (size < path.size()) {
      path.resize(size);
      break;
    }
    path.resize(path.size() * 2);
  }
  return utf8Of(path.substr(0, path.find_last_of(L'\\')));
}

std::optional<unsigned long> runProgram(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        const std::string& folder, std::string& failure) {
  const std::wstring wideProgram = wideOf(program);
  std::wstring commandLine = quoted(wideProgram);
  for (const std::string& argument : arguments) commandLine += L" " + quoted(wideOf(argument));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The standard streams are inherited, so that the program reads and writes where
  // this one does (the console, or the pipes of a script).
  if (!CreateProcessW(wideProgram.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      wideOf(folder).c_str(), &startup, &process)) {
    failure = "cannot start " + program + ": " + reasonFor(GetLastError());
    return std::nullopt;
  }
  CloseHandle(process.hThread);
  // Ctrl+C reaches every program on the console: the program started handles it,
  // and this one waits for its end to say what it must.
  SetConsoleCtrlHandler(nullptr, TRUE);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  SetConsoleCtrlHandler(nullptr, FALSE);
  return status;
}

bool openFolder(const std::string& folder, std::string& failure) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wideOf(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecute reports success as a value above 32.
  if (result > 32) return true;
  failure = "cannot open " + folder + ": " + reasonFor(static_cast<DWORD>(GetLastError()));
  return false;
}
