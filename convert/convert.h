// One conversion from start to end, apart from files and the command line: a whole
// input's bytes in, the converted text and the report for standard error out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/shared/quiz_format.h"
#include "formats/shared/quiz_record.h"

// Reads `bytes` as `format` with that format's reader, handing `sink` each record
// and message as it comes.
void readFormat(QuizFormat format, std::string_view bytes, const RecordSink& sink);

// Where a conversion sends what it makes, as it goes. Any member may be left empty.
struct ConvertOutput {
  void* context = nullptr;
  // The converted text, piece by piece; nothing when nothing converted.
  void (*text)(void* context, std::string_view text) = nullptr;
  // Reading's and writing's diagnostics, once all is written, in line order (for a
  // line, reading's first, each side's in the order said).
  void (*diagnostic)(void* context, const Diagnostic& diagnostic) = nullptr;
};

// What a conversion came to.
struct ConvertTally {
  std::int64_t written = 0;
  std::int64_t errors = 0;
  std::int64_t diagnostics = 0;
  std::int64_t notes = 0;  // of the diagnostics; neither errors nor warnings
};

// Reads `bytes` as `from` and writes their records as quiz.txt to `output`, each
// as it is read.
ConvertTally convertToQuizTxt(QuizFormat from, std::string_view bytes, const ConvertOutput& output);

// convertToQuizTxt from QTI, whose input may be an archive of several documents:
// `documents` gets their names ("" first, for the input itself), and a
// diagnostic's line tells which it is about and where (documentOfLine and
// lineInDocument of formats/qti/qti_export.h).
ConvertTally convertQtiToQuizTxt(std::string_view bytes, const ConvertOutput& output,
                                 std::vector<std::string>& documents);

// convertToQuizTxt from a workbook (XLSX or ODS, `from`), read once: `sheet` gets
// the name of the sheet its questions come from ("" for none) before any
// diagnostic reaches `output`.
ConvertTally convertWorkbookToQuizTxt(QuizFormat from, std::string_view bytes,
                                      const ConvertOutput& output, std::string& sheet);

// Reads `bytes` as quiz.txt, through the game's parser, and writes their records
// as `to` to `output`, each as it is read; nothing for a format only read.
ConvertTally convertFromQuizTxt(QuizFormat to, std::string_view bytes, const ConvertOutput& output);

// The lines that end the report: a count when there was anything to say, and that
// nothing is written when nothing converted.
std::string reportEnd(const std::string& inputName, const ConvertTally& tally);

// 0 every question converted, 1 something skipped or nothing to convert.
int conversionStatus(const ConvertTally& tally);
