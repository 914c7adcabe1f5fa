// A workbook file as the converter gets it: a ZIP archive whose parts the XLSX and
// ODS readers read (workbook.h), and telling a spreadsheet's file by what it holds.
#pragma once

#include <optional>
#include <string_view>

#include "formats/shared/quiz_format.h"
#include "formats/spreadsheet/workbook.h"

// The questions of the workbook `bytes`, XLSX or ODS (`format`); an error when the
// archive, or a part it needs, cannot be read.
WorkbookConversion readWorkbookFile(QuizFormat format, std::string_view bytes);

// The spreadsheet format `bytes` are in, by what they hold: XLSX for a ZIP archive
// with xl/workbook.xml, ODS for one with content.xml and a spreadsheet's mimetype,
// CSV for text with a header row; none when they are none of these.
std::optional<QuizFormat> spreadsheetFormatOf(std::string_view bytes);
