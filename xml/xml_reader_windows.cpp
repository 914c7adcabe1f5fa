// The XML reader on Windows: not yet on XmlLite, so every document is refused as if
// the system's parser were missing.
#include "xml/xml_reader.h"

XmlResult readXml(std::string_view, const XmlEvents&) {
  return {XmlFailure::ParserMissing, 0};
}
