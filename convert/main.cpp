// examora-quiz-convert --from aiken|gift / --to aiken|gift [-o FILE] [FILE]:
// brings questions in from Moodle's Aiken and GIFT formats as quiz.txt, and
// takes a quiz.txt out to them. Given files and no direction (files dropped on
// it in Explorer), it tells the format from the content and writes each file's
// questions as quiz.txt beside it.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "convert/convert.h"
#include "convert/detect_format.h"
#include "platform/program_io.h"
#include "text/text.h"

namespace {

constexpr const char* kName = "examora-quiz-convert";
// How diagnostics name standard input, as compilers do.
constexpr const char* kStandardInput = "<stdin>";

struct Request {
  bool toQuiz = true;  // --from: the input is FORMAT, quiz.txt comes out
  QuizFormat format = QuizFormat::Aiken;
  int directions = 0;               // how many --from and --to were given
  std::vector<std::string> inputs;  // none: standard input
  std::string output = "-";
  bool outputGiven = false;
};

void printUsage() {
  std::cout << "Usage: " << kName << " --from FORMAT [OPTION]... [FILE]\n"
            << "  or:  " << kName << " --to FORMAT [OPTION]... [FILE]\n"
            << "  or:  " << kName << " FILE...\n"
            << "Convert multiple-choice questions between examora-quiz's quiz.txt and Moodle's\n"
               "Aiken and GIFT formats. With no FILE, or when FILE is -, read standard input.\n"
               "Given files and no --from or --to, tell Aiken from GIFT by what each file holds\n"
               "and write its questions as quiz.txt beside it, as NAME.quiz.txt (never over an\n"
               "existing file: then NAME (2).quiz.txt, and so on).\n"
               "\n"
               "      --from FORMAT    read FORMAT (aiken or gift) and write quiz.txt\n"
               "      --to FORMAT      read quiz.txt and write FORMAT (aiken or gift)\n"
               "  -o, --output FILE    write to FILE instead of standard output\n"
               "      --help           display this help and exit\n"
               "      --version        output version information and exit\n"
               "\n"
               "Problems go to standard error as FILE:LINE: error: or warning: and a message\n"
               "(standard input is called <stdin>). An error means a question was skipped, a\n"
               "warning that it was converted with a change the message names.\n"
               "\n"
               "Exit status:\n"
               " 0  if every question was converted,\n"
               " 1  if a question was skipped or there was none to convert,\n"
               " 2  if the input cannot be read, the output cannot be written, or the command\n"
               "    line is wrong.\n";
}

// Says `text` on standard error; names in it show as they are on the Windows console.
void say(const std::string& text) {
  writeUtf8Text(OutputStream::Error, text);
}

int usageError(const std::string& message) {
  say(std::string(kName) + ": " + caretNotation(message) + "\n");
  std::cerr << "Try '" << kName << " --help' for more information.\n";
  return 2;
}

// Takes the value of --from or --to. Returns -1 to go on, or the exit status.
int takeDirection(Request& request, bool toQuiz, std::string_view value) {
  const char* option = toQuiz ? "--from" : "--to";
  if (value != "aiken" && value != "gift") {
    return usageError("invalid argument '" + std::string(value) + "' for '" + option +
                      "'; valid arguments are 'aiken' and 'gift'");
  }
  if (++request.directions > 1) return usageError("give only one --from or --to");
  request.toQuiz = toQuiz;
  request.format = value == "aiken" ? QuizFormat::Aiken : QuizFormat::Gift;
  return -1;
}

// Whether the command line says which way to convert. Only without a direction
// may several files be given, each converted beside itself.
bool namesDirection(const std::vector<std::string>& arguments) {
  for (const std::string& arg : arguments) {
    if (arg == "--") return false;
    if (arg.starts_with("--from") || arg.starts_with("--to")) return true;
  }
  return false;
}

// Reads the command line into `request`. Returns -1 to go on, or the exit status.
int parseCommandLine(const std::vector<std::string>& arguments, Request& request) {
  const bool oneInput = namesDirection(arguments);
  bool optionsDone = false;
  const std::size_t argc = arguments.size();
  for (std::size_t i = 0; i < argc; ++i) {
    const std::string_view arg = arguments[i];
    // An option's value: the rest of "--from=gift" / "-ofile", or the next argument.
    auto value = [&](std::string_view name, std::string_view& out) {
      if (arg.size() > name.size()) {
        const bool isLong = name.starts_with("--");  // "--to=gift", but "-ofile"
        out = arg.substr(name.size() + (isLong ? 1 : 0));
        return true;
      }
      if (i + 1 >= argc) return false;
      out = arguments[++i];
      return true;
    };
    std::string_view given;
    if (optionsDone || arg == "-" || !arg.starts_with("-")) {
      if (oneInput && !request.inputs.empty()) {
        return usageError("extra operand '" + std::string(arg) + "'");
      }
      request.inputs.emplace_back(arg);
    } else if (arg == "--") {
      optionsDone = true;
    } else if (arg == "--help") {
      printUsage();
      return 0;
    } else if (arg == "--version") {
      std::cout << kName << " (examora-quiz) " << EXAMORA_VERSION << "\n";
      return 0;
    } else if (arg == "--from" || arg.starts_with("--from=") || arg == "--to" ||
               arg.starts_with("--to=")) {
      const bool toQuiz = arg.starts_with("--from");
      const std::string_view name = toQuiz ? "--from" : "--to";
      if (!value(name, given)) {
        return usageError("option '" + std::string(name) + "' requires an argument");
      }
      if (const int status = takeDirection(request, toQuiz, given); status >= 0) return status;
    } else if (arg == "--output" || arg.starts_with("--output=")) {
      if (!value("--output", given)) return usageError("option '--output' requires an argument");
      request.output = given;
      request.outputGiven = true;
    } else if (arg.starts_with("-o")) {
      if (!value("-o", given)) return usageError("option requires an argument -- 'o'");
      request.output = given;
      request.outputGiven = true;
    } else {
      return usageError("unrecognized option '" + std::string(arg) + "'");
    }
  }
  // Files and no direction: each is converted beside itself, its format told from
  // its content. Standard input has no side to write beside.
  const bool detect = request.directions == 0 && !request.inputs.empty() &&
                      std::ranges::find(request.inputs, "-") == request.inputs.end();
  if (request.directions == 0 && !detect) {
    return usageError("say which way to convert: --from or --to");
  }
  const std::size_t inputsAllowed = detect && !request.outputGiven ? request.inputs.size() : 1;
  if (request.inputs.size() > inputsAllowed) {
    return usageError("extra operand '" + request.inputs[inputsAllowed] + "'");
  }
  if (request.inputs.empty()) request.inputs.emplace_back("-");
  return -1;
}

bool readAll(std::istream& in, std::string& bytes, std::string& why) {
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) why = errno != 0 ? std::strerror(errno) : "read error";
  return !in.bad();
}

