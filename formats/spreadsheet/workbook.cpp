// Which sheet of a workbook holds the questions, and numbers as a sheet shows them.
#include <charconv>
#include <cmath>

#include "formats/spreadsheet/workbook.h"

WorkbookConversion readWorkbookQuestions(const WorkbookReading& reading) {
  WorkbookConversion out;
  const WorkbookSheet* chosen = nullptr;
  for (const WorkbookSheet& sheet : reading.sheets) {
    if (findSheetHeader(sheet.rows)) {
      chosen = &sheet;
      break;
    }
  }
  if (chosen == nullptr && !reading.sheets.empty()) chosen = &reading.sheets.front();
  if (chosen != nullptr) {
    out.sheet = chosen->name;
    out.conversion = readSheetRows(chosen->rows);
  }
  if (!reading.failure.empty()) {
    out.conversion.diagnostics.push_back(
        {0, Severity::Error, reading.failure + "; what stands after that is not read"});
  } else if (reading.sheets.empty()) {
    out.conversion.diagnostics.push_back({0, Severity::Error, "the workbook holds no sheet"});
  }
  return out;
}

std::string shownNumber(std::string_view value) {
  double number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number)) {
    return std::string(value);
  }
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text, number, std::chars_format::general, 15);
  std::string shown(text, written.ptr);
  if (shown == "-0") shown = "0";
  return shown;
}
