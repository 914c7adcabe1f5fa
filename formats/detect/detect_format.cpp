#include "formats/detect/detect_format.h"

#include <cstdint>
#include <string>

#include "formats/aiken/aiken.h"
#include "formats/gift/gift.h"
#include "formats/quiz_txt/quiz_txt.h"
#include "text/encoding.h"
#include "text/text.h"

namespace {

bool isBlankByte(char c) {
  return c == ' ' || c == '\t';
}

// What each format's own marks say about `bytes`.
struct Marks {
  bool answerLine = false;   // Aiken: "ANSWER: B"
  bool answerBlock = false;  // GIFT: "{ =right ~wrong }"
};

Marks marksOf(std::string_view bytes) {
  Marks marks;
  bool braceOpen = false;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    while (!line.empty() && isBlankByte(line.front())) line.remove_prefix(1);
    if (startsCaseless(line, "ANSWER:")) marks.answerLine = true;
    if (line.starts_with("//")) continue;  // a GIFT comment may say anything
    // GIFT writes a brace that is text as \{ or \}.
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\') {
        ++i;
      } else if (line[i] == '{') {
        braceOpen = true;
      } else if (line[i] == '}' && braceOpen) {
        marks.answerBlock = true;
      }
    }
  }
  return marks;
}

// How much of a UTF-16 file is looked at for its root element: what stands before a
// root is short.
constexpr std::size_t kRootLooked = 1 << 16;  // characters

bool isXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The name at the start of `text`, up to a blank, '>', '/' or '['.
std::string_view nameAtStart(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !isXmlSpace(text[end]) && text[end] != '>' && text[end] != '/' &&
         text[end] != '[') {
    ++end;
  }
  return text.substr(0, end);
}

// Whether the root element of the XML `text` is named `quiz`: what stands before it
// (the declaration, comments, processing instructions) is passed over, and a
// document type declaration names the root.
bool rootIsQuiz(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (true) {
    while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
    std::string_view end;
    if (text.starts_with("<?")) {
      end = "?>";
    } else if (text.starts_with("<!--")) {
      end = "-->";
    } else if (text.starts_with("<!DOCTYPE")) {
      text.remove_prefix(9);
      while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
      return nameAtStart(text) == "quiz";
    } else {
      return text.starts_with("<") && nameAtStart(text.substr(1)) == "quiz";
    }
    const std::size_t close = text.find(end, 2);
    if (close == std::string_view::npos) return false;
    text.remove_prefix(close + end.size());
  }
}

void writeAsQuizTxt(void* context, QuizRecord& record) {
  writeRecord(*static_cast<QuizTxtWriter*>(context), record);
}

}  // namespace

std::int64_t convertibleQuestions(QuizFormat from, std::string_view bytes) {
  QuizTxtWriter writer;
  const RecordSink sink{&writer, writeAsQuizTxt};
  if (from == QuizFormat::Gift) {
    readGiftInto(bytes, sink);
  } else {
    readAikenInto(bytes, sink);
  }
  return writer.written;
}

std::optional<QuizFormat> detectFormat(std::string_view bytes) {
  if (hasUtf16ByteOrderMark(bytes) ? rootIsQuiz(asciiOfUtf16Start(bytes, kRootLooked))
                                   : rootIsQuiz(bytes))
    return QuizFormat::MoodleXml;
  const Marks marks = marksOf(bytes);
  if (marks.answerLine && marks.answerBlock) {
    const std::int64_t aiken = convertibleQuestions(QuizFormat::Aiken, bytes);
    const std::int64_t gift = convertibleQuestions(QuizFormat::Gift, bytes);
    return gift > aiken ? QuizFormat::Gift : QuizFormat::Aiken;
  }
  if (marks.answerBlock) return QuizFormat::Gift;
  if (marks.answerLine) return QuizFormat::Aiken;
  return std::nullopt;
}
