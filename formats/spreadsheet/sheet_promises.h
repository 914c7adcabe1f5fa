// What reading a sheet promises, checked on any bytes: by the fuzz targets of CSV
// and of workbooks, and by the tests that replay their seeds and the inputs they
// once failed on.
#pragma once

#include <string>
#include <string_view>

#include "formats/shared/quiz_record.h"

// Empty when every promise holds for `read`, what a sheet came to, else what broke:
// - each record has a question, four options and right answers among them;
// - as quiz.txt, each record is written or reported skipped with one error, and what
//   is written loads in the game's parser without a single message;
// - written as CSV and read back, the records give the same quiz.txt, but for the
//   blanks at their texts' ends and the records the CSV writer reports skipped.
std::string checkSheetPromises(const Conversion& read);

// checkSheetPromises for `bytes` read as CSV, and read the same twice.
std::string checkCsvPromises(std::string_view bytes);

// The promises of checkSheetPromises but the first for the quiz.txt `bytes`: its
// records through quiz.txt, and through CSV and back.
std::string checkCsvWritePromises(std::string_view bytes);

// checkSheetPromises for `bytes` as the XML of a workbook's part: as the one sheet
// of an XLSX workbook and as an ODS workbook's content.xml, each read the same
// twice (workbook_promises.cpp, on the XML reader).
std::string checkWorkbookPromises(std::string_view bytes);
