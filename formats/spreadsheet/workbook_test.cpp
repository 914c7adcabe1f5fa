#include "formats/spreadsheet/workbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "formats/spreadsheet/sheet_test_support.h"
#include "formats/spreadsheet/workbook_archive.h"
#include "zip/test_archive.h"

namespace {

using Parts = std::map<std::string, std::string, std::less<>>;

WorkbookParts partsOf(const Parts& parts) {
  return {const_cast<Parts*>(&parts),
          [](void* context, std::string_view name, std::string& bytes, std::string&) {
            const Parts& all = *static_cast<const Parts*>(context);
            const auto found = all.find(name);
            if (found == all.end()) return false;
            bytes = found->second;
            return true;
          }};
}

// Each sheet as "NAME" and then a line per row: "ROW: [cell][#number]".
std::string shownSheets(const WorkbookReading& reading) {
  std::string shown;
  for (const WorkbookSheet& sheet : reading.sheets) {
    shown += sheet.name + "\n";
    for (const SheetRow& row : sheet.rows) {
      shown += std::to_string(row.number) + ":";
      for (const SheetCell& cell : row.cells) {
        ((shown += ' ') += std::to_string(cell.column)) += cell.number ? '#' : '=';
        shown += cell.text;
      }
      shown += "\n";
    }
  }
  if (!reading.failure.empty()) shown += "failure: " + reading.failure + "\n";
  return shown;
}

constexpr const char* kRelationshipNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kType = std::string(kRelationshipNs) + "/";

// A workbook whose package names its main part "xl/workbook.xml", with a sheet
// "Notes" and a sheet "Questions", the second in a folder of its own.
Parts xlsxParts(const std::string& notes, const std::string& questions,
                const std::string& strings) {
  const std::string rel = "<Relationship xmlns=\"\" ";
  return {
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Id=\"rId1\" Type=\"" +
           kType + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml",
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
           std::string(kRelationshipNs) +
           "\"><sheets><sheet name=\"Notes\" sheetId=\"1\" r:id=\"rId1\"/><sheet "
           "name=\"Questions\" "
           "sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId2\" Type=\"" + kType +
           "worksheet\" Target=\"sheets/../worksheets/q.xml\"/><Relationship Id=\"rId1\" Type=\"" +
           kType +
           "worksheet\" Target=\"/xl/worksheets/notes.xml\"/><Relationship Id=\"rId3\" Type=\"" +
           kType +
           "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId4\" Type=\"" +
           kType + "styles\" Target=\"styles.xml\"/></Relationships>"},
      {"xl/worksheets/notes.xml", "<worksheet><sheetData>" + notes + "</sheetData></worksheet>"},
      {"xl/worksheets/q.xml",
       "<x:worksheet "
       "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>" +
           questions + "</x:sheetData></x:worksheet>"},
      {"xl/sharedStrings.xml", "<sst>" + strings + "</sst>"},
      {"xl/styles.xml",
       "<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.0%\"/></numFmts>"
       "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"4\"/>"
       "</cellXfs></styleSheet>"},
  };
}

TEST(Xlsx, CellsArePlacedByTheirReferencesAndShownAsExcelShowsThem) {
  const Parts parts = xlsxParts(
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
      "<x:row r=\"2\"><x:c r=\"C2\" t=\"s\"><x:v>1</x:v></x:c><x:c r=\"A2\" "
      "t=\"inlineStr\"><x:is><x:r>"
      "<x:t>in</x:t></x:r><x:r><x:t xml:space=\"preserve\">line </x:t></x:r></x:is></x:c></x:row>"
      "<x:row r=\"7\"><x:c r=\"A7\"><x:v>2</x:v></x:c><x:c><x:v>0.30000000000000004</x:v></x:c>"
      "<x:c r=\"D7\" t=\"str\"><x:f>A1&amp;\"x\"</x:f><x:v>cached_x000D_</x:v></x:c>"
      "<x:c r=\"E7\" t=\"b\"><x:v>1</x:v></x:c><x:c r=\"F7\"><x:f>1+1</x:f><x:v>2</x:v></x:c>"
      "<x:c r=\"G7\" t=\"e\"><x:v>#N/A</x:v></x:c><x:c r=\"H7\"><x:v>1E-3</x:v></x:c>"
      "<x:c r=\"I7\" s=\"1\"/><x:c r=\"J7\" s=\"1\"><x:v>0.125</x:v></x:c>"
      "<x:c r=\"K7\" s=\"2\"><x:v>1234.5</x:v></x:c><x:c r=\"L7\" "
      "s=\"9\"><x:v>3</x:v></x:c></x:row>",
      "<si><t>Read me</t></si><si><r><rPr><b/></rPr><t>bold </t></r><r><t>and plain</t></r>"
      "<rPh sb=\"0\" eb=\"1\"><t>phonetic</t></rPh></si>");
  EXPECT_EQ(shownSheets(readXlsxSheets(partsOf(parts))),
            "Notes\n"
            "1: 0=Read me\n"
            "Questions\n"
            "2: 0=inline  2=bold and plain\n"
            "7: 0#2 1#0.3 3=cached\r 4=TRUE 5#2 6=#N/A 7#0.001 9#12.5% 10#1,234.50 11#3\n");
}

