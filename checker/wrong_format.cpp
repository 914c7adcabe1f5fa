#include "checker/wrong_format.h"

#include <algorithm>

#include "formats/detect/detect_format.h"

std::string commandWord(const std::string& file) {
  const bool plain = !file.empty() && std::all_of(file.begin(), file.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("._-+/:\\").find(c) != std::string_view::npos;
  });
  return plain ? file : "\"" + file + "\"";
}

std::optional<std::string> otherFormatOf(std::string_view start) {
  const std::optional<QuizFormat> format = detectFormat(start);
  if (!format) return std::nullopt;
  if (*format == QuizFormat::Aiken) {
    if (convertibleQuestions(QuizFormat::Aiken, start) == 0) return std::nullopt;
    return "Aiken";
  }
  if (*format == QuizFormat::Gift) {
    if (convertibleQuestions(QuizFormat::Gift, start) == 0) return std::nullopt;
    return "GIFT";
  }
  // Only an XML document whose root is <quiz> is taken for the third format, and the
  // checker has no XML reader to count its questions with.
  return "Moodle XML";
}

std::string otherFormatNote(const std::string& format, const std::string& file) {
  return "this file is written in " + format + ", not as a quiz.txt; `examora-quiz-convert " +
         commandWord(file) + "` brings its questions in, written beside it as a quiz.txt";
}
