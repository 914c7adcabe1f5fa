// The XML reader on the system's XmlLite. xmllite.dll is not one of Windows' known
// DLLs, so a program that imports it, or loads it by its bare name, would take a
// planted xmllite.dll from its own folder (a Downloads folder, an unpacked ZIP)
// before the system's. So nothing imports it: it is loaded here from the system
// folder alone, and its one entry point looked up by name.
//
// The COM interfaces are used through their C form (CINTERFACE): a table of
// functions and a struct, which is also how the memory stream (xml_lite_stream_windows.h)
// is written.
#define CINTERFACE
#include <windows.h>
#include <xmllite.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows_names.h"
#include "xml/xml_bytes.h"
#include "xml/xml_input.h"
#include "xml/xml_lite_stream_windows.h"
#include "xml/xml_reader.h"
#include "xml/xml_scan.h"

namespace {

// The reader's identity, written out: the C form declares it for uuid.lib,
// which is more to link for one constant.
constexpr GUID kXmlReaderId = {
    0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
using CreateInputFunction = HRESULT(WINAPI*)(IUnknown*, IMalloc*, LPCWSTR, BOOL, LPCWSTR,
                                             IXmlReaderInput**);

// --- Reading ----------------------------------------------------------------------

// XmlLite's errors that are not the markup's fault, in the seam's kinds; any other
// is a document that is not well-formed.
struct KnownError {
  unsigned long code;
  XmlFailure failure;
};
constexpr KnownError kKnownErrors[] = {
    {static_cast<unsigned long>(E_OUTOFMEMORY), XmlFailure::OutOfMemory},
    {MX_E_INPUTEND, XmlFailure::Truncated},
    {MX_E_ENCODING, XmlFailure::Encoding},
    {MX_E_ENCODINGSWITCH, XmlFailure::Encoding},
    {MX_E_ENCODINGSIGNATURE, XmlFailure::Encoding},
    {WC_E_ENCNAME, XmlFailure::Encoding},  // Wine's word for an encoding it does not know
    {WC_E_DTDPROHIBITED, XmlFailure::DocumentType},
    {SC_E_MAXELEMENTDEPTH, XmlFailure::TooDeep},
};

XmlFailure failureOf(HRESULT error) {
  for (const KnownError& known : kKnownErrors) {
    if (static_cast<unsigned long>(error) == known.code) return known.failure;
  }
  return XmlFailure::Malformed;
}

struct LiteReading {
  IXmlReader* reader = nullptr;
  const MemoryStream* stream = nullptr;
  const XmlEvents* events = nullptr;
  int depth = 0;
  bool rootSeen = false;
  // The end tags the document holds before the first fault (npos: not known), and
  // those met: Wine's XmlLite closes the elements left open at the end of its input.
  std::size_t endTags = std::string_view::npos;
  std::size_t endTagsMet = 0;
  std::int64_t failureColumn = 0;           // where XmlLite put its failure on its line
  std::vector<std::string> attributeTexts;  // names and values, reused
  std::vector<XmlAttribute> attributes;
  std::vector<wchar_t> chunk;                // a piece of a long text
  std::vector<std::int64_t> uncountedLines;  // see documentLine
};

std::int64_t currentLine(IXmlReader* reader) {
  UINT line = 0;
  reader->lpVtbl->GetLineNumber(reader, &line);
  return line;
}

// The line of the document that XmlLite's `line` is: Wine's XmlLite does not count
// the line ends inside attribute values; `uncounted` holds, for each, the first of
// XmlLite's lines that lies past it.
std::int64_t documentLine(const std::vector<std::int64_t>& uncounted, std::int64_t line) {
  return line + (std::upper_bound(uncounted.begin(), uncounted.end(), line) - uncounted.begin());
}

std::int64_t currentColumn(IXmlReader* reader) {
  UINT column = 0;
  reader->lpVtbl->GetLinePosition(reader, &column);
  return column;
}

std::string utf8OfCall(IXmlReader* reader,
                       HRESULT(STDMETHODCALLTYPE* get)(IXmlReader*, LPCWSTR*, UINT*)) {
  LPCWSTR text = nullptr;
  UINT length = 0;
  if (FAILED(get(reader, &text, &length)) || text == nullptr) return {};
  return utf8Of(std::wstring_view(text, length));
}

// The element the reader is on, and its attributes, to elementStart; and its end
// straight away when it is empty (<b/>), since XmlLite sends no end for it.
void sendElement(LiteReading& reading) {
  IXmlReader* reader = reading.reader;
  const std::int64_t line = documentLine(reading.uncountedLines, currentLine(reader));
  const bool empty = reader->lpVtbl->IsEmptyElement(reader);
  const std::string name = utf8OfCall(reader, reader->lpVtbl->GetQualifiedName);
  reading.attributeTexts.clear();
  for (HRESULT at = reader->lpVtbl->MoveToFirstAttribute(reader); at == S_OK;
       at = reader->lpVtbl->MoveToNextAttribute(reader)) {
    reading.attributeTexts.push_back(utf8OfCall(reader, reader->lpVtbl->GetQualifiedName));
    reading.attributeTexts.push_back(utf8OfCall(reader, reader->lpVtbl->GetValue));
  }
  reader->lpVtbl->MoveToElement(reader);
  reading.attributes.clear();
  for (std::size_t i = 0; i + 1 < reading.attributeTexts.size(); i += 2) {
    reading.attributes.push_back({reading.attributeTexts[i], reading.attributeTexts[i + 1]});
  }
  const XmlEvents& events = *reading.events;
  if (events.elementStart != nullptr) {
    events.elementStart(events.context, name, reading.attributes.data(), reading.attributes.size(),
                        line);
  }
  if (empty) {
    --reading.depth;
    if (events.elementEnd != nullptr) events.elementEnd(events.context, name);
  }
}

// The text node the reader is on, in pieces, so that a text of any length is never
// held whole here (Wine's XmlLite holds it itself). A surrogate pair cut between two
// pieces waits for its second half.
HRESULT sendText(LiteReading& reading) {
  IXmlReader* reader = reading.reader;
  const XmlEvents& events = *reading.events;
  std::vector<wchar_t>& chunk = reading.chunk;
  chunk.resize(std::size_t{1} << 16);
  std::size_t kept = 0;  // a high surrogate held back from the last piece
  for (;;) {
    UINT count = 0;
    const HRESULT hr = reader->lpVtbl->ReadValueChunk(
        reader, chunk.data() + kept, static_cast<UINT>(chunk.size() - kept), &count);
    if (FAILED(hr)) return hr;
    const bool last = hr != S_OK || count == 0;
    std::size_t length = kept + count;
    kept = 0;
    if (!last && chunk[length - 1] >= 0xD800 && chunk[length - 1] <= 0xDBFF) {
      kept = 1;
      --length;
    }
    if (events.text != nullptr && length > 0) {
      const std::string text = utf8Of(std::wstring_view(chunk.data(), length));
      events.text(events.context, text);
    }
    if (last) return S_OK;
    if (kept != 0) chunk[0] = chunk[length];
  }
}

bool isReservedTarget(std::string_view target) {
  return target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
         (target[2] | 0x20) == 'l';
}

XmlResult failedAt(LiteReading& reading, XmlFailure failure) {
  const std::int64_t line = documentLine(reading.uncountedLines, currentLine(reading.reader));
  reading.failureColumn = currentColumn(reading.reader);
  // The empty comment handed out first is not the document's.
  if (line == 1) reading.failureColumn -= static_cast<std::int64_t>(reading.stream->prefix.size());
  return {failure, line};
}

// Reads node after node up to the end of the document or the first failure. Wine's
// XmlLite, meeting the end of its input inside an element, a text or a comment,
// hands out the same node again and again, so a node where the last one was, once
// the input is all read, is the end of a document cut short.
XmlResult readNodes(LiteReading& reading) {
  IXmlReader* reader = reading.reader;
  std::int64_t lastPlace[3] = {-1, -1, -1};
  for (;;) {
    XmlNodeType type = XmlNodeType_None;
    HRESULT hr = reader->lpVtbl->Read(reader, &type);
    if (hr == S_FALSE) {
      // The end of the input: Wine's XmlLite takes it for the end of the document
      // even before a root element, or inside one.
      if (!reading.rootSeen || reading.depth > 0) return failedAt(reading, XmlFailure::Truncated);
      break;
    }
    if (FAILED(hr)) return failedAt(reading, failureOf(hr));
    const std::int64_t place[3] = {currentLine(reader), currentColumn(reader), type};
    if (std::equal(place, place + 3, lastPlace) &&
        reading.stream->offset == reading.stream->bytes.size()) {
      return failedAt(reading, XmlFailure::Truncated);
    }
    std::copy(place, place + 3, lastPlace);
    switch (type) {
      case XmlNodeType_Element:
        reading.rootSeen = true;
        if (++reading.depth > kMaxXmlDepth) return failedAt(reading, XmlFailure::TooDeep);
        sendElement(reading);
        break;
      case XmlNodeType_EndElement:
        if (++reading.endTagsMet > reading.endTags) return failedAt(reading, XmlFailure::Truncated);
        --reading.depth;
        if (reading.events->elementEnd != nullptr) {
          const std::string name = utf8OfCall(reader, reader->lpVtbl->GetQualifiedName);
          reading.events->elementEnd(reading.events->context, name);
        }
        break;
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
        // Text outside the root element (Wine's XmlLite passes it over).
        if (reading.depth == 0) return failedAt(reading, XmlFailure::Malformed);
        hr = sendText(reading);
        break;
      case XmlNodeType_Whitespace:
        // White space before and after the root element is not its text.
        if (reading.depth > 0) hr = sendText(reading);
        break;
      case XmlNodeType_DocumentType:
        return failedAt(reading, XmlFailure::DocumentType);
      case XmlNodeType_XmlDeclaration:
        // The document's own declaration was handed out as spaces, so this one is
        // out of place (Wine's XmlLite takes one after white space).
        return failedAt(reading, XmlFailure::Malformed);
      case XmlNodeType_ProcessingInstruction:
        // A target of "xml" in any case is reserved; Wine's XmlLite takes "XML".
        if (isReservedTarget(utf8OfCall(reader, reader->lpVtbl->GetLocalName))) {
          return failedAt(reading, XmlFailure::Malformed);
        }
        break;
      default:
        break;
    }
    if (FAILED(hr)) return failedAt(reading, failureOf(hr));
  }
  return {};
}

// The reader set up to refuse what a question bank never needs, over `stream`.
HRESULT prepareReader(HMODULE xmllite, IXmlReader* reader, MemoryStream& stream,
                      const wchar_t* encoding) {
  HRESULT hr =
      reader->lpVtbl->SetProperty(reader, XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  // One level more than the seam's own limit, which is counted in readNodes so that
  // both platforms stop at the same element; XmlLite's holds should that fail.
  if (SUCCEEDED(hr)) {
    hr = reader->lpVtbl->SetProperty(reader, XmlReaderProperty_MaxElementDepth, kMaxXmlDepth + 1);
  }
  if (FAILED(hr)) return hr;
  IUnknown* input = reinterpret_cast<IUnknown*>(&stream.com);
  const auto createInput = reinterpret_cast<CreateInputFunction>(
      reinterpret_cast<void*>(GetProcAddress(xmllite, "CreateXmlReaderInputWithEncodingName")));
  IXmlReaderInput* named = nullptr;
  if (encoding != nullptr && createInput != nullptr) {
    // FALSE: the encoding is not a hint but the one to read in.
    hr = createInput(input, nullptr, encoding, FALSE, nullptr, &named);
    if (FAILED(hr)) return hr;
    input = named;
  }
  hr = reader->lpVtbl->SetInput(reader, input);
  if (named != nullptr) named->lpVtbl->Release(named);
  return hr;
}

// Where the parser is given no more of a document, and what the document has there.
// Wine's XmlLite takes bad UTF-8 for U+FFFD, control characters for text, and reads
// past the faults the scan finds; and it fails an assertion on an input that ends
// inside some markup. So it is given the bytes before the first forbidden byte or
// fault, and never the markup that holds it, nor the markup a document cut short
// ends inside.
struct Cut {
  std::size_t streamEnd = 0;
  XmlFailure failure = XmlFailure::None;  // None: the document is given whole
  std::int64_t line = 0;
  // From where on XmlLite's own failure is the cut's: the end of what it is given,
  // or the start of the line a forbidden byte in text is on.
  std::size_t cutsFrom = 0;
};

// The line expat gives a document cut short: that of the markup it ends inside
// (the end, for a CDATA section), or its last line.
std::int64_t cutShortLine(std::string_view bytes, const XmlScan& scan) {
  return scan.openAt < bytes.size() && !scan.openIsCdata ? lineAt(bytes, scan.openAt)
                                                         : endOf(bytes).line;
}

Cut cutOf(std::string_view document, const ForbiddenByte& forbidden, const XmlScan& scan) {
  const std::size_t at = forbidden.offset;
  if (scan.fault < at) {
    return {scan.faultMarkup, XmlFailure::Malformed, lineAt(document, scan.fault),
            scan.faultMarkup};
  }
  const bool cutShort = at == document.size() || endsInsideUtf8Sequence(document, at);
  const XmlFailure failure = cutShort                ? XmlFailure::Truncated
                             : forbidden.badEncoding ? XmlFailure::Encoding
                                                     : XmlFailure::Malformed;
  const std::int64_t line =
      cutShort ? cutShortLine(document.substr(0, at), scan) : lineAt(document, at);
  if (scan.openAt < at) return {scan.openAt, failure, line, scan.openAt};
  if (at == document.size()) return {at, XmlFailure::None, 0, at};
  std::size_t lineStart = at;
  while (lineStart > 0 && document[lineStart - 1] != '\n' && document[lineStart - 1] != '\r') {
    --lineStart;
  }
  return {at, failure, line, lineStart};
}

// Whether XmlLite's failure at `line` and `column` lies at or past the byte at
// `offset` of `bytes`.
bool atOrPast(std::string_view bytes, std::size_t offset, std::int64_t line, std::int64_t column) {
  const std::int64_t offsetLine = lineAt(bytes, offset);
  const TextEnd before = endOf(bytes.substr(0, offset));
  return line > offsetLine || (line == offsetLine && column >= before.characters);
}

// What XmlLite's result means for the whole document. Given it cut (see Cut), its
// failure there, or one it finds earlier. Given it whole, a failure past its last
// character is the document cut short (Wine's words for it are those of a broken
// tag).
XmlResult judged(XmlResult result, std::string_view bytes, const Cut& cut,
                 std::int64_t failureColumn) {
  if (cut.failure != XmlFailure::None) {
    const bool before = result.failure != XmlFailure::None &&
                        result.failure != XmlFailure::Truncated &&
                        (result.failure != XmlFailure::Malformed ||
                         !atOrPast(bytes, cut.cutsFrom, result.line, failureColumn));
    if (!before) return {cut.failure, cut.line};
  } else if (result.failure == XmlFailure::Malformed) {
    const TextEnd end = endOf(bytes);
    if (result.line > end.line || (result.line == end.line && failureColumn > end.characters)) {
      result.failure = XmlFailure::Truncated;
    }
  }
  if (cut.failure == XmlFailure::None && result.failure == XmlFailure::Truncated) {
    result.line = endOf(bytes).line;
  }
  // A failure in the document is on a line of it, the first for an empty one.
  if (result.failure != XmlFailure::None) result.line = std::max<std::int64_t>(result.line, 1);
  return result;
}

// XmlLite gets UTF-8 only, and no XML declaration: the seam has made the document
// UTF-8 (Wine's XmlLite reads no more than a few kilobytes of UTF-16, and knows few
// 8-bit encodings) and judged its declaration, which is handed out as spaces.
XmlResult readWith(HMODULE xmllite, IXmlReader* reader, std::string_view bytes,
                   const XmlEvents& events) {
  std::string converted;
  const XmlInput input = prepareXmlInput(bytes, converted);
  if (input.refused.failure != XmlFailure::None) return input.refused;
  std::string_view document = input.utf8;
  // The scan looks at the bytes before the first forbidden one, which the parser is
  // given at most, so that it counts the end tags the parser can meet. References
  // XmlLite would misread are written out as their characters, on the same lines.
  ForbiddenByte forbidden = firstForbiddenUtf8(document);
  XmlScan scan = scanXml(document.substr(0, forbidden.offset));
  std::string literal;
  if (!scan.literals.empty()) {
    literal = withLiterals(document, scan.literals);
    document = literal;
    forbidden = firstForbiddenUtf8(document);
    scan = scanXml(document.substr(0, forbidden.offset));
  }
  const Cut cut = cutOf(document, forbidden, scan);
  MemoryStream stream = memoryStream(document, cut.streamEnd,
                                     byteOrderMarkOf(document) == ByteOrderMark::Utf8 ? 3 : 0,
                                     input.declarationStart, input.declarationEnd);
  const HRESULT hr = prepareReader(xmllite, reader, stream, L"UTF-8");
  if (FAILED(hr)) {
    reader->lpVtbl->SetInput(reader, nullptr);
    return {failureOf(hr), 0};
  }
  LiteReading reading;
  reading.reader = reader;
  reading.stream = &stream;
  reading.events = &events;
  reading.endTags = scan.endTags;
  // XmlLite numbers the line after the k-th uncounted line end (from 0), which is on
  // the document's line n, n - k + 1.
  for (const std::size_t at : scan.attributeLineEnds) {
    const auto before = static_cast<std::int64_t>(reading.uncountedLines.size());
    reading.uncountedLines.push_back(lineAt(document, at) - before + 1);
  }
  const XmlResult result = readNodes(reading);
  // The reader lets go of the stream, which is about to end, before it does.
  reader->lpVtbl->SetInput(reader, nullptr);
  return judged(result, document, cut, reading.failureColumn);
}

}  // namespace

// XmlLite's reader, and the library it came from; without one, why there is none.
// XmlLite cannot stop inside a document and go on with it later (Wine's never comes
// back to a stream that says more is to come), so a document read a piece at a time
// is read here as whole documents: the first piece alone, to see which elements it
// leaves open; then each later piece between the first and end tags for those.
// What lies on the first piece's lines, or after the later piece, is not sent again.
// So the first piece must end with a line end, and every later piece but the last
// with one too, holding whole elements.
struct XmlParser {
  HMODULE xmllite = nullptr;
  IXmlReader* reader = nullptr;
  XmlFailure missing = XmlFailure::ParserMissing;
  const XmlEvents* events = nullptr;  // of the document read a piece at a time
  std::string head{};                 // its first piece
  std::string closing{};              // end tags for what the first piece leaves open
  std::int64_t headLines = 0;         // lines the first piece ends
  std::int64_t linesBefore = 0;       // lines of the pieces read since the first
  std::vector<std::string> open{};    // elements the first piece opens, to be closed
  std::string document{};             // the first piece, a later one, the end tags
  bool piecesOn = false;
};

namespace {

// The events of a document made of pieces, as one piece's read passes them on:
// those on lines [fromLine, toLine] of the whole it is read in, moved on by
// `lineShift`.
struct PieceEvents {
  XmlParser* parser;
  std::int64_t fromLine;
  std::int64_t toLine;
  std::int64_t lineShift;
  bool trackOpen;  // the first piece: note the elements it leaves open
};

bool sendsLine(const PieceEvents& p, std::int64_t line) {
  return line >= p.fromLine && line <= p.toLine;
}

std::int64_t nodeLine(const PieceEvents& p) {
  return currentLine(p.parser->reader);
}

void onPieceStart(void* context, std::string_view name, const XmlAttribute* attributes,
                  std::size_t count, std::int64_t line) {
  auto& p = *static_cast<PieceEvents*>(context);
  if (p.trackOpen) p.parser->open.emplace_back(name);
  const XmlEvents& events = *p.parser->events;
  if (events.elementStart != nullptr && sendsLine(p, line)) {
    events.elementStart(events.context, name, attributes, count, line + p.lineShift);
  }
}

void onPieceText(void* context, std::string_view text) {
  auto& p = *static_cast<PieceEvents*>(context);
  const XmlEvents& events = *p.parser->events;
  if (events.text != nullptr && sendsLine(p, nodeLine(p))) events.text(events.context, text);
}

void onPieceEnd(void* context, std::string_view name) {
  auto& p = *static_cast<PieceEvents*>(context);
  if (p.trackOpen && !p.parser->open.empty()) p.parser->open.pop_back();
  const XmlEvents& events = *p.parser->events;
  if (events.elementEnd != nullptr && sendsLine(p, nodeLine(p))) {
    events.elementEnd(events.context, name);
  }
}

// Reads `document` with `parser`, passing on what `filter` lets through.
XmlResult readFiltered(XmlParser& parser, std::string_view document, PieceEvents& filter) {
  XmlEvents events;
  events.context = &filter;
  events.elementStart = onPieceStart;
  events.text = onPieceText;
  events.elementEnd = onPieceEnd;
  XmlResult result = readWith(parser.xmllite, parser.reader, document, events);
  if (result.failure != XmlFailure::None) result.line += filter.lineShift;
  return result;
}

std::int64_t lineEnds(std::string_view text) {
  return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
}

// Reads the first piece alone: a document cut short after it, unless it is the last.
XmlResult readFirstPiece(XmlParser& parser, std::string_view piece, bool last) {
  parser.head.assign(piece);
  parser.headLines = lineEnds(piece);
  parser.open.clear();
  PieceEvents filter{&parser, 1, INT64_MAX, 0, true};
  const XmlResult result = readFiltered(parser, piece, filter);
  if (last || result.failure != XmlFailure::Truncated) return result;
  parser.closing.clear();
  for (auto name = parser.open.rbegin(); name != parser.open.rend(); ++name) {
    parser.closing += "</" + *name + ">";
  }
  return {};
}

}  // namespace

XmlParser* newXmlParser() {
  auto* parser = new XmlParser;
  parser->xmllite = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (parser->xmllite == nullptr) return parser;
  const auto create = reinterpret_cast<CreateXmlReaderFunction>(
      reinterpret_cast<void*>(GetProcAddress(parser->xmllite, "CreateXmlReader")));
  if (create != nullptr) {
    const HRESULT hr = create(kXmlReaderId, reinterpret_cast<void**>(&parser->reader), nullptr);
    if (hr == E_OUTOFMEMORY) parser->missing = XmlFailure::OutOfMemory;
  }
  return parser;
}

void freeXmlParser(XmlParser* parser) {
  if (parser == nullptr) return;
  if (parser->reader != nullptr) parser->reader->lpVtbl->Release(parser->reader);
  if (parser->xmllite != nullptr) FreeLibrary(parser->xmllite);
  delete parser;
}

XmlResult readXmlWith(XmlParser* parser, std::string_view bytes, const XmlEvents& events) {
  // Each document is the reader's new input, which starts it afresh.
  if (parser->reader == nullptr) return {parser->missing, 0};
  return readWith(parser->xmllite, parser->reader, bytes, events);
}

void startXmlPieces(XmlParser* parser, const XmlEvents& events) {
  parser->events = &events;
  parser->linesBefore = 0;
  parser->head.clear();
  parser->piecesOn = false;
}

XmlResult readXmlPiece(XmlParser* parser, std::string_view piece, bool last) {
  if (parser->reader == nullptr) return {parser->missing, 0};
  XmlParser& p = *parser;
  if (!p.piecesOn) {
    p.piecesOn = true;
    const XmlResult result = readFirstPiece(p, piece, last);
    if (result.failure != XmlFailure::None || last) p.piecesOn = false;
    return result;
  }
  // The first piece, this one on the lines after it, and the end tags on a line of
  // their own after that.
  const std::int64_t lines = lineEnds(piece);
  (p.document.assign(p.head) += piece) += last ? std::string() : p.closing;
  PieceEvents filter{&p, p.headLines + 1, last ? INT64_MAX : p.headLines + lines, p.linesBefore,
                     false};
  const XmlResult result = readFiltered(p, p.document, filter);
  p.linesBefore += lines;
  if (result.failure != XmlFailure::None || last) p.piecesOn = false;
  return result;
}

XmlResult readXml(std::string_view bytes, const XmlEvents& events) {
  XmlParser* parser = newXmlParser();
  const XmlResult result = readXmlWith(parser, bytes, events);
  freeXmlParser(parser);
  return result;
}