// Reads all of `name` ("-": standard input) into `bytes`; false, with the reason
// in `why`, when it cannot.
bool readInput(const std::string& name, std::string& bytes, std::string& why) {
  errno = 0;
  if (name == "-") return readAll(std::cin, bytes, why);
  const std::filesystem::path path = pathOfName(name);
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    why = std::make_error_code(std::errc::is_a_directory).message();
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = errno != 0 ? std::strerror(errno) : "cannot be opened";
    return false;
  }
  return readAll(in, bytes, why);
}

bool writeOutput(const std::string& name, const std::string& text, std::string& why) {
  errno = 0;
  if (name == "-") {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size())).flush();
    if (!std::cout) why = errno != 0 ? std::strerror(errno) : "write error";
    return static_cast<bool>(std::cout);
  }
  std::ofstream out(pathOfName(name), std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
  }
  if (!out) why = errno != 0 ? std::strerror(errno) : "write error";
  return static_cast<bool>(out);
}

std::string shownName(const std::string& name) {
  return name == "-" ? kStandardInput : caretNotation(name);
}

// Reads `name` whole; false, once said on standard error, when it cannot be read.
bool readSource(const std::string& name, std::string& bytes) {
  std::string why;
  // Every format here is read as bytes, never as wide text: UTF-16 would come out as noise.
  if (readInput(name, bytes, why) &&
      (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))) {
    why = "the text is UTF-16; save it as UTF-8 first";
  }
  if (why.empty()) return true;
  say(std::string(kName) + ": cannot read '" + shownName(name) + "': " + why + "\n");
  return false;
}

