// A document's bytes made ready for either parser, the same way on both sides of
// the seam: its XML declaration judged here rather than by the parser (expat and
// XmlLite judge a version, a line break or an unknown encoding in it differently,
// and Wine's XmlLite fails on a document that is only a declaration), and its text
// turned into UTF-8 from UTF-16 or from the 8-bit encoding it declares, so that
// each parser reads UTF-8 alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "xml/xml_reader.h"

struct XmlInput {
  // The document in UTF-8 (a UTF-8 byte order mark kept), in the caller's bytes or
  // in the string given for a conversion.
  std::string_view utf8;
  // Where its XML declaration lies in `utf8`: each parser is to read those bytes as
  // spaces (line ends kept), having no more to judge in them. Empty without one.
  std::size_t declarationStart = 0;
  std::size_t declarationEnd = 0;
  // A fault of the declaration or of its encoding, found before any parsing; its
  // failure is None when there is none.
  XmlResult refused;
};

// `bytes` made ready. A byte order mark (or UTF-16 without one) wins over the
// encoding the declaration names; without one, that encoding must be UTF-8,
// ISO-8859-1, Windows-1252, ISO-8859-15 or US-ASCII (any of their usual names),
// and anything else is refused. A byte that is not in the declared encoding (above
// 127 in US-ASCII) becomes the byte 0xFF, which no UTF-8 holds, so that the reader
// finds it on its line. `converted` holds the UTF-8 when it had to be made.
XmlInput prepareXmlInput(std::string_view bytes, std::string& converted);

// `text` with every byte but CR and LF made a space: the declaration as the
// parsers read it.
std::string blanked(std::string_view text);
