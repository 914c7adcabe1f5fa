// Writing Moodle XML: each record as one <question type="multichoice">, its texts
// HTML that shows them as they are, checked by reading it back before it goes out.
#include <algorithm>
#include <cstdint>
#include <string>

#include "convert/html_text.h"
#include "convert/moodle_xml.h"
#include "convert/quiz_txt.h"
#include "convert/source_text.h"
#include "text/text.h"

namespace {

constexpr std::string_view kDocumentStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
constexpr std::string_view kDocumentEnd = "</quiz>\n";

// A question's name in Moodle's question bank: the start of its text, in at most
// this many characters.
constexpr std::size_t kNameCharacters = 60;

bool isContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The character UTF-8 `text` holds at `pos`, and its length in `length`; -1 when
// the bytes there are not UTF-8 (a stray or missing continuation byte, an overlong
// form, a surrogate, past U+10FFFF).
std::int32_t characterAt(std::string_view text, std::size_t pos, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  length = lead < 0x80   ? 1
           : lead < 0xC2 ? 0
           : lead < 0xE0 ? 2
           : lead < 0xF0 ? 3
           : lead < 0xF5 ? 4
                         : 0;
  if (length == 0 || pos + length > text.size()) return -1;
  std::int32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (!isContinuation(text[pos + i])) return -1;
    c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  }
  static constexpr std::int32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  return c;
}

// Whether XML 1.0 has the character `c` at all: not the control characters other
// than tab, line feed and carriage return, nor U+FFFE and U+FFFF.
bool isXmlCharacter(std::int32_t c) {
  return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

std::string codePointName(std::int32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (; c > 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kHex[c & 0xF]);
  return "U+" + digits;
}

// Why the `name`d text cannot be said in Moodle XML at all, or empty when it can.
std::string whyNotXml(std::string_view text, const std::string& name) {
  if (collapseWhiteSpace(text).empty()) {
    return name + (isBlank(text) ? " is blank" : " is nothing but white space, which HTML hides");
  }
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    const std::int32_t c = characterAt(text, pos, length);
    if (c < 0) {
      return name +
             " is not UTF-8 text, which Moodle XML must be (save the quiz file as UTF-8 "
             "first)";
    }
    if (!isXmlCharacter(c)) {
      return name + " holds the character " + codePointName(c) + ", which XML cannot carry";
    }
  }
  return {};
}

// `text` as the content of a <text> element: HTML that shows it as it is, in a
// CDATA section where the HTML holds references, so that a reader of the file
// sees them once escaped rather than twice.
std::string textElement(std::string_view text) {
  const std::string html = escapeHtml(text);
  if (html.find('&') == std::string::npos) return "<text>" + html + "</text>";
  return "<text><![CDATA[" + html + "]]></text>";
}

// The start of `text`, whole words where it can be and at most kNameCharacters
// characters, as a question's name; "..." where it is cut.
std::string questionName(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < text.size() && characters < kNameCharacters;
       ++characters) {
    ++end;
    while (end < text.size() && isContinuation(text[end])) ++end;
  }
  if (end == text.size()) return std::string(text);
  if (const std::size_t space = text.substr(0, end + 1).rfind(' ');
      space != std::string_view::npos && space > 0) {
    end = space;
  }
  return std::string(trimWhiteSpace(text.substr(0, end))) + "...";
}

std::string moodleQuestion(const QuizRecord& record) {
  // The name is plain text, not HTML: only XML's escapes.
  std::string xml = "  <question type=\"multichoice\">\n    <name><text>" +
                    escapeHtml(questionName(record.text)) + "</text>" +
                    "</name>\n    <questiontext format=\"html\">" + textElement(record.text) +
                    "</questiontext>\n"
                    "    <single>true</single>\n"
                    "    <shuffleanswers>0</shuffleanswers>\n"
                    "    <answernumbering>ABCD</answernumbering>\n";
  for (int i = 0; i < 4; ++i) {
    const bool right =
        std::find(record.answers.begin(), record.answers.end(), i) != record.answers.end();
    xml += std::string("    <answer fraction=\"") + (right ? "100" : "0") + "\" format=\"html\">" +
           textElement(record.options[static_cast<std::size_t>(i)]) + "</answer>\n";
  }
  return xml + "  </question>\n";
}

// `record` as Moodle shows it, the changes HTML forces listed in `atEnds` and `inside`.
QuizRecord asHtmlShowsIt(const QuizRecord& record, std::string& atEnds, std::string& inside) {
  QuizRecord shown = record;
  for (int part = 0; part < 5; ++part) {
    const std::string& text = part == 0 ? record.text : record.options[part - 1];
    const std::string_view trimmed = trimWhiteSpace(text);
    std::string collapsed = collapseWhiteSpace(text);
    if (trimmed.size() != text.size()) listName(atEnds, partName(part));
    if (collapsed != trimmed) listName(inside, partName(part));
    (part == 0 ? shown.text : shown.options[part - 1]) = std::move(collapsed);
  }
  shown.answers = sortedDistinct(record.answers);
  return shown;
}

// True when `xml`, one question, reads back as `expected` with not a word said, and
// goes on to quiz.txt as itself.
bool readsBackAs(const std::string& xml, const QuizRecord& expected) {
  const Conversion back =
      readMoodleXml(std::string(kDocumentStart) + xml + std::string(kDocumentEnd));
  return back.records.size() == 1 && back.diagnostics.empty() && back.records[0] == expected &&
         comesThroughQuizTxt(back.records[0]);
}

}  // namespace

Rendered writeMoodleXml(const std::vector<QuizRecord>& records) {
  Rendered out;
  for (const QuizRecord& record : records) {
    std::string whyNot;
    for (int part = 0; part < 5 && whyNot.empty(); ++part) {
      whyNot = whyNotXml(part == 0 ? record.text : record.options[part - 1], partName(part));
    }
    if (!whyNot.empty()) {
      out.diagnostics.push_back({record.line, true, whyNot + skippedAt(record.line)});
      continue;
    }
    std::string atEnds;
    std::string inside;
    const QuizRecord expected = asHtmlShowsIt(record, atEnds, inside);
    const std::string xml = moodleQuestion(expected);
    // The promise: what is written reads back, and on to quiz.txt, as `expected`.
    if (!readsBackAs(xml, expected)) {
      out.diagnostics.push_back({record.line, true,
                                 "the question cannot be written as Moodle XML without changing "
                                 "it" +
                                     skippedAt(record.line)});
      continue;
    }
    if (expected.answers != record.answers) {
      out.diagnostics.push_back({record.line, false,
                                 "right answers " + letterList(record.answers) +
                                     " are written as " + letterList(expected.answers) +
                                     ": Moodle XML marks each right answer once, where it stands"});
    }
    if (!atEnds.empty()) {
      out.diagnostics.push_back(
          {record.line, false,
           "white space at the start or end of " + atEnds + " is not kept in Moodle XML"});
    }
    if (!inside.empty()) {
      out.diagnostics.push_back({record.line, false,
                                 "white space inside " + inside +
                                     " becomes single spaces in Moodle XML, as HTML shows it"});
    }
    if (out.written == 0) out.text = kDocumentStart;
    out.text += xml;
    ++out.written;
  }
  if (out.written > 0) out.text += kDocumentEnd;
  return out;
}
