// One conversion from start to end, apart from files and the command line: bytes
// in, the converted text and the report for standard error out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"

enum class QuizFormat { Aiken, Gift, MoodleXml };

// How messages name `format`: "Aiken", "GIFT", "Moodle XML".
const char* formatName(QuizFormat format);

// Reads `bytes` as `format`, with that format's reader.
Conversion readAs(QuizFormat format, std::string_view bytes);

// Writes `records` as `format`, with that format's writer.
Rendered writeAs(QuizFormat format, const std::vector<QuizRecord>& records);

struct ConvertResult {
  std::string text;                            // what to write; empty when nothing converted
  std::vector<ConvertDiagnostic> diagnostics;  // reading's and writing's, in line order
  std::int64_t written = 0;
  std::int64_t errors = 0;
};

// Reads `bytes` as `from` and writes them as quiz.txt.
ConvertResult convertToQuizTxt(QuizFormat from, std::string_view bytes);

// Reads `bytes` as quiz.txt, through the game's parser, and writes them as `to`.
ConvertResult convertFromQuizTxt(QuizFormat to, std::string_view bytes);

// The lines for standard error, "NAME:LINE: error: ..." or "... warning: ...", with
// control bytes in caret notation, then a count when there was anything to say.
// `inputName` is shown as it is.
std::string diagnosticReport(const std::string& inputName, const ConvertResult& result);

// 0 every question converted, 1 something skipped or nothing to convert.
int conversionStatus(const ConvertResult& result);
