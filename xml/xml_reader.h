// Reading an XML document as a stream of events, behind one seam: expat on POSIX
// (xml_reader_posix.cpp), the system's XmlLite on Windows (xml_reader_windows.cpp).
// Only the converter links it. Both sides refuse what a question bank never needs
// and an attacker does (a document type declaration, very deep nesting), so the
// reader's memory and time follow the size of the document. xml_reader_test.cpp
// holds what both promise, and where Wine's XmlLite, which the Windows tests run
// on, is laxer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct XmlAttribute {
  std::string_view name;
  std::string_view value;  // escapes undone
};

// Where the reader sends what it meets, in document order. Every view is valid only
// during the call. Any member may be left empty.
struct XmlEvents {
  void* context = nullptr;
  // An element starts, on `line` (from 1: the line of its "<").
  void (*elementStart)(void* context, std::string_view name, const XmlAttribute* attributes,
                       std::size_t attributeCount, std::int64_t line) = nullptr;
  // Character data inside the current element, escapes and CDATA undone, line ends
  // as LF, in UTF-8. One run of text may come in several pieces, as a long one
  // does, so that the reader need not hold it whole; text outside the root element
  // is not sent.
  void (*text)(void* context, std::string_view text) = nullptr;
  void (*elementEnd)(void* context, std::string_view name) = nullptr;
};

// Why a document could not be read to its end. The converter words the message.
enum class XmlFailure {
  None,
  Malformed,     // not well-formed: a tag, a reference or a character where it cannot be
  Truncated,     // the document ends before its root element is closed (or has none)
  DocumentType,  // a <!DOCTYPE declaration, refused before anything past it is read
  TooDeep,       // elements nested deeper than kMaxXmlDepth
  Encoding,      // an encoding the parser cannot read, or bytes that are not in it
  OutOfMemory,
  ParserMissing,  // Windows: xmllite.dll could not be loaded from the system folder
};

struct XmlResult {
  XmlFailure failure = XmlFailure::None;
  // Where reading stopped, for a failure: a line of the document (from 1; the first
  // for an empty one), or 0 when it never started (ParserMissing, OutOfMemory).
  std::int64_t line = 0;
};

// Deeper nesting than this is refused; a Moodle export nests about six deep.
inline constexpr int kMaxXmlDepth = 256;

// Reads `bytes` as one XML document (UTF-8, UTF-16 with a byte order mark, or the
// 8-bit encoding its declaration names: ISO-8859-1, Windows-1252, ISO-8859-15 or
// US-ASCII), sending `events` what it meets up to the first failure (how much of a
// text cut short by the failure still comes differs between the parsers). The
// declaration is judged by the seam, the same on both sides (see xml_input.h). A
// byte order mark wins over the declaration: an editor that saves a UTF-8 export
// as UTF-16 leaves encoding="UTF-8" in it. Never throws.
XmlResult readXml(std::string_view bytes, const XmlEvents& events);

// A parser kept from one document to the next, for a program that reads many small
// ones (the converter reads back each question it writes): made once, and reset
// for each document rather than made again.
struct XmlParser;

// A new parser; one that could not be made says why in each readXmlWith.
XmlParser* newXmlParser();
void freeXmlParser(XmlParser* parser);

// readXml, with `parser`.
XmlResult readXmlWith(XmlParser* parser, std::string_view bytes, const XmlEvents& events);

// Starts a document on `parser` that is read a piece at a time as its pieces come,
// its events sent to `events`. The first piece, and every later piece but the last,
// ends with a line end, and a later piece holds whole elements: XmlLite cannot stop
// inside a document, so the Windows side reads each later piece between the first
// and end tags for what the first leaves open.
void startXmlPieces(XmlParser* parser, const XmlEvents& events);

// Reads the next piece of the document started last on `parser`, sending the events
// of what it holds before returning; `last`: the document ends with it. A failure
// ends the document, and so does the last piece; lines count from the document's
// start.
XmlResult readXmlPiece(XmlParser* parser, std::string_view piece, bool last);
