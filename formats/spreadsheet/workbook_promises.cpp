#include <map>

#include "formats/spreadsheet/sheet_promises.h"
#include "formats/spreadsheet/workbook.h"

namespace {

using PartMap = std::map<std::string, std::string, std::less<>>;

bool readPart(void* context, std::string_view name, std::string& bytes, std::string&) {
  const PartMap& parts = *static_cast<const PartMap*>(context);
  const auto found = parts.find(name);
  if (found == parts.end()) return false;
  bytes = found->second;
  return true;
}

// An XLSX workbook of one sheet, `sheet`, with a table of two shared strings.
PartMap xlsxWith(std::string_view sheet) {
  const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  return {
      {"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\" r:id=\"a\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"a\" Type=\"" + type +
           "worksheet\" Target=\"s.xml\"/><Relationship Id=\"b\" Type=\"" + type +
           "sharedStrings\" Target=\"t.xml\"/></Relationships>"},
      {"xl/s.xml", std::string(sheet)},
      {"xl/t.xml", "<sst><si><t>Question</t></si><si><r><t>A</t></r></si></sst>"}};
}

std::string checkWorkbook(WorkbookReading (*read)(const WorkbookParts&), const PartMap& parts) {
  const WorkbookParts source{const_cast<PartMap*>(&parts), readPart};
  const WorkbookConversion first = readWorkbookQuestions(read(source));
  const WorkbookConversion again = readWorkbookQuestions(read(source));
  if (first.sheet != again.sheet || !(first.conversion.records == again.conversion.records) ||
      first.conversion.diagnostics.size() != again.conversion.diagnostics.size()) {
    return "the same workbook reads differently twice";
  }
  return checkSheetPromises(first.conversion);
}

}  // namespace

std::string checkWorkbookPromises(std::string_view bytes) {
  if (std::string why = checkWorkbook(readXlsxSheets, xlsxWith(bytes)); !why.empty()) {
    return "as XLSX: " + why;
  }
  if (std::string why = checkWorkbook(readOdsSheets, {{"content.xml", std::string(bytes)}});
      !why.empty()) {
    return "as ODS: " + why;
  }
  return {};
}
