#include "formats/shared/quiz_format.h"

const char* formatName(QuizFormat format) {
  switch (format) {
    case QuizFormat::Aiken:
      return "Aiken";
    case QuizFormat::Gift:
      return "GIFT";
    case QuizFormat::MoodleXml:
      return "Moodle XML";
    case QuizFormat::Csv:
      return "CSV";
    case QuizFormat::Xlsx:
      return "XLSX";
    case QuizFormat::Ods:
      return "ODS";
    case QuizFormat::Qti:
      return "QTI";
  }
  return "";
}
