#include "formats/spreadsheet/workbook_xml.h"

#include <algorithm>

#include "formats/spreadsheet/workbook.h"

std::string_view localName(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

const XmlAttribute* attributeNamed(const XmlAttribute* attributes, std::size_t count,
                                   std::string_view name) {
  const XmlAttribute* end = attributes + count;
  const XmlAttribute* found = std::find_if(
      attributes, end, [&](const XmlAttribute& a) { return localName(a.name) == name; });
  return found == end ? nullptr : found;
}

std::string_view attributeValue(const XmlAttribute* attributes, std::size_t count,
                                std::string_view name, std::string_view otherwise) {
  const XmlAttribute* found = attributeNamed(attributes, count, name);
  return found == nullptr ? otherwise : found->value;
}

bool openEndsWith(const std::vector<std::string>& open,
                  std::initializer_list<std::string_view> names) {
  if (open.size() < names.size()) return false;
  return std::equal(names.begin(), names.end(),
                    open.end() - static_cast<std::ptrdiff_t>(names.size()));
}

std::string xmlFailureText(std::string_view part, const XmlResult& result) {
  const std::string at = result.line > 0 ? " (line " + std::to_string(result.line) + ")" : "";
  const std::string name(part);
  switch (result.failure) {
    case XmlFailure::None:
      return {};
    case XmlFailure::Truncated:
      return name + " ends before its XML does" + at;
    case XmlFailure::DocumentType:
      return name + " holds a document type declaration, which a workbook never has" + at;
    case XmlFailure::TooDeep:
      return name + " nests its elements too deep" + at;
    case XmlFailure::Encoding:
      return name + " is not in an encoding XML can be read in" + at;
    case XmlFailure::OutOfMemory:
      return "not enough memory to read " + name;
    case XmlFailure::ParserMissing:
      return "no XML parser to read " + name + " with (xmllite.dll)";
    case XmlFailure::Malformed:
      break;
  }
  return name + " is not well-formed XML" + at;
}

bool readWorkbookPart(const WorkbookParts& parts, std::string_view part, const XmlEvents& events,
                      std::string& failure, bool required) {
  std::string bytes;
  std::string why;
  if (!parts.read(parts.context, part, bytes, why)) {
    if (!why.empty()) {
      failure = std::string(part) + ": " + why;
    } else if (required) {
      failure = "the workbook has no " + std::string(part);
    }
    return false;
  }
  const XmlResult result = readXml(bytes, events);
  failure = xmlFailureText(part, result);
  return result.failure == XmlFailure::None;
}
