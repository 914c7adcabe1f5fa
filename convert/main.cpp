// examora-quiz-convert --from FORMAT / --to FORMAT [-o FILE] [FILE]: brings
// questions in from Moodle's Aiken, GIFT and Moodle XML formats as quiz.txt, and
// takes a quiz.txt out to them. Given files and no direction (files dropped on it
// in Explorer), it tells the format from the content and writes each file's
// questions as quiz.txt beside it.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "console/console.h"
#include "convert/convert.h"
#include "convert/destination.h"
#include "formats/detect/detect_format.h"
#include "formats/qti/qti_export.h"
#include "formats/quiz_txt/quiz_txt.h"
#include "formats/spreadsheet/workbook_archive.h"
#include "platform/backups.h"
#include "platform/program_io.h"
#include "question_bank/quiz_storage.h"
#include "text/diagnostic.h"
#include "text/encoding.h"
#include "text/text.h"

namespace {

constexpr const char* kName = "examora-quiz-convert";

struct Request {
  bool toQuiz = true;  // --from: the input is FORMAT, quiz.txt comes out
  QuizFormat format = QuizFormat::Aiken;
  int directions = 0;               // how many --from and --to were given
  std::vector<std::string> inputs;  // none: standard input
  std::string output = "-";
  bool outputGiven = false;
  // Alone in its console window (started from Explorer): a quiz.txt dropped on it
  // is offered as the other formats, one key each.
  bool offersQuizTxt = false;
};

void printUsage() {
  std::cout << "Usage: " << kName << " --from FORMAT [OPTION]... [FILE]\n"
            << "  or:  " << kName << " --to FORMAT [OPTION]... [FILE]\n"
            << "  or:  " << kName << " FILE...\n"
            << "Convert multiple-choice questions between examora-quiz's quiz.txt and Moodle's\n"
               "Aiken, GIFT and Moodle XML formats, and bring them in from spreadsheets (CSV,\n"
               "Excel's XLSX, LibreOffice's ODS) and from Canvas' and Blackboard's exports\n"
               "(QTI). With no FILE, or when FILE is -, read standard input. Given files and no\n"
               "--from or --to, tell the format by what each file holds and write its questions\n"
               "as quiz.txt beside it, as NAME.quiz.txt (never over an existing file: then\n"
               "NAME (2).quiz.txt, and so on).\n"
               "\n"
               "      --from FORMAT    read FORMAT (aiken, gift, moodle-xml, csv, xlsx, ods or\n"
               "                       qti) and write quiz.txt\n"
               "      --to FORMAT      read quiz.txt and write FORMAT (aiken, gift, moodle-xml\n"
               "                       or csv)\n"
               "  -o, --output FILE    write to FILE instead of standard output; a FILE that is\n"
               "                       there is kept first as FILE.bak (when that is taken,\n"
               "                       as FILE.1.bak, ...), and FILE is never the input itself\n"
               "      --help           display this help and exit\n"
               "      --version        output version information and exit\n"
               "\n"
               "To bring in a Moodle course's questions: in Moodle, open the course's Question\n"
               "bank, choose Export, pick \"Moodle XML format\" and download the file; then\n"
               "convert it with --from moodle-xml (or drop it on this program).\n"
               "\n"
               "To bring in questions from Canvas: in the course's Settings, choose Export\n"
               "Course Content, then Quiz (the quizzes you pick) or Course (all, question banks\n"
               "too), and download the export (.zip, or .imscc for a course). From\n"
               "Blackboard: in Course Tools, Tests, Surveys, and Pools, open Pools (or Tests),\n"
               "choose Export in a pool's (or test's) menu and download the .zip. Convert the\n"
               "file as it downloads with --from qti (or drop it on this program); a QTI file\n"
               "taken out of an export (.xml, .xml.qti, .dat) converts too.\n"
               "\n"
               "A spreadsheet holds a question a row, under a header row such as\n"
               "  Question,A,B,C,D,Correct\n"
               "(Kahoot's template's \"Answer 1\" to \"Answer 4\" and \"Correct answer(s)\" work\n"
               "too), the right answers as letters (B, or A, C) or option numbers (2, or 1,3);\n"
               "other columns are ignored. Save a sheet as CSV, XLSX or ODS and convert it with\n"
               "--from csv, xlsx or ods; --to csv writes a quiz.txt for a spreadsheet to edit.\n"
               "\n"
               "Problems go to standard error as FILE:LINE: error: or warning: and a message\n"
               "(standard input is called <stdin>). An error means a question was skipped, a\n"
               "warning that it was converted with a change the message names.\n"
               "\n"
               "Exit status:\n"
               " 0  if every question was converted,\n"
               " 1  if a question was skipped or there was none to convert,\n"
               " 2  if the input cannot be read, the output cannot be written or is the input,\n"
               "    or the command line is wrong.\n";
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

// The formats --from and --to name, as they are written on the command line, and
// whether --to writes them: workbooks and QTI exports are only read.
struct FormatName {
  std::string_view name;
  QuizFormat format;
  bool written;
};
constexpr FormatName kFormatNames[] = {{"aiken", QuizFormat::Aiken, true},
                                       {"gift", QuizFormat::Gift, true},
                                       {"moodle-xml", QuizFormat::MoodleXml, true},
                                       {"csv", QuizFormat::Csv, true},
                                       {"xlsx", QuizFormat::Xlsx, false},
                                       {"ods", QuizFormat::Ods, false},
                                       {"qti", QuizFormat::Qti, false}};

// The formats --from (`toQuiz`) or --to takes, for a message: "'aiken', 'gift' and 'csv'".
std::string validFormats(bool toQuiz) {
  std::vector<std::string_view> names;
  for (const FormatName& f : kFormatNames) {
    if (toQuiz || f.written) names.push_back(f.name);
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
    (list += '\'') += std::string(names[i]) + '\'';
  }
  return list;
}

// Takes the value of --from or --to. Returns -1 to go on, or the exit status.
int takeDirection(Request& request, bool toQuiz, std::string_view value) {
  const char* option = toQuiz ? "--from" : "--to";
  const auto* named = std::ranges::find(kFormatNames, value, &FormatName::name);
  if (named == std::end(kFormatNames) || (!toQuiz && !named->written)) {
    return usageError("invalid argument '" + std::string(value) + "' for '" + option +
                      "'; valid arguments are " + validFormats(toQuiz));
  }
  if (++request.directions > 1) return usageError("give only one --from or --to");
  request.toQuiz = toQuiz;
  request.format = named->format;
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

// The command line as it is taken, one argument after another.
struct Arguments {
  const std::vector<std::string>& all;
  std::size_t next = 0;
};

// Whether `arg` is the long option `name`, alone or as "name=value".
bool isLongOption(std::string_view arg, std::string_view name) {
  return arg == name ||
         (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

// The value of the option `name` that `arg` gives: the rest of "--from=gift" or
// "-ofile", or else the next argument. False when there is none.
bool optionValue(Arguments& args, std::string_view arg, std::string_view name,
                 std::string_view& value) {
  if (arg.size() > name.size()) {
    const bool isLong = name.starts_with("--");  // "--to=gift", but "-ofile"
    value = arg.substr(name.size() + (isLong ? 1 : 0));
    return true;
  }
  if (args.next >= args.all.size()) return false;
  value = args.all[args.next++];
  return true;
}

// Takes the option `arg`, with its value. Returns -1 to go on, or the exit status.
int takeOption(Arguments& args, std::string_view arg, Request& request) {
  if (arg == "--help") {
    printUsage();
    return 0;
  }
  if (arg == "--version") {
    std::cout << kName << " (examora-quiz) " << EXAMORA_VERSION << "\n";
    return 0;
  }
  std::string_view value;
  if (isLongOption(arg, "--from") || isLongOption(arg, "--to")) {
    const bool toQuiz = arg.starts_with("--from");
    const std::string name = toQuiz ? "--from" : "--to";
    if (!optionValue(args, arg, name, value)) {
      return usageError("option '" + name + "' requires an argument");
    }
    return takeDirection(request, toQuiz, value);
  }
  const bool longOutput = isLongOption(arg, "--output");
  if (longOutput || arg.starts_with("-o")) {
    if (!optionValue(args, arg, longOutput ? "--output" : "-o", value)) {
      return usageError(longOutput ? "option '--output' requires an argument"
                                   : "option requires an argument -- 'o'");
    }
    request.output = value;
    request.outputGiven = true;
    return -1;
  }
  return usageError("unrecognized option '" + std::string(arg) + "'");
}

// Takes the file `arg`. Returns -1 to go on, or the exit status.
int takeInput(std::string_view arg, bool oneInput, Request& request) {
  if (oneInput && !request.inputs.empty()) {
    return usageError("extra operand '" + std::string(arg) + "'");
  }
  request.inputs.emplace_back(arg);
  return -1;
}

// Checks the files given against the direction. Returns -1 to go on, or the exit status.
int checkInputs(Request& request) {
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

// Reads the command line into `request`. Returns -1 to go on, or the exit status.
int parseCommandLine(const std::vector<std::string>& arguments, Request& request) {
  const bool oneInput = namesDirection(arguments);
  bool optionsDone = false;
  Arguments args{arguments};
  while (args.next < arguments.size()) {
    const std::string_view arg = arguments[args.next++];
    int status = -1;
    if (optionsDone || arg == "-" || !arg.starts_with("-")) {
      status = takeInput(arg, oneInput, request);
    } else if (arg == "--") {
      optionsDone = true;
    } else {
      status = takeOption(args, arg, request);
    }
    if (status >= 0) return status;
  }
  return checkInputs(request);
}

// Reads the rest of `in` onto `bytes`, a piece at a time into the room they have,
// which grows by half again when it runs out. Throws std::bad_alloc when it cannot.
bool readRest(std::istream& in, QuizStorage& bytes, std::string& why) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  while (in) {
    if (bytes.size == bytes.capacity &&
        !growQuizStorage(bytes, bytes.capacity + std::max(bytes.capacity / 2, kPiece))) {
      throw std::bad_alloc();
    }
    const std::size_t room = std::min(bytes.capacity - bytes.size, kPiece);
    in.read(bytes.block.get() + bytes.size, static_cast<std::streamsize>(room));
    bytes.size += static_cast<std::size_t>(in.gcount());
  }
  if (in.bad()) why = errno != 0 ? std::strerror(errno) : "read error";
  return !in.bad();
}

// The input `name` names ("-": standard input), opened as `file` if it is a file;
// null, with the reason in `why`, when it cannot be opened.
std::istream* openInput(const std::string& name, std::ifstream& file, std::string& why) {
  errno = 0;
  if (name == "-") return &std::cin;
  const std::filesystem::path path = pathOfName(name);
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    why = std::make_error_code(std::errc::is_a_directory).message();
    return nullptr;
  }
  file.open(path, std::ios::binary);
  if (!file) {
    why = errno != 0 ? std::strerror(errno) : "cannot be opened";
    return nullptr;
  }
  return &file;
}

// Reads all of `name` ("-": standard input) into `bytes`; false, with the reason
// in `why`, when it cannot.
bool readInput(const std::string& name, QuizStorage& bytes, std::string& why) {
  std::ifstream file;
  std::istream* in = openInput(name, file, why);
  if (in == nullptr) return false;
  // Room for the whole file at once, in the game's own kind of block (huge pages,
  // where a bank of hundreds of megabytes costs a hundred page faults, not tens of
  // thousands): growing to it would hold it twice for a moment. A byte more, so that
  // the end is found without growing.
  std::error_code ignored;
  if (in == &file) {
    if (const auto size = std::filesystem::file_size(pathOfName(name), ignored); !ignored) {
      if (!growQuizStorage(bytes, static_cast<std::size_t>(size) + 1)) throw std::bad_alloc();
    }
  }
  return readRest(*in, bytes, why);
}

// How diagnostics and messages name the input `name` (inputName), in caret notation
// wherever they go.
std::string shownName(const std::string& name) {
  return caretNotation(inputName(name));
}

void sayCannotRead(const std::string& name, const std::string& why) {
  say(std::string(kName) + ": cannot read '" + shownName(name) + "': " + why + "\n");
}

// Reads `name` whole; false, once said on standard error, when it cannot be read.
bool readSource(const std::string& name, QuizStorage& bytes) {
  std::string why;
  if (readInput(name, bytes, why)) return true;
  sayCannotRead(name, why);
  return false;
}

// True, once said on standard error, when `bytes` are UTF-16 and read as a format
// other than XML, which says its own encoding: Aiken, GIFT and quiz.txt are read
// as bytes, never as wide text, and UTF-16 would come out as noise.
bool refuseUtf16(const std::string& name, std::string_view bytes, bool xml) {
  if (xml || !hasUtf16ByteOrderMark(bytes)) return false;
  say(std::string(kName) + ": cannot read '" + shownName(name) +
      "': the text is UTF-16; save it as UTF-8 first\n");
  return true;
}

// Whether `format` is read from UTF-16 as well: XML says its own encoding, and
// Excel saves "Unicode text" as UTF-16.
bool readsUtf16(QuizFormat format) {
  return format == QuizFormat::MoodleXml || format == QuizFormat::Csv || format == QuizFormat::Qti;
}

// Whether the file `name` is called NAME.csv or NAME.tsv, in any case.
bool namedAsCsv(const std::string& name) {
  if (name.size() < 5 || name[name.size() - 5] == '/' || name[name.size() - 5] == '\\')
    return false;
  const std::string_view extension = std::string_view(name).substr(name.size() - 4);
  return startsCaseless(extension, ".CSV") || startsCaseless(extension, ".TSV");
}

// The format of the dropped file `name` holding `bytes`: a workbook or a sheet
// with a header row by what it holds, else Aiken, GIFT or Moodle XML, else CSV
// when it is named so.
std::optional<QuizFormat> droppedFormatOf(const std::string& name, std::string_view bytes) {
  // A QTI document may hold what looks like GIFT's braces or an Aiken line.
  if (isQtiExport(bytes)) return QuizFormat::Qti;
  if (const std::optional<QuizFormat> sheet = spreadsheetFormatOf(bytes)) return sheet;
  if (const std::optional<QuizFormat> format = detectFormat(bytes)) return format;
  if (namedAsCsv(name)) return QuizFormat::Csv;
  return std::nullopt;
}

// Says on standard error why the converted text could not be written to `name`
// ("-": standard output).
void sayCannotWrite(const std::string& name, const std::string& why) {
  say(std::string(kName) + ": cannot write '" +
      (name == "-" ? std::string("standard output") : caretNotation(name)) + "': " + why + "\n");
}

// A conversion on its way: where its text goes, and its report, said on standard
// error a piece at a time.
struct Converting {
  Destination& destination;
  std::string shown;    // the input's name in the report
  std::string sheet{};  // a workbook's sheet the questions come from, for messages about a row
  std::string report{};
  // For an input of several documents (a QTI archive), their names: a message's
  // line tells the document (documentOfLine), shown after the input's name.
  std::vector<std::string> documents{};
};

void onText(void* context, std::string_view text) {
  send(static_cast<Converting*>(context)->destination, text);
}

// `message` about document `document` of an input of several, with each line it
// names ("at line N", where the quiz.txt writer names a record's line) as its
// document has it: "line 12" in the same document, "entry.xml:12" in another.
std::string placedMessage(const Converting& c, std::size_t document, const std::string& message) {
  static constexpr std::string_view kLine = "line ";
  std::string placed;
  std::size_t from = 0;
  for (std::size_t at = message.find(kLine); at != std::string::npos;
       at = message.find(kLine, at + 1)) {
    std::int64_t line = 0;
    const char* digits = message.data() + at + kLine.size();
    const auto [end, error] = std::from_chars(digits, message.data() + message.size(), line);
    if (error != std::errc() || documentOfLine(line) == 0 ||
        documentOfLine(line) >= c.documents.size()) {
      continue;
    }
    placed.append(message, from, at - from);
    if (documentOfLine(line) != document) {
      placed += caretNotation(c.documents[documentOfLine(line)]) + ":";
    } else {
      placed += kLine;
    }
    placed += std::to_string(lineInDocument(line));
    from = static_cast<std::size_t>(end - message.data());
  }
  return placed + message.substr(from);
}

void onDiagnostic(void* context, const Diagnostic& diagnostic) {
  Converting& c = *static_cast<Converting*>(context);
  if (c.documents.size() > 1) {
    const std::size_t index = documentOfLine(diagnostic.line);
    const std::string& document = c.documents.at(index);
    appendDiagnosticLine(c.report,
                         document.empty() ? c.shown : c.shown + ":" + caretNotation(document),
                         {lineInDocument(diagnostic.line), diagnostic.severity,
                          placedMessage(c, index, diagnostic.message)});
  } else {
    // "bank.xlsx:Sheet1", as a spreadsheet program names a cell's place.
    const bool atRow = diagnostic.line > 0 && !c.sheet.empty();
    appendDiagnosticLine(c.report, atRow ? c.shown + ":" + caretNotation(c.sheet) : c.shown,
                         diagnostic);
  }
  if (c.report.size() >= (1u << 16)) {
    say(c.report);
    c.report.clear();
  }
}

// Converts `bytes`, `toQuiz` from `format` to quiz.txt, else from quiz.txt to
// `format`, into `destination`, with its report (its input called `shown`) on
// standard error. On an allocation failure the file written so far is removed, and
// what waited of the report is not said.
ConvertTally convertInto(bool toQuiz, QuizFormat format, std::string_view bytes,
                         const std::string& shown, Destination& destination) {
  Converting converting{destination, shown};
  const ConvertOutput output{&converting, onText, onDiagnostic};
  ConvertTally tally;
  try {
    if (toQuiz && format == QuizFormat::Qti) {
      tally = convertQtiToQuizTxt(bytes, output, converting.documents);
    } else if (toQuiz && (format == QuizFormat::Xlsx || format == QuizFormat::Ods)) {
      // A workbook's messages about a row name its sheet.
      tally = convertWorkbookToQuizTxt(format, bytes, output, converting.sheet);
    } else {
      tally = toQuiz ? convertToQuizTxt(format, bytes, output)
                     : convertFromQuizTxt(format, bytes, output);
    }
  } catch (const std::bad_alloc&) {
    abandon(destination);  // the message that follows says the rest
    throw;
  }
  say(converting.report + reportEnd(shown, tally));
  return tally;
}

// True, once said on standard error, when the file `output` is the input `input`
// itself, under its own name or another (a link, another name of it): converted
// onto itself, the questions a format cannot hold would be lost with the original.
bool refuseOwnInput(const std::string& input, const std::string& output) {
  std::error_code error;
  if (input == "-" || output == "-" ||
      !std::filesystem::equivalent(pathOfName(input), pathOfName(output), error) || error) {
    return false;
  }
  say(std::string(kName) + ": cannot write '" + caretNotation(output) + "': it is the input '" +
      shownName(input) + "' itself; nothing is written\n");
  return true;
}

// The bytes of the file `name`; empty when it cannot be read.
std::string bytesOfFile(const std::string& name) {
  std::ifstream in(pathOfName(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file -o names and the backup kept of what it held before anything is written
// there: whatever way writing it then goes, its bytes are never lost.
struct KeptOutput {
  std::string output;
  int backup = -1;  // -1: nothing there to keep (no file, standard output, a device)
};

// Keeps what the file `output` holds. False, once said, when it cannot be kept:
// then nothing is written.
bool keepOutput(const std::string& output, KeptOutput& kept) {
  kept.output = output;
  std::string why;
  if (output == "-" || keepBackupOfFile(output, kept.backup, why)) return true;
  const std::string shown = caretNotation(output);
  say(std::string(kName) + ": cannot keep the original " +
      (kept.backup < 0 ? "of '" + shown : "as '" + shown + backupEnding(kept.backup)) +
      "': " + why + "\n");
  return false;
}

// Says where what the file `kept` names held is kept, if it was there.
void sayKept(const KeptOutput& kept) {
  if (kept.backup < 0) return;
  const std::string shown = caretNotation(kept.output);
  say(shown + ": replaced; the original is kept as " + shown + backupEnding(kept.backup) + "\n");
}

// Puts what was converted into the file `kept` names ("-": standard output). False,
// once said, when it cannot be: the backup stays only where the file was changed.
bool finishOutput(const KeptOutput& kept, Destination& destination) {
  if (finish(destination)) return true;
  sayCannotWrite(kept.output, destination.why);
  if (kept.backup >= 0 &&
      bytesOfFile(kept.output) == bytesOfFile(kept.output + backupEnding(kept.backup))) {
    removeBackup(kept.output, kept.backup);
  } else {
    sayKept(kept);
  }
  return false;
}

// Converts `bytes` into the file `kept` names, as convertInto does, the backup
// removed again when nothing is written.
ConvertTally convertIntoKept(bool toQuiz, QuizFormat format, std::string_view bytes,
                             const std::string& shown, Destination& destination,
                             const KeptOutput& kept) {
  try {
    const ConvertTally tally = convertInto(toQuiz, format, bytes, shown, destination);
    if (tally.written == 0) removeBackup(kept.output, kept.backup);
    return tally;
  } catch (const std::bad_alloc&) {
    removeBackup(kept.output, kept.backup);
    throw;
  }
}

// The exit status of a conversion into `destination` once it has come to `tally`,
// its text written out.
int finishConversion(const KeptOutput& kept, Destination& destination, const ConvertTally& tally) {
  if (tally.written == 0) return conversionStatus(tally);
  if (!finishOutput(kept, destination)) return 2;
  sayKept(kept);
  return conversionStatus(tally);
}

Destination destinationOf(const Request& request) {
  return request.output == "-" ? standardOutput() : fileAt(pathOfName(request.output), false);
}

int convert(const Request& request) {
  const std::string& input = request.inputs.front();
  if (refuseOwnInput(input, request.output)) return 2;
  QuizStorage storage;
  if (!readSource(input, storage)) return 2;
  const std::string_view bytes = bytesOf(storage);
  if (refuseUtf16(input, bytes, request.toQuiz && readsUtf16(request.format))) return 2;
  KeptOutput kept;
  if (!keepOutput(request.output, kept)) return 2;
  Destination destination = destinationOf(request);
  const ConvertTally tally =
      convertIntoKept(request.toQuiz, request.format, bytes, shownName(input), destination, kept);
  return finishConversion(kept, destination, tally);
}

// Puts the file written beside `input` in its place. False, once said, when it
// cannot be.
bool finishBeside(const std::string& input, Destination& destination) {
  if (finish(destination)) return true;
  if (destination.writtenAs.empty()) {
    say(std::string(kName) + ": cannot write beside '" + caretNotation(input) +
        "': " + destination.why + "\n");
  } else {
    sayCannotWrite(destination.writtenAs, destination.why);
  }
  return false;
}

// What a quiz.txt dropped on the program alone in its window may be written as:
// the key that chooses it, and what follows NAME in the name beside it.
struct QuizTxtWay {
  char key;
  QuizFormat format;
  const char* ending;
  const char* label;
};
constexpr QuizTxtWay kQuizTxtWays[] = {
    {'x', QuizFormat::MoodleXml, ".xml", "Moodle XML"},
    {'g', QuizFormat::Gift, ".gift", "GIFT"},
    {'a', QuizFormat::Aiken, ".aiken.txt", "Aiken"},
    {'c', QuizFormat::Csv, ".csv", "CSV, for a spreadsheet"},
};

// Asks on the console which way the quiz.txt `input` (shown as `shown`, its
// questions `loaded`) is to be written, each way with the name it would take; null
// for Esc.
const QuizTxtWay* askQuizTxtWay(const std::string& input, const std::string& shown,
                                std::int64_t loaded) {
  std::string offer = shown + ": a quiz.txt of " + plural(loaded, "question") +
                      ". Press a key to write it beside itself as\n";
  std::string keys;
  for (const QuizTxtWay& way : kQuizTxtWays) {
    keys += way.key;
    const std::filesystem::path name = freeNameBeside(pathOfName(input), way.ending);
    offer += std::string("  ") + way.key + "  " + way.label;
    if (!name.empty()) offer += " (" + caretNotation(nameOfPath(name.filename())) + ")";
    offer += "\n";
  }
  writeUtf8Text(OutputStream::Output, offer + "or Esc to write nothing: ");
  const char key = chosenKeyOnConsole(keys);
  const auto* chosen = std::ranges::find(kQuizTxtWays, key, &QuizTxtWay::key);
  return chosen == std::end(kQuizTxtWays) ? nullptr : chosen;
}

// Offers the dropped file `input` (`bytes`, shown as `shown`), when it is a
// quiz.txt, as the other formats, and writes it beside itself as the one chosen.
// The exit status, or -1 when it is no quiz.txt: no question of it loads.
int offerQuizTxt(const std::string& input, std::string_view bytes, const std::string& shown) {
  const auto loaded = static_cast<std::int64_t>(readQuizTxt(bytes).records.size());
  if (loaded == 0) return -1;
  const QuizTxtWay* way = askQuizTxtWay(input, shown, loaded);
  if (way == nullptr) {
    say(shown + ": nothing is written\n");
    return 0;
  }
  Destination destination = fileAt(pathOfName(input), true, way->ending);
  const ConvertTally tally = convertInto(false, way->format, bytes, shown, destination);
  if (tally.written == 0) return conversionStatus(tally);
  if (!finishBeside(input, destination)) return 2;
  say(shown + ": read as quiz.txt; " + plural(tally.written, "question") + " written as " +
      formatName(way->format) + " to '" + caretNotation(destination.writtenAs) + "'\n");
  return conversionStatus(tally);
}

int convertDropped(const std::string& input, const Request& request) {
  if (request.outputGiven && refuseOwnInput(input, request.output)) return 2;
  QuizStorage storage;
  if (!readSource(input, storage)) return 2;
  const std::string_view bytes = bytesOf(storage);
  const std::string shown = shownName(input);
  const std::optional<QuizFormat> format = droppedFormatOf(input, bytes);
  if (refuseUtf16(input, bytes, format && readsUtf16(*format))) return 2;
  if (!format && request.offersQuizTxt) {
    if (const int status = offerQuizTxt(input, bytes, shown); status >= 0) return status;
  }
  if (!format) {
    say(shown + ": error: this is neither Aiken, GIFT nor Moodle XML (no ANSWER: line, no " +
        "answers in braces, no <quiz> element); nothing is written\n");
    return 1;
  }
  KeptOutput kept;
  if (request.outputGiven && !keepOutput(request.output, kept)) return 2;
  Destination destination =
      request.outputGiven ? destinationOf(request) : fileAt(pathOfName(input), true);
  const ConvertTally tally =
      convertIntoKept(request.toQuiz, *format, bytes, shown, destination, kept);
  if (tally.written == 0) return conversionStatus(tally);
  if (request.outputGiven) {
    if (!finishOutput(kept, destination)) return 2;
  } else if (!finishBeside(input, destination)) {
    return 2;
  }
  const std::string written = request.outputGiven ? request.output : destination.writtenAs;
  say(shown + ": read as " + formatName(*format) + "; " + plural(tally.written, "question") +
      " written to '" + caretNotation(written) + "'\n");
  sayKept(kept);
  return conversionStatus(tally);
}

int run(const std::vector<std::string>& arguments, bool alone) {
  Request request;
  if (const int status = parseCommandLine(arguments, request); status >= 0) return status;
  request.offersQuizTxt = alone && !request.outputGiven;
  makeStandardStreamsBinary();
  std::ios::sync_with_stdio(false);
  // Nothing here waits on a prompt, so reading need not flush standard output first.
  std::cin.tie(nullptr);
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

// What a double-click in Explorer shows: the program alone in its window, with no
// file, is there to have files dropped on it.
void greet() {
  std::cout << kName
            << " turns question files into examora-quiz's quiz.txt, and\n"
               "a quiz.txt into them. Drop files on it in Explorer:\n"
               "  - Moodle XML, GIFT and Aiken files, spreadsheets (CSV, XLSX, ODS) and\n"
               "    Canvas or Blackboard exports are each written beside themselves as\n"
               "    NAME.quiz.txt;\n"
               "  - a quiz.txt is offered as Moodle XML, GIFT, Aiken or CSV, one key each,\n"
               "    and written beside itself as NAME.xml, NAME.gift, NAME.aiken.txt or\n"
               "    NAME.csv.\n"
               "No file is ever written over: when a name is taken, NAME (2) is used, and so\n"
               "on. From a command prompt, '"
            << kName << " --help' says more.\n";
}

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = commandLineArguments(argc, argv);
  const bool alone = aloneInConsoleWindow();
  int status = 0;
  if (alone && arguments.empty()) {
    greet();
  } else {
    status = run(arguments, alone);
  }
  // Started from Explorer (a double-click, a file dropped on it), the window would
  // close before the report could be read.
  if (alone) {
    std::cout << "\nPress any key to close this window.";
    waitForKeyPress();
  }
  return status;
}
