// Questions as CSV, a spreadsheet's plain-text form, both ways: rows of cells split
// as RFC 4180 writes them (quoted cells, doubled quotes, line breaks inside quotes),
// with commas, semicolons (Excel's CSV in much of Europe) or tabs between cells,
// read with the rules every sheet shares (table.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/shared/quiz_record.h"
#include "formats/spreadsheet/table.h"

// The text of CSV bytes in UTF-8: without a UTF-8 byte order mark, UTF-16 with one
// decoded (what is not UTF-16 becoming U+FFFD, with a warning into `diagnostics`),
// any other bytes kept as they are.
std::string csvText(std::string_view bytes, std::vector<Diagnostic>& diagnostics);

// The rows of `text` with `separator` between cells, numbered from 1; a warning
// into `diagnostics` for a quote that opens a cell and never closes it.
std::vector<SheetRow> splitCsv(std::string_view text, char separator,
                               std::vector<Diagnostic>& diagnostics);

// The separator `text` uses: the one its header row is found with, the first
// such row winning; else the one that cuts its first row that is not empty into
// the most cells; a comma when nothing tells.
char csvSeparator(std::string_view text);

// Whether the rows of the CSV bytes `bytes`, cut by the separator they use, hold a
// header row.
bool csvHasHeader(std::string_view bytes);

// Reads CSV bytes as a sheet: every row with a question, four options and a right
// answer becomes a record, every other that is not empty is reported at its row.
Conversion readCsv(std::string_view bytes);

// CSV's writer at work: where it writes, the count written, and the record as CSV
// keeps it.
struct CsvWriter {
  TextSink out;
  std::int64_t written = 0;
  QuizRecord kept{};
};

// Writes `record` as a row of CSV that spreadsheet programs open alike: UTF-8 with
// a byte order mark (so that Excel takes it as UTF-8) and a header row
// "Question,A,B,C,D,Correct" before the first, its right letters as "A, C", CR LF
// line ends and quotes as RFC 4180 puts them. Blanks at a text's ends are dropped
// with a warning, and a text that begins like a formula ("=", "+", "@", "-" before
// anything but a number) is warned about; a record that would not read back the same and go on to
// quiz.txt the same is reported and left out.
void writeRecord(CsvWriter& writer, const QuizRecord& record);

// writeRecord for each of `records`.
Rendered writeCsv(const std::vector<QuizRecord>& records);
