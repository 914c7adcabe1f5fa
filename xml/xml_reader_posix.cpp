// The XML reader on expat. Expat reads each document in UTF-8, as the seam has made
// it (xml_input.h); it loads no outside entity unless asked to, and is never asked:
// a document type declaration is refused as soon as expat meets it, before anything
// inside it is read.
#include <expat.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "xml/xml_bytes.h"
#include "xml/xml_input.h"
#include "xml/xml_reader.h"

// A document being read: where its events go, and how far expat got.
struct ExpatReading {
  XML_Parser parser = nullptr;
  const XmlEvents* events = nullptr;
  int depth = 0;
  XmlFailure stopped = XmlFailure::None;  // why a handler stopped the parser
  std::int64_t stoppedLine = 0;
  std::vector<XmlAttribute>* attributes = nullptr;  // the parser's, reused
};

// Expat's parser (null when expat could not make one), and the attributes of an
// element, reused from one to the next.
struct XmlParser {
  XML_Parser expat = nullptr;
  std::vector<XmlAttribute> attributes;
  // Salt for the hashes of names, drawn once: a parser reset for each document
  // would otherwise draw new salt from the system for each, a call each time.
  unsigned long salt = 0;
  ExpatReading pieces{};     // the document read a piece at a time
  std::size_t fed = 0;       // its bytes given so far
  bool piecesUtf16 = false;  // its first piece says it is UTF-16
};

