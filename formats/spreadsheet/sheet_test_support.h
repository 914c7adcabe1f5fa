// What the spreadsheet tests share: sheets written as rows of strings, and what a
// reading came to as one text to compare.
#pragma once

#include <string>
#include <vector>

#include "formats/shared/quiz_record.h"
#include "formats/shared/source_text.h"
#include "formats/spreadsheet/table.h"
#include "text/diagnostic.h"

// Rows of text cells, numbered from 1.
inline std::vector<SheetRow> sheetOf(const std::vector<std::vector<std::string>>& cells) {
  std::vector<SheetRow> rows;
  for (const auto& row : cells) {
    SheetRow sheetRow{static_cast<std::int64_t>(rows.size()) + 1, {}};
    for (const std::string& text : row)
      sheetRow.cells.push_back({text, false, sheetRow.cells.size()});
    rows.push_back(sheetRow);
  }
  return rows;
}

// Each record as "LINE: text | A | B | C | D | letters" and each diagnostic as
// "LINE: error: message", records first, one a line.
inline std::string shownConversion(const Conversion& conversion) {
  std::string shown;
  for (const QuizRecord& r : conversion.records) {
    shown += std::to_string(r.line) + ": " + r.text;
    for (const std::string& option : r.options) shown += " | " + option;
    shown += " | " + letterList(r.answers) + "\n";
  }
  for (const Diagnostic& d : conversion.diagnostics) {
    shown += std::to_string(d.line) + ": " + severityLabel(d.severity) + " " + d.message + "\n";
  }
  return shown;
}
