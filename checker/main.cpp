// examora-quiz-check [FILE...]: reports, with line numbers, every problem the
// game would meet in its question files.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "checker/check.h"
#include "console/console.h"

namespace {

constexpr const char* kName = "examora-quiz-check";

void printUsage() {
  std::cout << "Usage: " << kName << " [OPTION]... [FILE]...\n"
            << "Check examora-quiz question files and report, with line numbers, every problem\n"
               "the game would meet in them. With no FILE, check quiz.txt in the current folder.\n"
               "\n"
               "      --help     display this help and exit\n"
               "      --version  output version information and exit\n"
               "\n"
               "Exit status:\n"
               " 0  if every record of every file loads,\n"
               " 1  if a record is dropped or a file holds no question,\n"
               " 2  if a file cannot be read or an option is wrong.\n";
}

std::string plural(std::int64_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

void printDiagnostic(const std::string& file, const Diagnostic& d) {
  std::cout << file << ":";
  if (d.line > 0) std::cout << d.line << ":";
  std::cout << " ";
  setColor(d.error ? kColorBrightRed : kColorBrightMagenta);
  std::cout << (d.error ? "error:" : "warning:");
  setColor(kColorNormal);
  std::cout << " " << displayText(d.message) << "\n";
}

int checkOne(const std::string& file) {
  const FileCheck check = checkQuizFile(file);
  if (!check.readable) {
    std::cout.flush();
    std::cerr << kName << ": cannot read '" << displayText(file) << "': " << check.readError
              << "\n";
    return checkStatus(check);
  }
  std::int64_t errors = 0;
  for (const Diagnostic& d : check.diagnostics) {
    printDiagnostic(displayText(file), d);
    errors += d.error ? 1 : 0;
  }
  const auto warnings = static_cast<std::int64_t>(check.diagnostics.size()) - errors;
  std::cout << displayText(file) << ": the game will load "
            << plural(check.questionsLoaded, "question") << "; " << plural(errors, "error") << ", "
            << plural(warnings, "warning") << "\n";
  return checkStatus(check);
}

}  // namespace

int main(int argc, char** argv) {
  installTerminalRestore();
  std::vector<std::string> files;
  bool optionsDone = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsDone && arg == "--") {
      optionsDone = true;
    } else if (!optionsDone && arg == "--help") {
      printUsage();
      return 0;
    } else if (!optionsDone && arg == "--version") {
      std::cout << kName << " (examora-quiz) " << EXAMORA_VERSION << "\n";
      return 0;
    } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
      std::cerr << kName << ": unrecognized option '" << displayText(arg) << "'\n"
                << "Try '" << kName << " --help' for more information.\n";
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) files.push_back("quiz.txt");
  int status = 0;
  for (const std::string& file : files) status = std::max(status, checkOne(file));
  return status;
}
