// examora-quiz-check [FILE...]: reports, with line numbers, every problem the
// game would meet in its question files.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "checker/check.h"
#include "console/console.h"
#include "text/text.h"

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

struct Printer {
  std::string file;  // as it should be shown
};

void printDiagnostic(void* context, const Diagnostic& d) {
  const Printer& printer = *static_cast<const Printer*>(context);
  std::cout << printer.file << ":";
  if (d.line > 0) std::cout << d.line << ":";
  std::cout << " ";
  switch (d.severity) {
    case Severity::Error:
      setColor(kColorBrightRed);
      std::cout << "error:";
      break;
    case Severity::Warning:
      setColor(kColorBrightMagenta);
      std::cout << "warning:";
      break;
    case Severity::Note:
      setColor(kColorBrightCyan);
      std::cout << "note:";
      break;
  }
  setColor(kColorNormal);
  std::cout << " " << displayText(d.message) << "\n";
}

int checkOne(const std::string& file) {
  Printer printer{displayText(file)};
  FileCheck check;
  try {
    check = checkQuizFile(file, {&printer, printDiagnostic});
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::fputs(kName, stderr);
    std::fputs(": not enough memory to check the file\n", stderr);
    return 2;
  }
  if (!check.readable) {
    std::cout.flush();
    std::cerr << kName << ": cannot read '" << displayText(file) << "': " << check.readError
              << "\n";
    return checkStatus(check);
  }
  std::cout << printer.file << ": the game will load " << plural(check.questionsLoaded, "question")
            << "; " << plural(check.errors, "error") << ", " << plural(check.warnings, "warning")
            << "\n";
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
