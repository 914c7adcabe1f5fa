#include "checker/fix_command.h"

#include <cstdint>
#include <iostream>
#include <optional>

#include "checker/check.h"
#include "checker/files.h"
#include "checker/fix.h"
#include "checker/report.h"
#include "checker/utf16.h"
#include "checker/wrong_format.h"
#include "console/console.h"
#include "platform/backups.h"
#include "platform/program_io.h"

namespace {

// A file read whole, and what mending makes of it.
struct Mending {
  std::string bytes;
  // Written in a format the converter brings in: then nothing is mended.
  std::optional<std::string> otherFormat;
  // In UTF-16 that is not whole, so not to be written as UTF-8: nothing is mended.
  ByteOrderMark brokenUtf16 = ByteOrderMark::None;
  MendedText mended;
};

void say(const std::string& message) {
  std::cout.flush();
  writeUtf8Text(OutputStream::Error, message);
}

// Reads `file` and finds its mends; false, said on standard error when `quiet` is
// not set, when it cannot be read.
bool prepare(const std::string& file, Mending& m, bool quiet) {
  std::string why;
  if (!loadQuizBytes(file, m.bytes, UINT64_MAX, why)) {
    if (!quiet) say(std::string(kName) + ": cannot read '" + shownName(file) + "': " + why + "\n");
    return false;
  }
  m.otherFormat = otherFormatOf(std::string_view(m.bytes).substr(0, kFormatSniffBytes));
  if (m.otherFormat && checkQuizText(m.bytes).questionsLoaded > 0) m.otherFormat.reset();
  const ByteOrderMark mark = byteOrderMarkOf(m.bytes);
  if (m.otherFormat || !isUtf16(mark)) {
    m.mended = m.otherFormat ? MendedText{m.bytes, {}} : mendQuizText(m.bytes);
    return true;
  }
  // UTF-16 is written as UTF-8 first, which the other mends then read as the game will.
  const std::optional<std::string> utf8 = utf8OfUtf16(m.bytes);
  if (!utf8) {
    m.brokenUtf16 = mark;
    m.mended = MendedText{m.bytes, {}};
    return true;
  }
  m.mended = mendQuizText(*utf8);
  m.mended.mends.insert(m.mended.mends.begin(), {1, utf16MendMessage(mark)});
  return true;
}

// What is left of the mended text, reported.
FileCheck checkWhatIsLeft(Printer& printer, const std::string& file, const Mending& m) {
  if (m.otherFormat) return printOtherFormat(printer, *m.otherFormat, file);
  if (m.brokenUtf16 != ByteOrderMark::None) {
    const std::int64_t loaded = checkQuizText(m.bytes).questionsLoaded;
    printDiagnostic(&printer, utf16Error(m.brokenUtf16, loaded, file, false));
    return utf16Check(loaded);
  }
  return checkQuizText(m.mended.text, {&printer, printDiagnostic});
}

std::string aboutInPlace(const std::string& shown, const Mending& m, int backup) {
  if (m.mended.mends.empty()) return "nothing to mend; the file is left as it was";
  return "mended; the original is kept as " + shown + backupEnding(backup);
}

// Writes what mending made of `file` (in place when `output` is empty) and reports
// each mend, then what is left of the mended text.
int writeAndReport(const std::string& file, const std::string& output, const Mending& m) {
  const bool inPlace = output.empty();
  const std::string shown = shownName(file);
  Printer printer{inPlace || output == "-" ? shown : displayText(output),
                  output == "-" ? OutputStream::Error : OutputStream::Output};
  std::string failure;
  int backup = inPlace ? 0 : -1;
  if (inPlace
          ? !m.mended.mends.empty() && !mendInPlace(file, m.bytes, m.mended.text, backup, failure)
          : !writeMended(output, m.mended.text, backup, failure)) {
    say(failure);
    return 2;
  }
  for (const AppliedMend& mend : m.mended.mends) printMend(printer, mend);
  const FileCheck check = checkWhatIsLeft(printer, file, m);
  if (inPlace) printAboutFile(printer, aboutInPlace(shown, m, backup));
  // A file -o wrote over is kept as the converter keeps one.
  if (!inPlace && backup >= 0) {
    printAboutFile(printer,
                   "replaced; the original is kept as " + printer.file + backupEnding(backup));
  }
  printSummary(printer, check);
  return checkStatus(check);
}

}  // namespace

int fixFile(const std::string& file, const std::string& output) {
  Mending m;
  if (!prepare(file, m, false)) return 2;
  // Written over its own input under another name, or through a link to it, the
  // file would lose its original: that is a mend in place, which keeps it.
  const bool ontoItself = file != "-" && output != "-" && !output.empty() && sameFile(file, output);
  return writeAndReport(file, ontoItself ? std::string() : output, m);
}

void offerMends(const std::vector<std::string>& files, std::vector<int>& statuses) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    Mending m;
    // A read-only file is not offered: it would not be mended.
    if (files[i] == "-" || statuses[i] == 2 || !prepare(files[i], m, true) ||
        m.mended.mends.empty() || isReadOnlyFile(pathOfName(files[i]))) {
      continue;
    }
    const int backup = freeBackupNumber(files[i]);
    if (backup < 0) continue;
    const std::string shown = shownName(files[i]);
    std::string question = std::to_string(m.mended.mends.size());
    question += " of these mistakes can be mended for you. Mend " + shown +
                " now? The original is kept as " + shown + backupEnding(backup) + ". [y/n] ";
    std::cout << "\n";
    writeUtf8Text(OutputStream::Output, question);
    if (answeredYesOnConsole()) statuses[i] = writeAndReport(files[i], "", m);
  }
}
