// examora-quiz-convert --from aiken|gift / --to aiken|gift [-o FILE] [FILE]:
// brings questions in from Moodle's Aiken and GIFT formats as quiz.txt, and
// takes a quiz.txt out to them.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "convert/convert.h"
#include "text/text.h"

namespace {

constexpr const char* kName = "examora-quiz-convert";
// How diagnostics name standard input, as compilers do.
constexpr const char* kStandardInput = "<stdin>";

struct Request {
  bool toQuiz = true;  // --from: the input is FORMAT, quiz.txt comes out
  QuizFormat format = QuizFormat::Aiken;
  int directions = 0;  // how many --from and --to were given
  std::string input = "-";
  bool inputGiven = false;
  std::string output = "-";
};

void printUsage() {
  std::cout << "Usage: " << kName << " --from FORMAT [OPTION]... [FILE]\n"
            << "  or:  " << kName << " --to FORMAT [OPTION]... [FILE]\n"
            << "Convert multiple-choice questions between examora-quiz's quiz.txt and Moodle's\n"
               "Aiken and GIFT formats. With no FILE, or when FILE is -, read standard input.\n"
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

int usageError(const std::string& message) {
  std::cerr << kName << ": " << caretNotation(message) << "\n"
            << "Try '" << kName << " --help' for more information.\n";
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

// Reads the command line into `request`. Returns -1 to go on, or the exit status.
int parseCommandLine(int argc, char** argv, Request& request) {
  bool optionsDone = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option's value: the rest of "--from=gift" / "-ofile", or the next argument.
    auto value = [&](std::string_view name, std::string_view& out) {
      if (arg.size() > name.size()) {
        const bool isLong = name.starts_with("--");  // "--to=gift", but "-ofile"
        out = arg.substr(name.size() + (isLong ? 1 : 0));
        return true;
      }
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string_view given;
    if (optionsDone || arg == "-" || !arg.starts_with("-")) {
      if (request.inputGiven) return usageError("extra operand '" + std::string(arg) + "'");
      request.input = arg;
      request.inputGiven = true;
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
    } else if (arg.starts_with("-o")) {
      if (!value("-o", given)) return usageError("option requires an argument -- 'o'");
      request.output = given;
    } else {
      return usageError("unrecognized option '" + std::string(arg) + "'");
    }
  }
  if (request.directions == 0) return usageError("say which way to convert: --from or --to");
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
  std::error_code ignored;
  if (std::filesystem::is_directory(name, ignored)) {
    why = std::make_error_code(std::errc::is_a_directory).message();
    return false;
  }
  std::ifstream in(name, std::ios::binary);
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
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
  }
  if (!out) why = errno != 0 ? std::strerror(errno) : "write error";
  return static_cast<bool>(out);
}

int convert(const Request& request) {
  const std::string shownInput =
      request.input == "-" ? kStandardInput : caretNotation(request.input);
  std::string bytes;
  std::string why;
  std::ios::sync_with_stdio(false);
  // Every format here is read as bytes, never as wide text: UTF-16 would come out as noise.
  if (readInput(request.input, bytes, why) &&
      (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))) {
    why = "the text is UTF-16; save it as UTF-8 first";
  }
  if (!why.empty()) {
    std::cerr << kName << ": cannot read '" << shownInput << "': " << why << "\n";
    return 2;
  }
  const ConvertResult result = request.toQuiz ? convertToQuizTxt(request.format, bytes)
                                              : convertFromQuizTxt(request.format, bytes);
  std::cerr << diagnosticReport(shownInput, result);
  if (result.written == 0) return conversionStatus(result);
  if (!writeOutput(request.output, result.text, why)) {
    std::cerr << kName << ": cannot write '"
              << (request.output == "-" ? "standard output" : caretNotation(request.output))
              << "': " << why << "\n";
    return 2;
  }
  return conversionStatus(result);
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  if (const int status = parseCommandLine(argc, argv, request); status >= 0) return status;
  try {
    return convert(request);
  } catch (const std::bad_alloc&) {
    // A file larger than memory: say so rather than die.
    std::cerr << kName << ": not enough memory to convert '"
              << (request.input == "-" ? kStandardInput : caretNotation(request.input)) << "'\n";
    return 2;
  }
}
