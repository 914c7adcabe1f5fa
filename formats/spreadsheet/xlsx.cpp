// Reading XLSX: the package's relationships lead from the workbook to its sheets
// and its shared strings; each sheet's rows and cells are placed by their
// references.
#include <algorithm>
#include <charconv>

#include "formats/spreadsheet/workbook.h"
#include "formats/spreadsheet/workbook_xml.h"

namespace {

struct Relationship {
  std::string id, type, target;
};

struct RelationshipsReading {
  std::vector<std::string> open;
  std::vector<Relationship> found;
};

void onStart(RelationshipsReading& r, const XmlAttribute* a, std::size_t count) {
  if (r.open.back() != "Relationship") return;
  r.found.push_back({std::string(attributeValue(a, count, "Id")),
                     std::string(attributeValue(a, count, "Type")),
                     std::string(attributeValue(a, count, "Target"))});
}
void onText(RelationshipsReading&, std::string_view) {}
void onEnd(RelationshipsReading&) {}

// The folder of the part `part`, with its slash: "xl/" of "xl/workbook.xml".
std::string folderOf(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// The part a relationship's target names, from the folder `from`: "/xl/a.xml" from
// the package's root, any other from `from`, ".." a folder up.
std::string partNamed(const std::string& from, std::string_view target) {
  std::vector<std::string> segments;
  const std::string path =
      target.starts_with('/') ? std::string(target.substr(1)) : from + std::string(target);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string part;
  for (const std::string& segment : segments) part += (part.empty() ? "" : "/") + segment;
  return part;
}

// The relationships of the part `part` (from its "_rels/NAME.rels"), their targets
// made part names; none when it has none.
std::vector<Relationship> relationshipsOf(const WorkbookParts& parts, std::string_view part,
                                          std::string& failure) {
  const std::string folder = folderOf(part);
  const std::string rels = folder + "_rels/" + std::string(part.substr(folder.size())) + ".rels";
  RelationshipsReading reading;
  readWorkbookPart(parts, rels, walkEvents(reading), failure, false);
  for (Relationship& r : reading.found) r.target = partNamed(folder, r.target);
  return reading.found;
}

const Relationship* ofType(const std::vector<Relationship>& rels, std::string_view type) {
  const auto found = std::ranges::find_if(rels, [&](const Relationship& r) {
    return r.type.ends_with(std::string("/") + std::string(type));
  });
  return found == rels.end() ? nullptr : &*found;
}

struct SheetEntry {
  std::string name, id;
};

struct WorkbookXmlReading {
  std::vector<std::string> open;
  std::vector<SheetEntry> sheets;
};

void onStart(WorkbookXmlReading& r, const XmlAttribute* a, std::size_t count) {
  if (!openEndsWith(r.open, {"sheets", "sheet"})) return;
  r.sheets.push_back(
      {std::string(attributeValue(a, count, "name")), std::string(attributeValue(a, count, "id"))});
}
void onText(WorkbookXmlReading&, std::string_view) {}
void onEnd(WorkbookXmlReading&) {}

// A string as SpreadsheetML writes it: "_x000D_" is the character U+000D, and
// "_x005F_" an underscore that would otherwise start such an escape.
std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned code = 0;
    if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
      const auto [end, error] = std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16);
      if (error == std::errc() && end == text.data() + i + 6 && code < 0x80) {
        out += static_cast<char>(code);
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A string item's text: its <t>, or its runs' <t>s, but not its phonetic runs'.
bool inStringText(const std::vector<std::string>& open, std::string_view item) {
  return openEndsWith(open, {item, "t"}) || openEndsWith(open, {item, "r", "t"});
}

struct SharedStringsReading {
  std::vector<std::string> open;
  std::vector<std::string> strings;
};

void onStart(SharedStringsReading& r, const XmlAttribute*, std::size_t) {
  if (openEndsWith(r.open, {"sst", "si"})) r.strings.emplace_back();
}
void onText(SharedStringsReading& r, std::string_view text) {
  if (!r.strings.empty() && inStringText(r.open, "si")) r.strings.back() += text;
}
void onEnd(SharedStringsReading&) {}

// "AB12": column 27 (from 0) and row 12; false when it is no reference.
bool cellReference(std::string_view reference, std::size_t& column, std::int64_t& row) {
  std::size_t i = 0;
  std::size_t number = 0;
  for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 4; ++i) {
    number = number * 26 + static_cast<std::size_t>(reference[i] - 'A' + 1);
  }
  if (i == 0) return false;
  const auto [end, error] =
      std::from_chars(reference.data() + i, reference.data() + reference.size(), row);
  if (error != std::errc() || end != reference.data() + reference.size()) return false;
  column = number - 1;
  return true;
}

// The number formats of a workbook's styles: the format code of each cell style,
// by the style's index (a cell's "s"), "General" where none is known.
struct StylesReading {
  std::vector<std::string> open;
  std::vector<std::pair<int, std::string>> codes;  // the workbook's own, by their ids
  std::vector<int> styleFormats;                   // each cell style's format id
};

int numberAttribute(const XmlAttribute* a, std::size_t count, std::string_view name) {
  const std::string_view given = attributeValue(a, count, name);
  int value = 0;
  std::from_chars(given.data(), given.data() + given.size(), value);
  return value;
}

void onStart(StylesReading& r, const XmlAttribute* a, std::size_t count) {
  if (openEndsWith(r.open, {"numFmts", "numFmt"})) {
    r.codes.emplace_back(numberAttribute(a, count, "numFmtId"),
                         std::string(attributeValue(a, count, "formatCode")));
  } else if (openEndsWith(r.open, {"cellXfs", "xf"})) {
    r.styleFormats.push_back(numberAttribute(a, count, "numFmtId"));
  }
}
void onText(StylesReading&, std::string_view) {}
void onEnd(StylesReading&) {}

// The format code of the cell style `style`: the workbook's own, or one of the
// formats every workbook has without writing them down.
std::string formatCodeOf(const StylesReading& styles, std::string_view style) {
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(style.data(), style.data() + style.size(), index);
  if (error != std::errc() || index >= styles.styleFormats.size()) return "General";
  const int id = styles.styleFormats[index];
  for (const auto& [codeId, code] : styles.codes) {
    if (codeId == id) return code;
  }
  static constexpr std::pair<int, std::string_view> kBuiltIn[] = {
      {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"}};
  const auto* builtIn = std::ranges::find(kBuiltIn, id, [](const auto& f) { return f.first; });
  return builtIn != std::end(kBuiltIn) ? std::string(builtIn->second) : "General";
}

struct SheetXmlReading {
  std::vector<std::string> open;
  const std::vector<std::string>* strings = nullptr;
  const StylesReading* styles = nullptr;
  std::string style{};  // of the cell open
  std::vector<SheetRow> rows;
  SheetRow row{};
  std::int64_t lastRow = 0;
  std::size_t column = 0;  // of the cell open, or the next one
  std::string type{};      // of the cell open
  std::string value{};     // its <v>
  std::string inlineText{};
  bool inCell = false;
};

// The text the cell read shows.
SheetCell shownCell(const SheetXmlReading& r) {
  if (r.type == "inlineStr") return {unescaped(r.inlineText), false, r.column};
  if (r.type == "s") {
    std::size_t index = 0;
    const auto [end, error] =
        std::from_chars(r.value.data(), r.value.data() + r.value.size(), index);
    const bool known =
        error == std::errc() && end == r.value.data() + r.value.size() && index < r.strings->size();
    return {known ? unescaped((*r.strings)[index]) : std::string(), false, r.column};
  }
  if (r.type == "b") return {r.value == "1" ? "TRUE" : "FALSE", false, r.column};
  if (r.type == "str" || r.type == "e" || r.type == "d")
    return {unescaped(r.value), false, r.column};
  return {shownNumber(r.value, formatCodeOf(*r.styles, r.style)), true, r.column};
}

void startRow(SheetXmlReading& r, const XmlAttribute* a, std::size_t count) {
  std::int64_t number = r.lastRow + 1;
  const std::string_view given = attributeValue(a, count, "r");
  std::from_chars(given.data(), given.data() + given.size(), number);
  r.row = SheetRow{number, {}};
  r.column = 0;
}

void onStart(SheetXmlReading& r, const XmlAttribute* a, std::size_t count) {
  if (openEndsWith(r.open, {"sheetData", "row"})) return startRow(r, a, count);
  if (!openEndsWith(r.open, {"row", "c"})) return;
  std::int64_t row = 0;
  cellReference(attributeValue(a, count, "r"), r.column, row);
  r.type = attributeValue(a, count, "t");
  r.style = attributeValue(a, count, "s");
  r.value.clear();
  r.inlineText.clear();
  r.inCell = true;
}

void onText(SheetXmlReading& r, std::string_view text) {
  if (!r.inCell) return;
  if (openEndsWith(r.open, {"c", "v"})) r.value += text;
  if (inStringText(r.open, "is")) r.inlineText += text;
}

void endRow(SheetXmlReading& r) {
  // A row past the sheet's last is not read, nor is one that follows it unnumbered.
  r.lastRow = std::clamp<std::int64_t>(r.row.number, 0, kSheetRows);
  if (r.row.cells.empty() || r.row.number < 1 || r.row.number > kSheetRows) return;
  std::ranges::stable_sort(r.row.cells, {}, &SheetCell::column);
  r.rows.push_back(std::move(r.row));
}

void onEnd(SheetXmlReading& r) {
  if (openEndsWith(r.open, {"sheetData", "row"})) return endRow(r);
  if (!openEndsWith(r.open, {"row", "c"})) return;
  r.inCell = false;
  if (r.column < kSheetColumns) {
    SheetCell cell = shownCell(r);
    if (!cell.text.empty()) r.row.cells.push_back(std::move(cell));
  }
  ++r.column;
}

// The workbook's own part, as the package's relationships name it.
std::string workbookPart(const WorkbookParts& parts, std::string& failure) {
  const std::vector<Relationship> rels = relationshipsOf(parts, "", failure);
  const Relationship* document = ofType(rels, "officeDocument");
  return document != nullptr ? document->target : "xl/workbook.xml";
}

}  // namespace

WorkbookReading readXlsxSheets(const WorkbookParts& parts) {
  WorkbookReading reading;
  std::string& failure = reading.failure;
  const std::string workbook = workbookPart(parts, failure);
  WorkbookXmlReading book;
  if (!readWorkbookPart(parts, workbook, walkEvents(book), failure, true)) return reading;
  const std::vector<Relationship> rels = relationshipsOf(parts, workbook, failure);
  if (!failure.empty()) return reading;
  SharedStringsReading shared;
  if (const Relationship* strings = ofType(rels, "sharedStrings")) {
    if (!readWorkbookPart(parts, strings->target, walkEvents(shared), failure, true))
      return reading;
  }
  StylesReading styles;
  if (const Relationship* part = ofType(rels, "styles")) {
    if (!readWorkbookPart(parts, part->target, walkEvents(styles), failure, true)) return reading;
  }
  for (const SheetEntry& entry : book.sheets) {
    const auto rel = std::ranges::find(rels, entry.id, &Relationship::id);
    if (rel == rels.end()) continue;  // a sheet named but not there is no sheet to read
    SheetXmlReading sheet;
    sheet.strings = &shared.strings;
    sheet.styles = &styles;
    const bool read = readWorkbookPart(parts, rel->target, walkEvents(sheet), failure, true);
    reading.sheets.push_back({entry.name, std::move(sheet.rows)});
    if (!read) break;
  }
  return reading;
}
