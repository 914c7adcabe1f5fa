// The XML reader on expat. Expat reads UTF-8, UTF-16 (by its byte order mark or
// declaration), ISO-8859-1 and US-ASCII; it loads no outside entity unless asked to,
// and is never asked: a document type declaration is refused as soon as expat meets
// it, before anything inside it is read.
#include <expat.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "xml/xml_bytes.h"
#include "xml/xml_reader.h"

namespace {

// Expat gets the document in pieces, so that a document broken near its start
// stops there without expat ever copying the rest.
constexpr std::size_t kPieceSize = std::size_t{1} << 20;
constexpr std::size_t kMaxPieceSize = std::size_t{1} << 30;  // expat takes an int

struct ExpatReading {
  XML_Parser parser = nullptr;
  const XmlEvents* events = nullptr;
  int depth = 0;
  XmlFailure stopped = XmlFailure::None;  // why a handler stopped the parser
  std::int64_t stoppedLine = 0;
  std::vector<XmlAttribute> attributes;  // reused from one element to the next
};

std::int64_t currentLine(XML_Parser parser) {
  return static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser));
}

void stopReading(ExpatReading& reading, XmlFailure why) {
  reading.stopped = why;
  reading.stoppedLine = currentLine(reading.parser);
  XML_StopParser(reading.parser, XML_FALSE);
}

void XMLCALL onElementStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& reading = *static_cast<ExpatReading*>(data);
  if (++reading.depth > kMaxXmlDepth) {
    stopReading(reading, XmlFailure::TooDeep);
    return;
  }
  const XmlEvents& events = *reading.events;
  if (events.elementStart == nullptr) return;
  reading.attributes.clear();
  for (const XML_Char** pair = attributes; *pair != nullptr; pair += 2) {
    reading.attributes.push_back({pair[0], pair[1]});
  }
  events.elementStart(events.context, name, reading.attributes.data(), reading.attributes.size(),
                      currentLine(reading.parser));
}

void XMLCALL onElementEnd(void* data, const XML_Char* name) {
  auto& reading = *static_cast<ExpatReading*>(data);
  --reading.depth;
  const XmlEvents& events = *reading.events;
  if (events.elementEnd != nullptr) events.elementEnd(events.context, name);
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
  auto& reading = *static_cast<ExpatReading*>(data);
  const XmlEvents& events = *reading.events;
  if (events.text != nullptr) {
    events.text(events.context, std::string_view(text, static_cast<std::size_t>(length)));
  }
}

// Entity declarations, and with them entity bombs and outside files, can only come
// inside a document type declaration, so refusing it refuses them all.
void XMLCALL onDocumentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  stopReading(*static_cast<ExpatReading*>(data), XmlFailure::DocumentType);
}

// Expat's error, in the seam's kinds. An invalid token is a fault of encoding when
// it starts at bytes that are not UTF-8 at all, and of the markup otherwise (in a
// document in another encoding, UTF-8's rules pass any byte a parser stops at).
XmlFailure failureOf(XML_Parser parser, std::string_view bytes) {
  switch (XML_GetErrorCode(parser)) {
    case XML_ERROR_NO_MEMORY:
      return XmlFailure::OutOfMemory;
    case XML_ERROR_NO_ELEMENTS:
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
      return XmlFailure::Truncated;
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING:
      return XmlFailure::Encoding;
    case XML_ERROR_INVALID_TOKEN: {
      const XML_Index at = XML_GetCurrentByteIndex(parser);
      const bool badBytes = at >= 0 && startsBadUtf8(bytes, static_cast<std::size_t>(at));
      return badBytes ? XmlFailure::Encoding : XmlFailure::Malformed;
    }
    default:
      return XmlFailure::Malformed;
  }
}

// Expat scans a token that a piece ends inside (a long attribute or comment) again
// from its start with each piece after it: pieces as long as what waits unparsed
// keep that to a few times the token's length, instead of its square.
std::size_t nextPieceSize(XML_Parser parser, std::size_t offset) {
  const XML_Index lastEvent = XML_GetCurrentByteIndex(parser);
  const std::size_t waiting = lastEvent >= 0 ? offset - static_cast<std::size_t>(lastEvent) : 0;
  return std::clamp(waiting, kPieceSize, kMaxPieceSize);
}

}  // namespace

XmlResult readXml(std::string_view bytes, const XmlEvents& events) {
  // UTF-16 is read as UTF-8, as on Windows: expat takes half a surrogate pair in
  // UTF-16 for a character, and the conversion makes it a byte no UTF-8 holds. A
  // byte order mark wins over the declaration: an editor that saves a UTF-8 export
  // as UTF-16 leaves encoding="UTF-8" in it. Without a mark, expat takes the
  // encoding from the declaration.
  const bool fromUtf16 = looksUtf16(bytes);
  const std::string converted = fromUtf16 ? utf8OfUtf16(bytes) : std::string();
  if (fromUtf16) bytes = converted;
  const bool marked = fromUtf16 || byteOrderMarkOf(bytes) == ByteOrderMark::Utf8;
  ExpatReading reading;
  reading.events = &events;
  reading.parser = XML_ParserCreate(marked ? "UTF-8" : nullptr);
  if (reading.parser == nullptr) return {XmlFailure::OutOfMemory, 0};
  XML_SetUserData(reading.parser, &reading);
  XML_SetElementHandler(reading.parser, onElementStart, onElementEnd);
  XML_SetCharacterDataHandler(reading.parser, onText);
  XML_SetStartDoctypeDeclHandler(reading.parser, onDocumentType);
  XML_SetParamEntityParsing(reading.parser, XML_PARAM_ENTITY_PARSING_NEVER);

  XmlResult result;
  std::size_t offset = 0;
  std::size_t piece = kPieceSize;
  do {
    const std::size_t size = std::min(piece, bytes.size() - offset);
    const bool last = offset + size == bytes.size();
    if (XML_Parse(reading.parser, bytes.data() + offset, static_cast<int>(size), last) !=
        XML_STATUS_OK) {
      if (reading.stopped != XmlFailure::None) {
        result = {reading.stopped, reading.stoppedLine};
      } else {
        result = {failureOf(reading.parser, bytes), currentLine(reading.parser)};
      }
      break;
    }
    offset += size;
    piece = nextPieceSize(reading.parser, offset);
  } while (offset < bytes.size());
  XML_ParserFree(reading.parser);
  return result;
}
