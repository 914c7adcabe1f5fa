// A whole conversion held in memory, for the tests and the fuzz targets: each
// format's reader and writer on a whole input or list, and a conversion's text,
// report and exit status as the program would give them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/convert.h"

// Reads `bytes` as `format`, with that format's reader.
Conversion readAs(QuizFormat format, std::string_view bytes);

// Writes `records` as `format`, with that format's writer; nothing for a format
// that is only read (XLSX, ODS).
Rendered writeAs(QuizFormat format, const std::vector<QuizRecord>& records);

// A whole conversion, held.
struct ConvertResult {
  std::string text;                     // what to write; empty when nothing converted
  std::vector<Diagnostic> diagnostics;  // reading's and writing's, in line order
  std::int64_t written = 0;
  std::int64_t errors = 0;
};

// convertToQuizTxt, held.
ConvertResult convertToQuizTxt(QuizFormat from, std::string_view bytes);

// convertFromQuizTxt, held.
ConvertResult convertFromQuizTxt(QuizFormat to, std::string_view bytes);

// The whole report for standard error: each diagnostic's line, then its end.
std::string diagnosticReport(const std::string& inputName, const ConvertResult& result);

// 0 every question converted, 1 something skipped or nothing to convert.
int conversionStatus(const ConvertResult& result);
