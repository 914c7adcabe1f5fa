// What the XLSX and ODS readers share: names without their namespace prefix (so
// "x:row" and "row" are alike), attributes found by such a name, the elements open
// as a list of those names, and a failed part said in words.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "xml/xml_reader.h"

// The most columns and rows a sheet has, in Excel and LibreOffice alike: cells
// beyond are not read.
inline constexpr std::size_t kSheetColumns = 16384;
inline constexpr std::int64_t kSheetRows = 1048576;

// The name after its namespace prefix: "row" of "x:row".
std::string_view localName(std::string_view name);

// The attribute whose local name is `name`, or null.
const XmlAttribute* attributeNamed(const XmlAttribute* attributes, std::size_t count,
                                   std::string_view name);

// The value of that attribute, or `otherwise`.
std::string_view attributeValue(const XmlAttribute* attributes, std::size_t count,
                                std::string_view name, std::string_view otherwise = {});

// Whether the innermost of the elements `open` (local names, the innermost last)
// are `names`, in that order.
bool openEndsWith(const std::vector<std::string>& open,
                  std::initializer_list<std::string_view> names);

// Why the part `part` could not be read, for a message: "xl/worksheets/sheet1.xml
// is not well-formed XML (line 3)".
std::string xmlFailureText(std::string_view part, const XmlResult& result);

// Reads the part `part` as XML to `events`; false, with why in `failure`, when it
// cannot be read whole.
struct WorkbookParts;
bool readWorkbookPart(const WorkbookParts& parts, std::string_view part, const XmlEvents& events,
                      std::string& failure, bool required);

// XmlEvents for `reading`, which holds the local names of the elements open as
// `open`: each start pushes its name and calls onStart(reading, attributes, count),
// each run of text calls onText(reading, text), each end calls onEnd(reading) and
// then pops its name.
template <typename Reading>
XmlEvents walkEvents(Reading& reading) {
  XmlEvents events;
  events.context = &reading;
  events.elementStart = [](void* context, std::string_view name, const XmlAttribute* attributes,
                           std::size_t count, std::int64_t) {
    Reading& r = *static_cast<Reading*>(context);
    r.open.emplace_back(localName(name));
    onStart(r, attributes, count);
  };
  events.text = [](void* context, std::string_view text) {
    onText(*static_cast<Reading*>(context), text);
  };
  events.elementEnd = [](void* context, std::string_view) {
    Reading& r = *static_cast<Reading*>(context);
    onEnd(r);
    r.open.pop_back();
  };
  return events;
}
