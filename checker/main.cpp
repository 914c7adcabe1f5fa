// examora-quiz-check [FILE...]: reports, with line numbers, every problem the
// game would meet in its question files.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "checker/check.h"
#include "console/console.h"
#include "platform/program_io.h"
#include "text/text.h"

namespace {

constexpr const char* kName = "examora-quiz-check";
// How diagnostics name standard input, as compilers do.
constexpr const char* kStandardInput = "<stdin>";

void printUsage() {
  std::cout << "Usage: " << kName << " [OPTION]... [FILE]...\n"
            << "Check examora-quiz question files and report, with line numbers, every problem\n"
               "the game would meet in them. With no FILE, check quiz.txt in the current folder;\n"
               "when FILE is -, read standard input.\n"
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
  writeUtf8Text(OutputStream::Output, printer.file);
  std::cout << ":";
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
  const bool standardInput = file == "-";
  Printer printer{standardInput ? kStandardInput : displayText(file)};
  FileCheck check;
  try {
    check = standardInput ? checkStandardInput({&printer, printDiagnostic})
                          : checkQuizFile(file, {&printer, printDiagnostic});
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::fputs(kName, stderr);
    std::fputs(": not enough memory to check the file\n", stderr);
    return 2;
  }
  if (!check.readable) {
    std::cout.flush();
    writeUtf8Text(OutputStream::Error, std::string(kName) + ": cannot read '" + printer.file +
                                           "': " + check.readError + "\n");
    return checkStatus(check);
  }
  writeUtf8Text(OutputStream::Output, printer.file);
  std::cout << ": the game will load " << plural(check.questionsLoaded, "question") << "; "
            << plural(check.errors, "error") << ", " << plural(check.warnings, "warning") << "\n";
  return checkStatus(check);
}

// False, once said on standard error, when standard output did not take what was
// written to it (a full disk): a report that was not written must not pass for one.
bool outputWritten() {
  if (std::cout.flush()) return true;
  const int error = errno;
  std::cerr << kName << ": cannot write 'standard output': "
            << (error != 0 ? std::strerror(error) : "write error") << "\n";
  return false;
}

int checkCommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  bool optionsDone = false;
  for (const std::string& arg : arguments) {
    if (!optionsDone && arg == "--") {
      optionsDone = true;
    } else if (!optionsDone && arg == "--help") {
      printUsage();
      return outputWritten() ? 0 : 2;
    } else if (!optionsDone && arg == "--version") {
      std::cout << kName << " (examora-quiz) " << EXAMORA_VERSION << "\n";
      return outputWritten() ? 0 : 2;
    } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
      writeUtf8Text(OutputStream::Error,
                    std::string(kName) + ": unrecognized option '" + displayText(arg) + "'\n");
      std::cerr << "Try '" << kName << " --help' for more information.\n";
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) files.push_back("quiz.txt");
  int status = 0;
  for (const std::string& file : files) {
    status = std::max(status, checkOne(file));
    if (!outputWritten()) return 2;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  installTerminalRestore();
  const int status = checkCommandLine(commandLineArguments(argc, argv));
  // Started from Explorer (a double-click, files dropped on it), the window would
  // close before the report could be read.
  if (aloneInConsoleWindow()) {
    std::cout << "\nPress any key to close this window.";
    waitForKeyPress();
  }
  return status;
}
