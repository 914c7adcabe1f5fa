// Reading ODS: content.xml holds every sheet as a <table:table>, its rows and cells
// in order, runs of the same row or cell written once with a repeat count.
#include <algorithm>
#include <charconv>

#include "formats/spreadsheet/workbook.h"
#include "formats/spreadsheet/workbook_xml.h"

namespace {

// Repeats of a row or cell that is not empty make at most this many cells more in
// a workbook: enough for any sheet of questions, and a few bytes of XML cannot ask
// for gigabytes.
constexpr std::size_t kRepeatBudget = 1u << 20;

struct OdsReading {
  std::vector<std::string> open;
  std::vector<WorkbookSheet> sheets;
  int tables = 0;  // tables open: a table inside a cell is not a sheet
  std::int64_t nextRow = 1;
  std::int64_t rowRepeats = 1;
  SheetRow row{};
  std::size_t column = 0;
  std::size_t cellRepeats = 1;
  SheetCell cell{};
  std::string value{};  // office:value, for a number cell with no text
  bool inCell = false;
  int paragraphs = 0;
  int annotations = 0;  // open: a note's text is not the cell's
  std::size_t budget = kRepeatBudget;
};

// A repeat count attribute, at least 1 and at most a sheet's rows.
std::int64_t repeats(const XmlAttribute* a, std::size_t count, std::string_view name) {
  const std::string_view given = attributeValue(a, count, name);
  std::int64_t n = 1;
  const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), n);
  return error == std::errc() && end == given.data() + given.size() && n > 1
             ? std::min(n, kSheetRows)
             : 1;
}

void startCell(OdsReading& r, const XmlAttribute* a, std::size_t count) {
  const std::string_view type = attributeValue(a, count, "value-type");
  r.cell = SheetCell{{}, type == "float" || type == "percentage" || type == "currency", r.column};
  r.value = attributeValue(a, count, "value");
  r.cellRepeats = static_cast<std::size_t>(
      std::min<std::int64_t>(repeats(a, count, "number-columns-repeated"), kSheetColumns));
  r.inCell = true;
  r.paragraphs = 0;
}

void onStart(OdsReading& r, const XmlAttribute* a, std::size_t count) {
  const std::string& name = r.open.back();
  if (name == "annotation") ++r.annotations;
  if (name == "table") {
    if (++r.tables == 1) {
      r.sheets.push_back({std::string(attributeValue(a, count, "name")), {}});
      r.nextRow = 1;
    }
    return;
  }
  if (r.tables != 1 || r.annotations > 0) return;
  if (name == "table-row" && !r.inCell) {
    r.row = SheetRow{r.nextRow, {}};
    r.rowRepeats = repeats(a, count, "number-rows-repeated");
    r.column = 0;
  } else if ((name == "table-cell" || name == "covered-table-cell") && !r.inCell) {
    startCell(r, a, count);
  } else if (r.inCell && (name == "p" || name == "h")) {
    if (r.paragraphs++ > 0) r.cell.text += '\n';
  } else if (r.inCell && name == "s") {
    r.cell.text.append(
        static_cast<std::size_t>(std::min<std::int64_t>(repeats(a, count, "c"), 1024)), ' ');
  } else if (r.inCell && name == "tab") {
    r.cell.text += '\t';
  } else if (r.inCell && name == "line-break") {
    r.cell.text += '\n';
  }
}

void onText(OdsReading& r, std::string_view text) {
  if (r.tables == 1 && r.inCell && r.annotations == 0 && r.paragraphs > 0) r.cell.text += text;
}

void endCell(OdsReading& r) {
  r.inCell = false;
  if (r.paragraphs == 0 && r.cell.number) r.cell.text = shownNumber(r.value);
  const std::size_t end = std::min(kSheetColumns, r.column + r.cellRepeats);
  if (!r.cell.text.empty()) {
    for (std::size_t c = r.column; c < end; ++c) {
      if (c > r.column && r.budget == 0) break;
      if (c > r.column) --r.budget;
      r.row.cells.push_back(r.cell);
      r.row.cells.back().column = c;
    }
  }
  r.column = end;
}

void endRow(OdsReading& r) {
  const std::int64_t first = r.row.number;
  r.nextRow = std::min(first + r.rowRepeats, kSheetRows + 1);
  if (r.row.cells.empty() || first > kSheetRows) return;
  std::vector<SheetRow>& rows = r.sheets.back().rows;
  for (std::int64_t n = first; n < r.nextRow; ++n) {
    if (n > first && r.budget < r.row.cells.size()) break;
    if (n > first) r.budget -= r.row.cells.size();
    rows.push_back(r.row);
    rows.back().number = n;
  }
}

void onEnd(OdsReading& r) {
  const std::string& name = r.open.back();
  if (name == "annotation") --r.annotations;
  if (name == "table") --r.tables;
  if (r.tables != 1 || r.annotations > 0) return;
  if ((name == "table-cell" || name == "covered-table-cell") && r.inCell) {
    endCell(r);
  } else if (name == "table-row" && !r.inCell) {
    endRow(r);
  }
}

}  // namespace

WorkbookReading readOdsSheets(const WorkbookParts& parts) {
  WorkbookReading reading;
  OdsReading ods;
  readWorkbookPart(parts, "content.xml", walkEvents(ods), reading.failure, true);
  reading.sheets = std::move(ods.sheets);
  return reading;
}