// Writes `text` to `name` ("-": standard output); false, once said on standard
// error, when it cannot.
bool writeResult(const std::string& name, const std::string& text) {
  std::string why;
  if (writeOutput(name, text, why)) return true;
  say(std::string(kName) + ": cannot write '" +
      (name == "-" ? std::string("standard output") : caretNotation(name)) + "': " + why + "\n");
  return false;
}

int convert(const Request& request) {
  const std::string& input = request.inputs.front();
  std::string bytes;
  if (!readSource(input, bytes)) return 2;
  const ConvertResult result = request.toQuiz ? convertToQuizTxt(request.format, bytes)
                                              : convertFromQuizTxt(request.format, bytes);
  say(diagnosticReport(shownName(input), result));
  if (result.written == 0) return conversionStatus(result);
  if (!writeResult(request.output, result.text)) return 2;
  return conversionStatus(result);
}

// NAME.quiz.txt beside `input`, or NAME (N).quiz.txt for the Nth try.
std::filesystem::path besideInput(const std::filesystem::path& input, int attempt) {
  std::filesystem::path name = input.stem();
  if (attempt > 1) name += " (" + std::to_string(attempt) + ")";
  name += ".quiz.txt";
  return input.parent_path() / name;
}

// Writes `text` beside `input` under the first free name; false, once said on
// standard error, when it cannot.
bool writeBeside(const std::string& input, const std::string& text, std::string& written) {
  // A bound, so that a folder filled with copies (or a name that cannot be made)
  // ends in a message rather than a search without end.
  constexpr int kAttempts = 1000;
  const std::filesystem::path inputPath = pathOfName(input);
  std::string why = "every name up to NAME (1000).quiz.txt is taken";
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    const std::filesystem::path path = besideInput(inputPath, attempt);
    const NewFileResult result = writeNewFile(path, text, why);
    if (result == NewFileResult::Written) {
      written = nameOfPath(path);
      return true;
    }
    if (result == NewFileResult::Failed) {
      say(std::string(kName) + ": cannot write '" + caretNotation(nameOfPath(path)) + "': " + why +
          "\n");
      return false;
    }
  }
  say(std::string(kName) + ": cannot write beside '" + caretNotation(input) + "': " + why + "\n");
  return false;
}

int convertDropped(const std::string& input, const Request& request) {
  std::string bytes;
  if (!readSource(input, bytes)) return 2;
  const std::string shown = shownName(input);
  const std::optional<QuizFormat> format = detectFormat(bytes);
  if (!format) {
    say(shown + ": error: this is neither Aiken nor GIFT (no ANSWER: line, no answers in " +
        "braces); nothing is written\n");
    return 1;
  }
  const ConvertResult result = convertToQuizTxt(*format, bytes);
  say(diagnosticReport(shown, result));
  if (result.written == 0) return conversionStatus(result);
  std::string written = request.output;
  if (request.outputGiven ? !writeResult(request.output, result.text)
                          : !writeBeside(input, result.text, written)) {
    return 2;
  }
  say(shown + ": read as " + (*format == QuizFormat::Aiken ? "Aiken" : "GIFT") + "; " +
      std::to_string(result.written) + (result.written == 1 ? " question" : " questions") +
      " written to '" + caretNotation(written) + "'\n");
  return conversionStatus(result);
}

int run(const std::vector<std::string>& arguments) {
  Request request;
  if (const int status = parseCommandLine(arguments, request); status >= 0) return status;
  makeStandardStreamsBinary();
  std::ios::sync_with_stdio(false);
  int status = 0;
  for (const std::string& input : request.inputs) {
    try {
      status = std::max(status,
                        request.directions > 0 ? convert(request) : convertDropped(input, request));
    } catch (const std::bad_alloc&) {
      // A file larger than memory: say so rather than die.
      say(std::string(kName) + ": not enough memory to convert '" + shownName(input) + "'\n");
      status = 2;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = run(commandLineArguments(argc, argv));
  // Started from Explorer (a double-click, a file dropped on it), the window would
  // close before the report could be read.
  if (aloneInConsoleWindow()) {
    std::cout << "\nPress any key to close this window.";
    waitForKeyPress();
  }
  return status;
}
