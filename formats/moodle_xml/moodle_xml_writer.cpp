// Writing Moodle XML: each record as one <question type="multichoice">, its texts
// HTML that shows them as they are, checked by reading it back before it goes out.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "formats/moodle_xml/moodle_xml.h"
#include "formats/quiz_txt/quiz_txt.h"
#include "formats/shared/html_text.h"
#include "formats/shared/source_text.h"
#include "text/encoding.h"
#include "text/text.h"

namespace {

constexpr std::string_view kDocumentStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
constexpr std::string_view kDocumentEnd = "</quiz>\n";

// A question's name in Moodle's question bank: the start of its text, in at most
// this many characters.
constexpr std::size_t kNameCharacters = 60;

// Whether XML 1.0 has the character `c` at all: not the control characters other
// than tab, line feed and carriage return, nor U+FFFE and U+FFFF.
bool isXmlCharacter(char32_t c) {
  return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

std::string codePointName(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (; c > 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kHex[c & 0xF]);
  return "U+" + digits;
}

// Why part `part` of a record (0: the question text), `text`, cannot be said in
// Moodle XML at all, or empty when it can.
std::string whyNotXml(std::string_view text, int part) {
  if (trimWhiteSpace(text).empty()) {
    return partName(part) + (isBlank(text)
                                 ? std::string(" is blank")
                                 : std::string(" is nothing but white space, which HTML hides"));
  }
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Character c = utf8CharacterAt(text, pos);
    if (c.length == 0) {
      return partName(part) +
             " is not UTF-8 text, which Moodle XML must be (save the quiz file as UTF-8 "
             "first)";
    }
    if (!isXmlCharacter(c.code)) {
      return partName(part) + " holds the character " + codePointName(c.code) +
             ", which XML cannot carry";
    }
    pos += c.length;
  }
  return {};
}

// Adds `text` as the content of a <text> element to `xml`: HTML that shows it as it
// is, in a CDATA section where the HTML holds references, so that a reader of the
// file sees them once escaped rather than twice.
void appendTextElement(std::string& xml, std::string_view text) {
  xml += "<text>";
  const std::size_t start = xml.size();
  appendEscapedHtml(xml, text);
  if (xml.find('&', start) != std::string::npos) {
    xml.insert(start, "<![CDATA[");
    xml += "]]>";
  }
  xml += "</text>";
}

// The start of `text`, whole words where it can be and at most kNameCharacters
// characters, as a question's name; "..." where it is cut.
std::string questionName(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < text.size() && characters < kNameCharacters;
       ++characters) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  if (end == text.size()) return std::string(text);
  if (const std::size_t space = text.substr(0, end + 1).rfind(' ');
      space != std::string_view::npos && space > 0) {
    end = space;
  }
  return std::string(trimWhiteSpace(text.substr(0, end))) + "...";
}

// Adds `record` to `xml` as one <question>.
void appendQuestion(std::string& xml, const QuizRecord& record) {
  // The name is plain text, not HTML: only XML's escapes.
  xml += "  <question type=\"multichoice\">\n    <name><text>";
  appendEscapedHtml(xml, questionName(record.text));
  xml += "</text></name>\n    <questiontext format=\"html\">";
  appendTextElement(xml, record.text);
  xml +=
      "</questiontext>\n"
      "    <single>true</single>\n"
      "    <shuffleanswers>0</shuffleanswers>\n"
      "    <answernumbering>ABCD</answernumbering>\n";
  for (int i = 0; i < 4; ++i) {
    const bool right =
        std::find(record.answers.begin(), record.answers.end(), i) != record.answers.end();
    xml += right ? "    <answer fraction=\"100\" format=\"html\">"
                 : "    <answer fraction=\"0\" format=\"html\">";
    appendTextElement(xml, record.options[static_cast<std::size_t>(i)]);
    xml += "</answer>\n";
  }
  xml += "  </question>\n";
}

