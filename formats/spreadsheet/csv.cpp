// CSV's cells, its encodings, and the writer that reads back each row it writes.
#include "formats/spreadsheet/csv.h"

#include <algorithm>
#include <optional>

#include "formats/quiz_txt/quiz_txt.h"
#include "formats/shared/source_text.h"
#include "text/diagnostic.h"
#include "text/encoding.h"
#include "text/text.h"

namespace {

// Splitting CSV: the row being built and the cell in it.
struct CsvSplit {
  std::vector<SheetRow> rows;
  SheetRow row{};
  std::string cell{};
  bool rowStarted = false;
  bool cellStarted = false;  // a quote now is the cell's text, not its opening
};

void endCell(CsvSplit& s) {
  s.row.cells.push_back({std::move(s.cell), false, s.row.cells.size()});
  s.cell.clear();
  s.cellStarted = false;
}

void endRow(CsvSplit& s) {
  endCell(s);
  s.row.number = static_cast<std::int64_t>(s.rows.size()) + 1;
  s.rows.push_back(std::move(s.row));
  s.row = SheetRow{};
  s.rowStarted = false;
}

// The quoted cell that starts at text[i] (its opening quote), onto s.cell: doubled
// quotes are one. Returns the index just after its closing quote, or npos when
// none closes it.
std::size_t takeQuoted(std::string_view text, std::size_t i, CsvSplit& s) {
  for (++i; i < text.size(); ++i) {
    if (text[i] != '"') {
      s.cell += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      s.cell += '"';
      ++i;
    } else {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

std::string quotedCell(std::string_view text, char separator) {
  if (text.find_first_of(std::string("\"\r\n") + separator) == std::string_view::npos) {
    return std::string(text);
  }
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

constexpr std::string_view kCsvHeader = "Question,A,B,C,D,Correct\r\n";

// `record` as one CSV row, its texts as `kept`.
std::string csvRow(const QuizRecord& kept) {
  std::string row = quotedCell(kept.text, ',');
  for (const std::string& option : kept.options) row += ',' + quotedCell(option, ',');
  return row + ',' + quotedCell(letterList(kept.answers), ',') + "\r\n";
}

// Whether the row written for `expected` reads back as exactly it, not a word said.
bool readsBack(const std::string& row, const QuizRecord& expected) {
  const Conversion back = readCsv(std::string(kCsvHeader) + row);
  return back.diagnostics.empty() && back.records.size() == 1 && back.records[0] == expected;
}

// `record` with the blanks at its texts' ends dropped, into `kept`; the names of the
// texts that lost any.
std::string keptInCsv(const QuizRecord& record, QuizRecord& kept) {
  std::string trimmed;
  kept = record;
  for (int part = 0; part < 5; ++part) {
    std::string& text = part == 0 ? kept.text : kept.options[part - 1];
    const std::string_view inner = trimBlanks(text);
    if (inner.size() != text.size()) {
      listName(trimmed, partName(part));
      text = std::string(inner);
    }
  }
  return trimmed;
}

// Whether a spreadsheet program opening the CSV may take `text` for a formula and
// show its result, or run it: it begins with "=", "+", "@", or "-" before
// anything but a number.
bool looksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  if (text[0] == '=' || text[0] == '+' || text[0] == '@') return true;
  return text[0] == '-' &&
         (text.size() == 1 || !((text[1] >= '0' && text[1] <= '9') || text[1] == '.'));
}

// The names of the texts of `record` that looksLikeFormula.
std::string formulaLike(const QuizRecord& record) {
  std::string names;
  for (int part = 0; part < 5; ++part) {
    if (looksLikeFormula(part == 0 ? record.text : record.options[part - 1]))
      listName(names, partName(part));
  }
  return names;
}

}  // namespace

std::string csvText(std::string_view bytes, std::vector<Diagnostic>& diagnostics) {
  const ByteOrderMark mark = byteOrderMarkOf(bytes);
  if (mark == ByteOrderMark::Utf8) bytes.remove_prefix(kByteOrderMark.size());
  if (!isUtf16(mark)) {
    return std::string(bytes);
  }
  // Each unit that is not UTF-16 is read as U+FFFD, the replacement character.
  Utf16Decoded text = decodeUtf16(bytes.substr(2), mark == ByteOrderMark::Utf16Big, "\xEF\xBF\xBD");
  if (text.bad > 0) {
    diagnostics.push_back({0, Severity::Warning,
                           "the UTF-16 text holds " +
                               plural(static_cast<std::int64_t>(text.bad), "unit") +
                               " that are not UTF-16; each is read as U+FFFD"});
  }
  return std::move(text.utf8);
}

std::vector<SheetRow> splitCsv(std::string_view text, char separator,
                               std::vector<Diagnostic>& diagnostics) {
  CsvSplit s;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    s.rowStarted = true;
    if (c == '"' && !s.cellStarted) {
      s.cellStarted = true;
      i = takeQuoted(text, i, s);
      if (i == std::string_view::npos) {
        diagnostics.push_back({static_cast<std::int64_t>(s.rows.size()) + 1, Severity::Warning,
                               "a quote opens a cell here that no quote closes; the rest of "
                               "the file is read as that cell"});
        i = text.size();
      }
    } else if (c == separator) {
      endCell(s);
      ++i;
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      endRow(s);
      i += c == '\r' ? 2 : 1;
    } else {
      s.cell += c;
      s.cellStarted = true;
      ++i;
    }
  }
  if (s.rowStarted) endRow(s);
  return std::move(s.rows);
}

char csvSeparator(std::string_view text) {
  constexpr char kSeparators[] = {',', ';', '\t'};
  std::optional<std::size_t> bestHeader;
  char best = ',';
  std::size_t mostCells = 0;
  char widest = ',';
  for (const char separator : kSeparators) {
    std::vector<Diagnostic> ignored;
    const std::vector<SheetRow> rows = splitCsv(text, separator, ignored);
    if (const auto header = findSheetHeader(rows);
        header && (!bestHeader || header->row < *bestHeader)) {
      bestHeader = header->row;
      best = separator;
    }
    const auto first =
        std::ranges::find_if(rows, [](const SheetRow& r) { return filledCells(r) > 0; });
    if (first != rows.end() && first->cells.size() > mostCells) {
      mostCells = first->cells.size();
      widest = separator;
    }
  }
  return bestHeader ? best : widest;
}

bool csvHasHeader(std::string_view bytes) {
  std::vector<Diagnostic> ignored;
  const std::string text = csvText(bytes, ignored);
  return findSheetHeader(splitCsv(text, csvSeparator(text), ignored)).has_value();
}

Conversion readCsv(std::string_view bytes) {
  std::vector<Diagnostic> said;
  const std::string text = csvText(bytes, said);
  const std::vector<SheetRow> rows = splitCsv(text, csvSeparator(text), said);
  Conversion conversion = readSheetRows(rows);
  if (!said.empty()) {
    said.insert(said.end(), conversion.diagnostics.begin(), conversion.diagnostics.end());
    sortByLine(said);
    conversion.diagnostics = std::move(said);
  }
  return conversion;
}

void writeRecord(CsvWriter& writer, const QuizRecord& record) {
  const std::string trimmed = keptInCsv(record, writer.kept);
  const std::string row = csvRow(writer.kept);
  if (!readsBack(row, writer.kept) || !comesThroughQuizTxt(writer.kept)) {
    sendDiagnostic(
        writer.out, record.line, true,
        "the question cannot be written as CSV without changing it" + skippedAt(record.line));
    return;
  }
  if (!trimmed.empty()) {
    sendDiagnostic(writer.out, record.line, false,
                   "blanks at the start or end of " + trimmed + " are not kept in CSV");
  }
  if (const std::string formulas = formulaLike(writer.kept); !formulas.empty()) {
    sendDiagnostic(writer.out, record.line, false,
                   formulas +
                       " begins like a formula, which a spreadsheet program may compute "
                       "or run when it opens the CSV: check it there");
  }
  if (writer.written++ == 0) {
    sendText(writer.out, kByteOrderMark);
    sendText(writer.out, kCsvHeader);
  }
  sendText(writer.out, row);
}

Rendered writeCsv(const std::vector<QuizRecord>& records) {
  return writeAll<CsvWriter>(records);
}
