// Questions kept in a spreadsheet, a row per question: what every sheet's reader
// (CSV, Excel's XLSX, LibreOffice's ODS) shares once it has the rows of cells. The
// header row says which column holds what; rows above it are passed over, other
// columns ignored; without a header, rows of six cells are read in order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/shared/quiz_record.h"

struct SheetCell {
  std::string text;        // as the spreadsheet shows it
  bool number = false;     // the cell holds a number, not text
  std::size_t column = 0;  // from 0 (column A)
};

struct SheetRow {
  std::int64_t number = 0;  // as the spreadsheet numbers it, from 1
  // The cells the sheet holds, by column; a cell not there is empty. A sheet need
  // not hold its empty cells, so a row costs what its cells say, wherever they stand.
  std::vector<SheetCell> cells;
};

// Where the header row puts each part of a question, by column from 0.
struct SheetColumns {
  std::size_t row = 0;  // the header row's index in the rows
  std::size_t question = 0;
  std::size_t options[4] = {};
  std::optional<std::size_t> correct;
  std::vector<std::size_t> extraOptions;  // a fifth option and on ("Answer 5", "E")
  std::vector<std::size_t> ignored;       // named columns of nothing a question needs
};

// The cell of `row` in `column`, or an empty one.
const SheetCell& sheetCellAt(const SheetRow& row, std::size_t column);

// The name `header` stands for, normalised: case, blanks and punctuation but "#"
// dropped, and anything from " - " or "(" on ("Answer 1 - max 75 characters" is
// "answer1", "Question #" "question#").
std::string sheetHeaderKey(std::string_view header);

// The first row that names the question and the four options, and where it puts
// every part; none when no row does.
std::optional<SheetColumns> findSheetHeader(const std::vector<SheetRow>& rows);

// How many columns `row` has up to its last cell that is not blank.
std::size_t filledCells(const SheetRow& row);

// The rows of a sheet as records and messages, the message lines the rows' numbers.
// With a header, every row below it with a question, four options and a right
// answer becomes a record; an empty row is passed over, any other is reported at
// its row and skipped, and one note at the header names the columns ignored.
// Without one, rows of six cells are the question, the options and the right
// answer; a sheet with no such row is one error that says which header names are
// understood. Line breaks in a cell become single spaces, with a warning; the
// blanks at a cell's ends are dropped.
Conversion readSheetRows(const std::vector<SheetRow>& rows);

// The right answers `cell` gives for `options`, as zero-based indices: letters
// ("B", "A, C", "a;c", "A|C", "AC"), option numbers ("2", "1,3", the number 2),
// or the whole text of one option. None when it gives none of these.
std::optional<std::vector<int>> sheetRightAnswers(const SheetCell& cell,
                                                  const std::array<std::string, 4>& options);
