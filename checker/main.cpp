// examora-quiz-check [--fix [-o OUT]] [FILE...]: reports, with line numbers, every
// problem the game would meet in its question files, and mends those with one
// plain mend.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check.h"
#include "checker/files.h"
#include "checker/fix_command.h"
#include "checker/report.h"
#include "checker/utf16.h"
#include "checker/wrong_format.h"
#include "console/console.h"
#include "platform/program_io.h"

namespace {

struct Request {
  bool fix = false;
  std::string output;  // with --fix: where the mended file goes; empty: in place
  std::vector<std::string> files;
};

void printUsage() {
  std::cout << "Usage: " << kName << " [OPTION]... [FILE]...\n"
            << "Check examora-quiz question files and report, with line numbers, every problem\n"
               "the game would meet in them. With no FILE, check quiz.txt in the current folder;\n"
               "when FILE is -, read standard input.\n"
               "\n"
               "      --fix      mend each mistake that has one plain mend (an answer line\n"
               "                 such as 'correct: b' or 'Answer: A and C', a blank line\n"
               "                 missing between two records, options that carry their own\n"
               "                 letters), in place, keeping the original as FILE.bak (when\n"
               "                 that is taken, as FILE.1.bak, FILE.2.bak, ...: no backup is\n"
               "                 written over); then report each mend and what is left\n"
               "  -o OUT         with --fix, write the mended file to OUT instead (-o -: to\n"
               "                 standard output, with the report on standard error); also\n"
               "                 --output=OUT; OUT that is FILE itself mends it in place, and\n"
               "                 another OUT that is there is kept first as OUT.bak (when\n"
               "                 that is taken, as OUT.1.bak, ...)\n"
               "      --help     display this help and exit\n"
               "      --version  output version information and exit\n"
               "\n"
               "Exit status:\n"
               " 0  if every record of every file loads (after --fix: of the mended files),\n"
               " 1  if a record is dropped or a file holds no question,\n"
               " 2  if a file cannot be read or written, or an option is wrong.\n";
}

// A file the game reads nothing right from, for its format or its encoding, would
// be an error at every record: it is named once instead. False, with nothing said,
// when `file` is no such file.
bool reportedAsAWhole(const std::string& file, Printer& printer, int& status) {
  std::string start;
  std::string why;
  if (file == "-" || !loadQuizBytes(file, start, kFormatSniffBytes, why)) return false;
  const std::optional<std::string> format = otherFormatOf(start);
  const ByteOrderMark mark = byteOrderMarkOf(start);
  if (!format && !isUtf16(mark)) return false;
  const FileCheck quiet = checkQuizFile(file);
  if (!quiet.readable) return false;
  FileCheck check;
  if (format && quiet.questionsLoaded == 0) {
    check = printOtherFormat(printer, *format, file);
  } else if (isUtf16(mark)) {
    // --fix is offered only where it can write the text as UTF-8.
    std::string whole;
    const bool fixable = loadQuizBytes(file, whole, UINT64_MAX, why) && utf8OfUtf16(whole);
    printDiagnostic(&printer, utf16Error(mark, quiet.questionsLoaded, file, fixable));
    check = utf16Check(quiet.questionsLoaded);
  } else {
    return false;
  }
  printSummary(printer, check);
  status = checkStatus(check);
  return true;
}

int checkOne(const std::string& file) {
  Printer printer{shownName(file)};
  if (int status = 0; reportedAsAWhole(file, printer, status)) return status;
  const FileCheck check = file == "-" ? checkStandardInput({&printer, printDiagnostic})
                                      : checkQuizFile(file, {&printer, printDiagnostic});
  if (!check.readable) {
    std::cout.flush();
    writeUtf8Text(OutputStream::Error, std::string(kName) + ": cannot read '" + printer.file +
                                           "': " + check.readError + "\n");
    return checkStatus(check);
  }
  printSummary(printer, check);
  return checkStatus(check);
}

// One file checked, or mended; a file larger than memory is said to be one.
int checkOrFix(const std::string& file, const Request& request) {
  try {
    return request.fix ? fixFile(file, request.output) : checkOne(file);
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::fputs(kName, stderr);
    std::fputs(request.fix ? ": not enough memory to mend the file\n"
                           : ": not enough memory to check the file\n",
               stderr);
    return 2;
  }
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

int usageError(const std::string& message) {
  writeUtf8Text(OutputStream::Error, std::string(kName) + ": " + displayText(message) + "\n");
  std::cerr << "Try '" << kName << " --help' for more information.\n";
  return 2;
}

// Reads the command line into `request`. Returns -1 to go on, or the exit status.
int parseCommandLine(const std::vector<std::string>& arguments, Request& request) {
  bool optionsDone = false;
  bool outputGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (optionsDone || arg == "-" || !arg.starts_with("-")) {
      request.files.push_back(arg);
    } else if (arg == "--") {
      optionsDone = true;
    } else if (arg == "--help") {
      printUsage();
      return outputWritten() ? 0 : 2;
    } else if (arg == "--version") {
      std::cout << kName << " (examora-quiz) " << EXAMORA_VERSION << "\n";
      return outputWritten() ? 0 : 2;
    } else if (arg == "--fix") {
      request.fix = true;
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 == arguments.size()) return usageError("option '" + arg + "' requires an argument");
      request.output = arguments[++i];
      outputGiven = true;
    } else if (arg.starts_with("--output=") || (arg.starts_with("-o") && !arg.starts_with("--"))) {
      request.output = arg.substr(arg.starts_with("-o") ? 2 : 9);
      outputGiven = true;
    } else {
      return usageError("unrecognized option '" + arg + "'");
    }
  }
  if (request.files.empty()) request.files.push_back("quiz.txt");
  if (outputGiven && !request.fix) return usageError("'-o' writes a mended file: give --fix too");
  if (outputGiven && request.output.empty()) return usageError("'-o' needs a file name");
  if (outputGiven && request.files.size() > 1) {
    return usageError("with '-o', give one FILE to mend");
  }
  if (request.fix && !outputGiven &&
      std::find(request.files.begin(), request.files.end(), "-") != request.files.end()) {
    return usageError("standard input cannot be mended in place: give -o OUT");
  }
  return -1;
}

int checkCommandLine(const std::vector<std::string>& arguments) {
  Request request;
  if (const int status = parseCommandLine(arguments, request); status >= 0) return status;
  std::vector<int> statuses;
  for (const std::string& file : request.files) {
    statuses.push_back(checkOrFix(file, request));
    if (!outputWritten()) return 2;
  }
  // Started from Explorer, the checker is the author's only way to mend the file.
  if (!request.fix && aloneInConsoleWindow()) {
    offerMends(request.files, statuses);
    if (!outputWritten()) return 2;
  }
  return *std::max_element(statuses.begin(), statuses.end());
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
