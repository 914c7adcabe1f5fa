#include "formats/shared/xml_failure.h"

#include "formats/shared/source_text.h"

namespace {

std::string failureInWords(XmlFailure failure, bool rootSeen, std::string_view documentType) {
  switch (failure) {
    case XmlFailure::Malformed:
      return "the XML is not well-formed here: a tag, a reference or a character stands where "
             "none can";
    case XmlFailure::Truncated:
      return rootSeen ? "the file ends in the middle of its XML: it may be cut short"
                      : "the file holds no XML element";
    case XmlFailure::DocumentType:
      return std::string(documentType);
    case XmlFailure::TooDeep:
      return "elements are nested more than " + std::to_string(kMaxXmlDepth) +
             " deep here, which no question file needs";
    case XmlFailure::Encoding:
      return "the text here is not in the file's encoding (UTF-8, or the one its XML "
             "declaration names), or that encoding cannot be read; save the file as UTF-8";
    case XmlFailure::OutOfMemory:
      return "not enough memory to read the rest of the file";
    case XmlFailure::ParserMissing:
      return "the XML parser could not be loaded from Windows' system folder (xmllite.dll)";
    case XmlFailure::None:
      break;
  }
  return {};
}

}  // namespace

std::string xmlFailureMessage(XmlFailure failure, bool rootSeen, std::int64_t openQuestion,
                              std::string_view documentType) {
  std::string message = failureInWords(failure, rootSeen, documentType);
  // Past a cut or without a parser there is nothing after to leave unread.
  const bool nothingAfter =
      failure == XmlFailure::Truncated || failure == XmlFailure::ParserMissing;
  if (openQuestion != 0) {
    message += skippedAt(openQuestion) + (nothingAfter ? "" : ", and nothing after it is read");
  } else if (!nothingAfter && failure != XmlFailure::OutOfMemory) {
    message += "; nothing after it is read";
  }
  return message;
}