// `record` as Moodle shows it, into `shown`, the changes HTML forces listed in
// `atEnds` and `inside`.
void asHtmlShowsIt(const QuizRecord& record, QuizRecord& shown, std::string& atEnds,
                   std::string& inside) {
  for (int part = 0; part < 5; ++part) {
    const std::string& text = part == 0 ? record.text : record.options[part - 1];
    std::string& collapsed = part == 0 ? shown.text : shown.options[part - 1];
    const std::string_view trimmed = trimWhiteSpace(text);
    collapsed.clear();
    appendCollapsed(collapsed, text);
    if (trimmed.size() != text.size()) listName(atEnds, partName(part));
    if (collapsed != trimmed) listName(inside, partName(part));
  }
  shown.answers = record.answers;
  std::sort(shown.answers.begin(), shown.answers.end());
  shown.answers.erase(std::unique(shown.answers.begin(), shown.answers.end()), shown.answers.end());
}

// True when the question at the end of `writer.xml`, from `from` on, reads back as
// `expected` with not a word said, and goes on to quiz.txt as itself. The questions
// are read back as one document, each the next piece of it; after one that does
// not read back, a new document begins.
bool readsBackAs(MoodleXmlWriter& writer, std::size_t from, const QuizRecord& expected) {
  MoodleXmlReading& reading = *writer.reading;
  if (!writer.readingOn) {
    startMoodleXmlPieces(reading);
    writer.readingOn =
        readMoodleXmlPiece(reading, kDocumentStart, readBackInto(writer.back, expected)) &&
        writer.back.records == 0 && writer.back.diagnostics == 0;
  }
  writer.readingOn = writer.readingOn &&
                     readMoodleXmlPiece(reading, std::string_view(writer.xml).substr(from),
                                        readBackInto(writer.back, expected)) &&
                     cameBack(writer.back);
  return writer.readingOn && comesThroughQuizTxt(expected);
}

void warnOfChanges(const MoodleXmlWriter& writer, const QuizRecord& record,
                   const QuizRecord& expected, const std::string& atEnds,
                   const std::string& inside) {
  if (expected.answers != record.answers) {
    sendDiagnostic(writer.out, record.line, false,
                   rightAnswersMarkedOnce(record.answers, expected.answers, "Moodle XML"));
  }
  if (!atEnds.empty()) {
    sendDiagnostic(writer.out, record.line, false,
                   "white space at the start or end of " + atEnds + " is not kept in Moodle XML");
  }
  if (!inside.empty()) {
    sendDiagnostic(
        writer.out, record.line, false,
        "white space inside " + inside + " becomes single spaces in Moodle XML, as HTML shows it");
  }
}

}  // namespace

void writeRecord(MoodleXmlWriter& writer, const QuizRecord& record) {
  std::string whyNot;
  for (int part = 0; part < 5 && whyNot.empty(); ++part) {
    whyNot = whyNotXml(part == 0 ? record.text : record.options[part - 1], part);
  }
  if (!whyNot.empty()) {
    sendDiagnostic(writer.out, record.line, true, whyNot + skippedAt(record.line));
    return;
  }
  std::string atEnds;
  std::string inside;
  QuizRecord& expected = writer.expected;
  asHtmlShowsIt(record, expected, atEnds, inside);
  writer.xml.clear();
  if (writer.written == 0) writer.xml = kDocumentStart;
  const std::size_t question = writer.xml.size();
  appendQuestion(writer.xml, expected);
  // The promise: what is written reads back, and on to quiz.txt, as `expected`.
  if (!readsBackAs(writer, question, expected)) {
    sendDiagnostic(writer.out, record.line, true,
                   "the question cannot be written as Moodle XML without changing it" +
                       skippedAt(record.line));
    return;
  }
  warnOfChanges(writer, record, expected, atEnds, inside);
  ++writer.written;
  sendText(writer.out, writer.xml);
}

void finishWriting(MoodleXmlWriter& writer) {
  if (writer.written > 0) sendText(writer.out, kDocumentEnd);
}
