// Questions in a workbook: Excel's XLSX (Office Open XML) and LibreOffice's ODS
// (OpenDocument), each a ZIP archive of XML parts. These read a workbook's sheets
// as rows of cells, as the spreadsheet shows them, and its questions with the rules
// every sheet shares (table.h); the archive is read by whoever hands them its parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/shared/quiz_record.h"
#include "formats/spreadsheet/table.h"

// The parts of a workbook's archive, by name ("xl/workbook.xml", "content.xml").
struct WorkbookParts {
  void* context = nullptr;
  // Puts the bytes of the part `name` into `bytes`. False when there is no such part
  // (`why` left empty) or it cannot be read (`why` says why, in lower case).
  bool (*read)(void* context, std::string_view name, std::string& bytes,
               std::string& why) = nullptr;
};

struct WorkbookSheet {
  std::string name;
  std::vector<SheetRow> rows;  // by their numbers, empty rows left out
};

// A workbook's sheets in its own order, and why reading stopped, if it did (the
// sheets up to there kept, the last one's rows up to there).
struct WorkbookReading {
  std::vector<WorkbookSheet> sheets;
  std::string failure;  // empty when the whole workbook was read
};

// The sheets of an XLSX workbook: its cells placed by their references, shared and
// inline strings with every rich-text run but phonetic ones, numbers as their cell
// style's format shows them (shownNumber), formulas by the values last computed,
// TRUE and FALSE.
WorkbookReading readXlsxSheets(const WorkbookParts& parts);

// The sheets of an ODS workbook (content.xml): each cell's paragraphs as lines,
// repeated rows and cells as often as they stand (within a budget that a sheet of
// questions never meets), numbers as their text shows them, notes left out.
WorkbookReading readOdsSheets(const WorkbookParts& parts);

// The questions of a workbook: those of its first sheet that has a header row, else
// of its first sheet, and which sheet that is; an error when it could not be read
// whole or holds no sheet.
struct WorkbookConversion {
  std::string sheet;
  Conversion conversion;
};
WorkbookConversion readWorkbookQuestions(const WorkbookReading& reading);

// How a cell holding the number written `value` shows in the number format
// `code`: in General, a whole number without a point ("2", not "2.0"), any other
// with at most fifteen significant digits; in a format of digits ("0.00",
// "#,##0", "0%") with its decimals, thousands' commas and percent sign; in any
// other (a date, a currency, text around the number) as in General. `value`
// itself when it is no number.
std::string shownNumber(std::string_view value, std::string_view code = "General");