TEST(Xlsx, TheQuestionsAreOnTheFirstSheetWithAHeaderRow) {
  const std::string header =
      "<x:row r=\"3\"><x:c r=\"B3\" t=\"inlineStr\"><x:is><x:t>Question</x:t></x:is></x:c>"
      "<x:c r=\"C3\" t=\"inlineStr\"><x:is><x:t>A</x:t></x:is></x:c><x:c r=\"D3\" t=\"inlineStr\">"
      "<x:is><x:t>B</x:t></x:is></x:c><x:c r=\"E3\" t=\"inlineStr\"><x:is><x:t>C</x:t></x:is></x:c>"
      "<x:c r=\"F3\" t=\"inlineStr\"><x:is><x:t>D</x:t></x:is></x:c><x:c r=\"G3\" t=\"inlineStr\">"
      "<x:is><x:t>Correct</x:t></x:is></x:c></x:row>";
  const std::string question =
      "<x:row r=\"12\"><x:c r=\"B12\" t=\"inlineStr\"><x:is><x:t>Pick two</x:t></x:is></x:c>"
      "<x:c r=\"C12\"><x:v>10</x:v></x:c><x:c r=\"D12\"><x:v>20</x:v></x:c><x:c r=\"E12\">"
      "<x:v>30</x:v></x:c><x:c r=\"F12\"><x:v>40</x:v></x:c><x:c "
      "r=\"G12\"><x:v>2</x:v></x:c></x:row>"
      "<x:row r=\"13\"><x:c r=\"B13\" t=\"inlineStr\"><x:is><x:t>Gap</x:t></x:is></x:c>"
      "<x:c r=\"D13\"><x:v>20</x:v></x:c><x:c r=\"E13\"><x:v>30</x:v></x:c><x:c r=\"F13\">"
      "<x:v>40</x:v></x:c><x:c r=\"G13\"><x:v>2</x:v></x:c></x:row>";
  const WorkbookConversion read = readWorkbookQuestions(readXlsxSheets(partsOf(xlsxParts(
      "<row><c t=\"s\"><v>0</v></c></row>", header + question, "<si><t>Read me</t></si>"))));
  EXPECT_EQ(read.sheet, "Questions");
  EXPECT_EQ(shownConversion(read.conversion),
            "12: Pick two | 10 | 20 | 30 | 40 | B\n"
            "13: error: option A is empty: only questions with four options can be converted; the "
            "row is skipped\n");
}

TEST(Xlsx, APartThatCannotBeReadStopsTheReadingThere) {
  Parts parts = xlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "<x:row><x:c>", "");
  EXPECT_EQ(
      shownSheets(readXlsxSheets(partsOf(parts))),
      "Notes\n1: 0#1\nQuestions\nfailure: xl/worksheets/q.xml is not well-formed XML (line 1)\n");
  parts.erase("xl/workbook.xml");
  EXPECT_EQ(shownSheets(readXlsxSheets(partsOf(parts))),
            "failure: the workbook has no xl/workbook.xml\n");
  EXPECT_EQ(shownConversion(readWorkbookQuestions(readXlsxSheets(partsOf(parts))).conversion),
            "0: error: the workbook has no xl/workbook.xml; what stands after that is not read\n");
}

// Sheets that are each within the ZIP reader's limits but together hold more than
// a question bank ever does: reading stops at the part that would pass the bound, so
// time and memory stay bounded however many such sheets a workbook has.
TEST(Xlsx, PartsHoldingTooMuchTogetherAreRefused) {
  const std::string blanks(std::size_t{130} << 20, ' ');
  std::vector<TestZipEntry> entries;
  for (const auto& [name, bytes] : xlsxParts(blanks, blanks, "")) {
    entries.push_back(deflatedTestEntry(name, bytes));
    // Padded past the stream's end, so that no part expands more than the reader allows.
    entries.back().data.resize(std::max(entries.back().data.size(), bytes.size() / 1000 + 1), '\0');
  }
  const WorkbookConversion read = readWorkbookFile(QuizFormat::Xlsx, buildTestZip(entries).bytes);
  EXPECT_EQ(shownConversion(read.conversion),
            "0: error: xl/worksheets/q.xml: the workbook's parts would hold more than 256 MiB "
            "together, more than any question bank needs; what stands after that is not read\n");
}