namespace {

// Expat gets the document in pieces, so that a document broken near its start
// stops there without expat ever copying the rest.
constexpr std::size_t kPieceSize = std::size_t{1} << 20;
constexpr std::size_t kMaxPieceSize = std::size_t{1} << 30;  // expat takes an int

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
  std::vector<XmlAttribute>& pairs = *reading.attributes;
  pairs.clear();
  for (const XML_Char** pair = attributes; *pair != nullptr; pair += 2) {
    pairs.push_back({pair[0], pair[1]});
  }
  events.elementStart(events.context, name, pairs.data(), pairs.size(),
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
// it starts at bytes that are not UTF-8 at all, and of the markup otherwise;
// `bytes` are those of the document from its byte `base` on.
XmlFailure failureOf(XML_Parser parser, std::string_view bytes, std::size_t base = 0) {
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
      if (at >= 0 && static_cast<std::size_t>(at) >= base && !looksUtf16(bytes) &&
          startsBadUtf8(bytes, static_cast<std::size_t>(at) - base)) {
        return XmlFailure::Encoding;
      }
      return XmlFailure::Malformed;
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

// Starts a document on `parser`, made or reset for it, sending `events` what it meets.
ExpatReading& startReading(XmlParser& parser, ExpatReading& reading, const XmlEvents& events) {
  const XML_Parser expat = parser.expat;
  reading = ExpatReading{expat, &events, 0, XmlFailure::None, 0, &parser.attributes};
  XML_SetUserData(expat, &reading);
  XML_SetElementHandler(expat, onElementStart, onElementEnd);
  XML_SetCharacterDataHandler(expat, onText);
  XML_SetStartDoctypeDeclHandler(expat, onDocumentType);
  XML_SetParamEntityParsing(expat, XML_PARAM_ENTITY_PARSING_NEVER);
  return reading;
}

// The failure that stopped `reading`: `bytes` are the document's from its byte
// `base` on, as far as they are at hand.
XmlResult failureIn(const ExpatReading& reading, std::string_view bytes, std::size_t base) {
  if (reading.stopped != XmlFailure::None) return {reading.stopped, reading.stoppedLine};
  return {failureOf(reading.parser, bytes, base), currentLine(reading.parser)};
}

// Reads `input` with `parser`, made or reset for it. The declaration, which the seam
// has judged, goes first as spaces, with what comes before it (a byte order mark).
XmlResult readWithExpat(XmlParser& parser, const XmlInput& input, const XmlEvents& events) {
  ExpatReading reading;
  startReading(parser, reading, events);
  const std::string_view bytes = input.utf8;
  const std::string head =
      std::string(bytes.substr(0, input.declarationStart)) +
      blanked(bytes.substr(input.declarationStart, input.declarationEnd - input.declarationStart));
  std::size_t offset = head.size();
  if (!head.empty() && XML_Parse(parser.expat, head.data(), static_cast<int>(head.size()),
                                 offset == bytes.size()) != XML_STATUS_OK) {
    return failureIn(reading, head, 0);
  }
  if (!head.empty() && offset == bytes.size()) return {};
  std::size_t piece = kPieceSize;
  do {
    const std::size_t size = std::min(piece, bytes.size() - offset);
    const bool last = offset + size == bytes.size();
    if (XML_Parse(parser.expat, bytes.data() + offset, static_cast<int>(size), last) !=
        XML_STATUS_OK) {
      return failureIn(reading, bytes, 0);
    }
    offset += size;
    piece = nextPieceSize(parser.expat, offset);
  } while (offset < bytes.size());
  return {};
}

// Makes `parser` ready for a new document, with `encoding` where one is known.
bool reset(XmlParser& parser, const XML_Char* encoding) {
  // A reset parser reads as a new one does: handlers, encoding and all set again.
  if (parser.expat == nullptr || !XML_ParserReset(parser.expat, encoding)) return false;
  XML_SetHashSalt(parser.expat, parser.salt);
  return true;
}

}  // namespace

XmlParser* newXmlParser() {
  return new XmlParser{XML_ParserCreate(nullptr), {}, std::random_device{}()};
}

void freeXmlParser(XmlParser* parser) {
  if (parser != nullptr && parser->expat != nullptr) XML_ParserFree(parser->expat);
  delete parser;
}

// Each document reaches expat in UTF-8, its declaration judged by the seam (see
// xml_input.h), so expat is told the encoding and never reads one of its own.
XmlResult readXml(std::string_view bytes, const XmlEvents& events) {
  std::string converted;
  const XmlInput input = prepareXmlInput(bytes, converted);
  if (input.refused.failure != XmlFailure::None) return input.refused;
  XmlParser parser{XML_ParserCreate("UTF-8"), {}, 0};
  if (parser.expat == nullptr) return {XmlFailure::OutOfMemory, 0};
  const XmlResult result = readWithExpat(parser, input, events);
  XML_ParserFree(parser.expat);
  return result;
}

XmlResult readXmlWith(XmlParser* parser, std::string_view bytes, const XmlEvents& events) {
  std::string converted;
  const XmlInput input = prepareXmlInput(bytes, converted);
  if (input.refused.failure != XmlFailure::None) return input.refused;
  if (!reset(*parser, "UTF-8")) return {XmlFailure::OutOfMemory, 0};
  return readWithExpat(*parser, input, events);
}

void startXmlPieces(XmlParser* parser, const XmlEvents& events) {
  parser->fed = 0;
  if (!reset(*parser, nullptr)) {
    parser->pieces = ExpatReading{};
    return;
  }
  startReading(*parser, parser->pieces, events);
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 6)
  // Each piece's events are wanted before the call returns, not deferred until more
  // bytes come.
  XML_SetReparseDeferralEnabled(parser->expat, XML_FALSE);
#endif
}

XmlResult readXmlPiece(XmlParser* parser, std::string_view piece, bool last) {
  ExpatReading& reading = parser->pieces;
  if (reading.parser == nullptr || piece.size() > kMaxPieceSize) {
    return {XmlFailure::OutOfMemory, 0};
  }
  const std::size_t base = parser->fed;
  if (base == 0) parser->piecesUtf16 = looksUtf16(piece);
  parser->fed += piece.size();
  if (XML_Parse(reading.parser, piece.data(), static_cast<int>(piece.size()), last) ==
      XML_STATUS_OK) {
    return {};
  }
  // After a failure the document is over: nothing more is read of it. Whether a bad
  // token is a bad encoding is told by this piece's bytes, UTF-16 by the first's.
  const XmlResult result =
      failureIn(reading, parser->piecesUtf16 ? std::string_view() : piece, base);
  reading.parser = nullptr;
  return result;
}
