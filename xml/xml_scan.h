// A light look over a UTF-8 document's markup, for the side of the seam whose parser
// (Wine's XmlLite) reads on past faults that expat stops at, closes the elements a
// document cut short leaves open, and says less of where it was cut: the first such
// fault, the end tags before it, and the markup the document ends inside. It follows
// tags, attribute values, comments, CDATA sections and processing instructions; past
// a fault the parser meets first, what it tells does not matter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A character reference that Wine's XmlLite reads as another character, which the
// character itself, written in its place, means as well.
struct XmlLiteral {
  std::size_t offset = 0;  // of its "&"
  std::size_t length = 0;
  char32_t code = 0;
};

struct XmlScan {
  // The first fault that expat stops at and Wine's XmlLite reads past, or that makes
  // it count lines otherwise: a reference in text or in an attribute value that is
  // neither one of the five entities XML defines (a document type declaration,
  // which could define more, is refused) nor a character a document may hold; text
  // or a CDATA section outside the root element, or a second element after it; a
  // "<!" inside it that opens no comment or CDATA section; a "<" with no name after it; an end tag
  // that does not close the element open last, or holds more than its name; an attribute with no
  // space before it, named twice in a tag, without "=" and a quoted value, or with a "<" in it; a
  // processing instruction without a target, or with no space after it; two dashes in a comment;
  // U+FFFD in a name. npos for none.
  std::size_t fault = std::string_view::npos;
  // Where the tag or processing instruction holding the fault starts (the fault
  // itself, in text): a parser given the document up to the fault fails inside it.
  std::size_t faultMarkup = std::string_view::npos;
  // Where the markup the document ends inside starts (a tag, a comment, a CDATA
  // section, a processing instruction or a reference); npos when it ends between
  // markup. Expat puts the end of a document cut inside a CDATA section at its end.
  std::size_t openAt = std::string_view::npos;
  bool openIsCdata = false;
  // The end tags up to the fault, or the end; npos when the scan stopped at markup
  // it does not follow (a document type declaration, a tag it cannot read), which
  // the parser refuses.
  std::size_t endTags = 0;
  // The references before the fault, or the end, that Wine's XmlLite misreads and
  // the character itself can stand for: one past U+FFFF (it keeps the low 16 bits),
  // and a tab in text (it makes it a space; in an attribute value the character
  // itself would become a space, and a line feed would start a line).
  std::vector<XmlLiteral> literals;
  // The line ends inside attribute values before the fault, or the end, which Wine's
  // XmlLite does not count as it numbers lines.
  std::vector<std::size_t> attributeLineEnds;
};

XmlScan scanXml(std::string_view utf8);

// `utf8` with each of `literals` (in document order) written as its character.
std::string withLiterals(std::string_view utf8, const std::vector<XmlLiteral>& literals);

// Whether the bytes from `at` to the end of `bytes` are the start of a UTF-8
// sequence that the end cut short.
bool endsInsideUtf8Sequence(std::string_view bytes, std::size_t at);