Parts odsParts(const std::string& tables) {
  return {
      {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
      {"content.xml",
       "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
       "<office:spreadsheet>" +
           tables + "</office:spreadsheet></office:body></office:document-content>"}};
}

TEST(Ods, RowsAndCellsRepeatAsTheyStandAndParagraphsAreLines) {
  const Parts parts = odsParts(
      "<table:table table:name=\"Blatt 1\"><table:table-column "
      "table:number-columns-repeated=\"3\"/>"
      "<table:table-row table:number-rows-repeated=\"4\"><table:table-cell "
      "table:number-columns-repeated=\"1024\"/>"
      "</table:table-row>"
      "<table:table-row><table:table-cell table:number-columns-repeated=\"2\"/>"
      "<table:table-cell office:value-type=\"string\"><office:annotation><text:p>a note</text:p>"
      "</office:annotation><text:p>one</text:p><text:p>two<text:s text:c=\"2\"/>"
      "<text:span>three</text:span></text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"float\" "
      "office:value=\"2\"><text:p>2.00</text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"float\" office:value=\"3\"/>"
      "<table:covered-table-cell/><table:table-cell table:number-columns-repeated=\"2\">"
      "<text:p>x</text:p></table:table-cell></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell><text:p>again</text:p>"
      "</table:table-cell></table:table-row></table:table>"
      "<table:table table:name=\"Two\"><table:table-header-rows><table:table-row><table:table-cell>"
      "<text:p>head</text:p></table:table-cell></table:table-row></table:table-header-rows></"
      "table:table>");
  EXPECT_EQ(shownSheets(readOdsSheets(partsOf(parts))),
            "Blatt 1\n"
            "5: 2=one\ntwo  three 3#2.00 4#3 6=x 7=x\n"
            "6: 0=again\n"
            "7: 0=again\n"
            "Two\n"
            "1: 0=head\n");
}

TEST(Ods, RepeatsOfAFilledRowStopWithinTheirBudget) {
  const Parts parts = odsParts(
      "<table:table table:name=\"S\"><table:table-row table:number-rows-repeated=\"1048576\">"
      "<table:table-cell "
      "table:number-columns-repeated=\"16384\"><text:p>x</text:p></table:table-cell>"
      "</table:table-row></table:table>");
  const WorkbookReading reading = readOdsSheets(partsOf(parts));
  ASSERT_EQ(reading.sheets.size(), 1u);
  std::size_t cells = 0;
  for (const SheetRow& row : reading.sheets[0].rows) cells += row.cells.size();
  EXPECT_LE(cells, (1u << 20) + 16384u);
  EXPECT_GE(cells, 1u << 19);
}

TEST(ShownNumber, IsWholeWithoutAPointAndOtherwiseFifteenDigitsAtMost) {
  const std::pair<std::string, std::string> cases[] = {
      {"2", "2"},        {"2.0", "2"},
      {"-0", "0"},       {"0.1", "0.1"},
      {"1E-3", "0.001"}, {"1234567890123", "1234567890123"},
      {"abc", "abc"},    {"0.30000000000000004", "0.3"},
  };
  for (const auto& [value, shown] : cases) EXPECT_EQ(shownNumber(value), shown) << value;
}

TEST(ShownNumber, FollowsAFormatOfDigitsAndShowsAnyOtherAsGeneral) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"2.5", "0.00", "2.50"},          {"0.25", "0%", "25%"},
      {"0.125", "0.0%", "12.5%"},       {"1234567.891", "#,##0.00", "1,234,567.89"},
      {"-1234", "#,##0", "-1,234"},     {"999", "#,##0", "999"},
      {"3", "0.00;[Red]-0.00", "3.00"}, {"-0.001", "0.0", "0.0"},
      {"45000", "yyyy-mm-dd", "45000"}, {"2.5", "\"$\"#,##0.00", "2.5"},
      {"2.5", "General", "2.5"},        {"x", "0.00", "x"},
  };
  for (const auto& [value, code, shown] : cases) {
    EXPECT_EQ(shownNumber(value, code), shown) << value << " in " << code;
  }
}

}  // namespace
