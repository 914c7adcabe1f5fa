// examora-quiz-convert on spreadsheets as a user meets it: CSV, XLSX and ODS files
// in, CSV out, every byte of what it says and writes compared; and LibreOffice
// Calc, where it is installed, opening what --to csv writes and saving sheets back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testing/converter_session.h"
#include "testing/test_support.h"
#include "zip/test_archive.h"

namespace {

// The converter on `args` with no input, given twenty seconds.
Session runConverter(const ScratchDir& dir, const std::vector<std::string>& args) {
  return convertIn(dir, args, "", 20);
}

// A cell of an XLSX sheet: text inline, or a number.
std::string textCell(const std::string& ref, const std::string& text) {
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}
std::string numberCell(const std::string& ref, const std::string& value) {
  return "<c r=\"" + ref + "\"><v>" + value + "</v></c>";
}

// An XLSX workbook, as Excel lays one out, of the sheets `sheets` (name, the XML
// of its rows), its strings in a shared table `strings` (the XML of its items).
std::string xlsxFile(const std::vector<std::pair<std::string, std::string>>& sheets,
                     const std::string& strings) {
  const std::string ns = "http://schemas.openxmlformats.org/";
  std::string book =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" + ns +
      "spreadsheetml/2006/main\" xmlns:r=\"" + ns + "officeDocument/2006/relationships\"><sheets>";
  std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"" + ns +
                     "package/2006/relationships\">";
  std::vector<TestZipEntry> entries;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    book += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + ns +
            "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + n +
            ".xml\"/>";
    entries.push_back(
        deflatedTestEntry("xl/worksheets/sheet" + n + ".xml",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"" + ns +
                              "spreadsheetml/2006/main\"><sheetData>" + sheets[i].second +
                              "</sheetData></worksheet>"));
  }
  rels += "<Relationship Id=\"rIdS\" Type=\"" + ns +
          "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
          "</Relationships>";
  entries.push_back(
      storedTestEntry("_rels/.rels", "<Relationships xmlns=\"" + ns +
                                         "package/2006/relationships\"><Relationship "
                                         "Id=\"rId1\" Type=\"" +
                                         ns +
                                         "officeDocument/2006/relationships/officeDocument\" "
                                         "Target=\"xl/workbook.xml\"/></Relationships>"));
  entries.push_back(deflatedTestEntry("xl/workbook.xml", book + "</sheets></workbook>"));
  entries.push_back(deflatedTestEntry("xl/_rels/workbook.xml.rels", rels));
  entries.push_back(
      deflatedTestEntry("xl/sharedStrings.xml",
                        "<sst xmlns=\"" + ns + "spreadsheetml/2006/main\">" + strings + "</sst>"));
  return buildTestZip(entries).bytes;
}

// An ODS workbook of one sheet `name` whose table rows are `rows`.
std::string odsFile(const std::string& name, const std::string& rows) {
  const std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:"
      "spreadsheet>"
      "<table:table table:name=\"" +
      name + "\">" + rows +
      "</table:table></office:spreadsheet></office:body></office:document-content>";
  return buildTestZip(
             {storedTestEntry("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
              deflatedTestEntry("content.xml", content)})
      .bytes;
}

std::string odsCell(const std::string& text) {
  return "<table:table-cell office:value-type=\"string\"><text:p>" + text +
         "</text:p></table:table-cell>";
}

const std::string kHeaderRow = "Question,A,B,C,D,Correct\r\n";

TEST(ConvertSpreadsheets, ACsvSheetsQuestionsComeThroughAndEveryOtherRowIsNamed) {
  ScratchDir dir;
  dir.write("bank.csv",
            "Exported from the class sheet;;;;;;;\r\n"
            "ID;Question;Option A;Option B;Option C;Option D;Answer;Time limit (sec)\r\n"
            "1;\"Which rivers\r\nare in Africa?\";Nile;Rhine;Congo;Thames;A, C;20\r\n"
            "2;Largest ocean?;Atlantic;Indian;Arctic;Pacific;4;30\r\n"
            "3;;;;;;;\r\n"
            "4;Only three;a;b;c;;A;\r\n"
            "5;Capital of Peru?;Lima;Quito;Bogot\xC3\xA1;Santiago;Lima;\r\n"
            "6;Bad key?;a;b;c;d;E;\r\n");
  const Session s = runConverter(dir, {"--from", "csv", "bank.csv"});
  EXPECT_EQ(s.out,
            "Which rivers are in Africa?\nNile\nRhine\nCongo\nThames\nCorrect: A, C\n\n"
            "Largest ocean?\nAtlantic\nIndian\nArctic\nPacific\nCorrect: D\n\n"
            "Capital of Peru?\nLima\nQuito\nBogot\xC3\xA1\nSantiago\nCorrect: A\n");
  EXPECT_EQ(s.err,
            "bank.csv:2: note: the columns \"ID\", \"Time limit (sec)\" are ignored: a question "
            "needs only its text, four options and the right answer\n"
            "bank.csv:3: warning: the question text runs over 2 lines; they are joined with single "
            "spaces\n"
            "bank.csv:6: error: option D is empty: only questions with four options can be "
            "converted; the row is skipped\n"
            "bank.csv:8: error: the right answer \"E\" is neither letters A to D, option numbers 1 "
            "to 4 nor the text of an option; the row is skipped\n"
            "bank.csv: 3 questions converted; 2 errors, 1 warning\n");
  EXPECT_EQ(exitStatus(s), 1);
}

TEST(ConvertSpreadsheets, ASheetWithoutAHeaderOrSixCellsSaysWhichHeaderNamesItUnderstands) {
  ScratchDir dir;
  dir.write("marks.csv", "Name,Mark\nAnn,12\n");
  const Session s = runConverter(dir, {"--from", "csv", "marks.csv"});
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err,
            "marks.csv: error: no header row and no row of six cells: a header row names the "
            "question (Question, Question text, Prompt or Stem), the four options (A to D, or "
            "Option, Answer or Choice followed by A to D or 1 to 4) and the right answer (Correct, "
            "Correct answer, Answer, Key or Right answer); without one, each row is the question, "
            "four options and the right answer\n"
            "marks.csv: 0 questions converted; 1 error, 0 warnings\n"
            "marks.csv: error: no question to convert; nothing is written\n");
  EXPECT_EQ(exitStatus(s), 1);
}

TEST(ConvertSpreadsheets, AWorkbooksMessagesNameTheSheetAndRowAsTheSpreadsheetDoes) {
  ScratchDir dir;
  const std::string notes = "<row r=\"1\">" + textCell("A1", "Kahoot quiz template") + "</row>";
  // Kahoot's layout: notes above, the header on row 3, numbered rows below; the
  // shared strings hold the header, one of them in two rich-text runs.
  const std::string questions =
      "<row r=\"1\">" + textCell("B1", "Quiz template") +
      "</row>"
      "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>0</v></c><c r=\"C3\" t=\"s\"><v>1</v></c>"
      "<c r=\"D3\" t=\"s\"><v>2</v></c><c r=\"E3\" t=\"s\"><v>3</v></c><c r=\"F3\" "
      "t=\"s\"><v>4</v></c>"
      "<c r=\"G3\" t=\"s\"><v>5</v></c><c r=\"H3\" t=\"s\"><v>6</v></c></row>"
      "<row r=\"4\">" +
      numberCell("A4", "1") + textCell("B4", "7 times 8?") + numberCell("C4", "54") +
      numberCell("D4", "56") + numberCell("E4", "58") + numberCell("F4", "64") +
      numberCell("G4", "20") + numberCell("H4", "2") +
      "</row>"
      "<row r=\"5\">" +
      numberCell("A5", "2") +
      "</row>"
      "<row r=\"12\">" +
      numberCell("A12", "9") + textCell("B12", "Half?") + numberCell("C12", "0.5") +
      numberCell("E12", "0.25") + numberCell("F12", "1") + numberCell("H12", "1") + "</row>";
  const std::string strings =
      "<si><t>Question - max 120 characters</t></si><si><t>Answer 1 - max 75 characters</t></si>"
      "<si><t>Answer 2 - max 75 characters</t></si><si><t>Answer 3 - max 75 characters</t></si>"
      "<si><r><t>Answer 4</t></r><r><rPr><i/></rPr><t> - max 75 characters</t></r></si>"
      "<si><t>Time limit (sec)</t></si><si><t>Correct answer(s) - choose at least one</t></si>";
  dir.write("bank.xlsx", xlsxFile({{"Notes", notes}, {"Sheet1", questions}}, strings));
  const Session s = runConverter(dir, {"--from", "xlsx", "bank.xlsx"});
  EXPECT_EQ(s.out, "7 times 8?\n54\n56\n58\n64\nCorrect: B\n");
  EXPECT_EQ(s.err,
            "bank.xlsx:Sheet1:3: note: the column \"Time limit (sec)\" is ignored: a question "
            "needs only its text, four options and the right answer\n"
            "bank.xlsx:Sheet1:12: error: option B is empty: only questions with four options can "
            "be converted; the row is skipped\n"
            "bank.xlsx: 1 question converted; 1 error, 0 warnings\n");
  EXPECT_EQ(exitStatus(s), 1);
}

TEST(ConvertSpreadsheets, AFileThatIsNoWorkbookIsOneError) {
  ScratchDir dir;
  dir.write("bank.xlsx", kHeaderRow + "Q?,a,b,c,d,A\r\n");
  const Session s = runConverter(dir, {"--from", "xlsx", "bank.xlsx"});
  EXPECT_EQ(s.out, "");
  EXPECT_TRUE(
      s.err.starts_with("bank.xlsx: error: not an XLSX workbook: this is not a ZIP archive"))
      << s.err;
  EXPECT_TRUE(
      s.err.ends_with("\nbank.xlsx: 0 questions converted; 1 error, 0 warnings\n"
                      "bank.xlsx: error: no question to convert; nothing is written\n"))
      << s.err;
  EXPECT_EQ(exitStatus(s), 1);
}

TEST(ConvertSpreadsheets, DroppedSheetsAreToldByWhatTheyHoldOrElseByTheirName) {
  ScratchDir dir;
  const std::string row = odsCell("Q?") + odsCell("a") + odsCell("b") + odsCell("c") + odsCell("d");
  dir.write(
      "sheet.ods",
      odsFile("Fragen", "<table:table-row>" + odsCell("Question") + odsCell("A") + odsCell("B") +
                            odsCell("C") + odsCell("D") + odsCell("Key") + "</table:table-row>" +
                            "<table:table-row>" + row +
                            "<table:table-cell office:value-type=\"float\" office:value=\"3\">"
                            "<text:p>3</text:p></table:table-cell></table:table-row>"));
  dir.write(
      "book.xlsx",
      xlsxFile({{"S", "<row r=\"1\">" + textCell("A1", "Prompt") + textCell("B1", "Choice 1") +
                          textCell("C1", "Choice 2") + textCell("D1", "Choice 3") +
                          textCell("E1", "Choice 4") + textCell("F1", "Right answer") +
                          "</row><row r=\"2\">" + textCell("A2", "Q?") + textCell("B2", "a") +
                          textCell("C2", "b") + textCell("D2", "c") + textCell("E2", "d") +
                          textCell("F2", "b") + "</row>"}},
               ""));
  dir.write("tabs.txt", "Question\tA\tB\tC\tD\tCorrect\nQ?\ta\tb\tc\td\tD\n");
  dir.write("six.CSV", "Q?,a,b,c,d,A\n");
  const Session s = runConverter(dir, {"sheet.ods", "book.xlsx", "tabs.txt", "six.CSV"});
  EXPECT_EQ(s.err,
            "sheet.ods: read as ODS; 1 question written to 'sheet.quiz.txt'\n"
            "book.xlsx: read as XLSX; 1 question written to 'book.quiz.txt'\n"
            "tabs.txt: read as CSV; 1 question written to 'tabs.quiz.txt'\n"
            "six.CSV: read as CSV; 1 question written to 'six.quiz.txt'\n");
  EXPECT_EQ(exitStatus(s), 0);
  EXPECT_EQ(fileBytes(dir.path + "/sheet.quiz.txt"), "Q?\na\nb\nc\nd\nCorrect: C\n");
  EXPECT_EQ(fileBytes(dir.path + "/book.quiz.txt"), "Q?\na\nb\nc\nd\nCorrect: B\n");
  EXPECT_EQ(fileBytes(dir.path + "/tabs.quiz.txt"), "Q?\na\nb\nc\nd\nCorrect: D\n");
  EXPECT_EQ(fileBytes(dir.path + "/six.quiz.txt"), "Q?\na\nb\nc\nd\nCorrect: A\n");
}

TEST(ConvertSpreadsheets, ToCsvWritesAHeaderAndQuotedRowsThatReadBackAsTheQuiz) {
  ScratchDir dir;
  const std::string quiz =
      "Say \"yes\", or no?\nyes\n no\nmaybe\nnever\nCorrect: A, C\n\n"
      "Which is 1,5 in English?\n1.5\n15\n1/5\n0.15\nCorrect: a\n";
  dir.write("quiz.txt", quiz);
  Session s = runConverter(dir, {"--to", "csv", "-o", "bank.csv", "quiz.txt"});
  EXPECT_EQ(s.err,
            "quiz.txt:1: warning: blanks at the start or end of option B are not kept in CSV\n"
            "quiz.txt: 2 questions converted; 0 errors, 1 warning\n");
  EXPECT_EQ(exitStatus(s), 0);
  EXPECT_EQ(fileBytes(dir.path + "/bank.csv"),
            "\xEF\xBB\xBFQuestion,A,B,C,D,Correct\r\n"
            "\"Say \"\"yes\"\", or no?\",yes,no,maybe,never,\"A, C\"\r\n"
            "\"Which is 1,5 in English?\",1.5,15,1/5,0.15,A\r\n");
  s = runConverter(dir, {"--from", "csv", "-o", "back.txt", "bank.csv"});
  EXPECT_EQ(s.err, "");
  EXPECT_EQ(exitStatus(s), 0);
  EXPECT_EQ(fileBytes(dir.path + "/back.txt"),
            "Say \"yes\", or no?\nyes\nno\nmaybe\nnever\nCorrect: A, C\n\n"
            "Which is 1,5 in English?\n1.5\n15\n1/5\n0.15\nCorrect: A\n");
}

// Whether LibreOffice's soffice can be started from the PATH.
bool haveLibreOffice() {
  return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

// Has LibreOffice Calc, headless, open each of `files` (in `dir`, CSV in UTF-8 with
// commas) and save it as `format` into `dir`/out: one start for all of them, on a
// profile of its own in `dir`, so that no user's settings count.
bool saveWithLibreOffice(const ScratchDir& dir, const std::vector<std::string>& files,
                         const std::string& format) {
  std::string command = "cd '" + dir.path +
                        "' && timeout 300 soffice -env:UserInstallation=file://" + dir.path +
                        "/libreoffice-profile --headless --infilter=CSV:44,34,76,1 "
                        "--convert-to " +
                        format + " --outdir out";
  for (const std::string& file : files) command += " " + file;
  command += " >>libreoffice.log 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST(LibreOffice, WhatToCsvWritesAndASheetItSavedComeBackAsWritten) {
  if (!haveLibreOffice()) {
    GTEST_SKIP() << "LibreOffice Calc is not installed (Debian's libreoffice-calc-nogui; "
                    "scripts/install-deps installs it): its round trips are not tried";
  }
  ScratchDir dir;
  dir.write("quiz.txt", fileBytes(EXAMORA_EXAMPLES "/quiz.txt"));
  ASSERT_EQ(exitStatus(runConverter(dir, {"--to", "csv", "-o", "sample.csv", "quiz.txt"})), 0);
  const Session sample =
      runConverter(dir, {"--from", "csv", "-o", "sample.quiz.txt", "sample.csv"});
  ASSERT_EQ(exitStatus(sample), 0) << sample.err;
  // A sheet as a teacher types it: a line break in a cell, right answers as option
  // numbers (which Calc keeps as numbers), texts in Greek, Russian and Japanese.
  dir.write("made.csv",
            "Question,Answer 1,Answer 2,Answer 3,Answer 4,Correct answer(s)\n"
            "\"Which letter\nis Greek?\",\xCE\xB1,b,c,d,1\n"
            "\xD0\x93\xD0\xB4\xD0\xB5 \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0?,"
            "\xD0\xA0\xD0\xBE\xD1\x81\xD1\x81\xD0\xB8\xD1\x8F,France,Peru,Japan,1\n"
            "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAF?,\xE6\x97\xA5\xE6\x9C\xAC,Chile,Mali,Oman,1\n"
            "Which are even?,2,3,4,5,\"1,3\"\n");
  const std::string made =
      "Which letter is Greek?\n\xCE\xB1\nb\nc\nd\nCorrect: A\n\n"
      "\xD0\x93\xD0\xB4\xD0\xB5 \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0?\n"
      "\xD0\xA0\xD0\xBE\xD1\x81\xD1\x81\xD0\xB8\xD1\x8F\nFrance\nPeru\nJapan\nCorrect: A\n\n"
      "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAF?\n\xE6\x97\xA5\xE6\x9C\xAC\nChile\nMali\nOman\nCorrect:"
      " A\n\n"
      "Which are even?\n2\n3\n4\n5\nCorrect: A, C\n";
  for (const std::string format : {"xlsx", "ods"}) {
    ASSERT_TRUE(saveWithLibreOffice(dir, {"sample.csv", "made.csv"}, format))
        << fileBytes(dir.path + "/libreoffice.log");
    Session s = runConverter(
        dir, {"--from", format, "-o", "sample." + format + ".txt", "out/sample." + format});
    EXPECT_EQ(s.err, "") << format;
    EXPECT_EQ(exitStatus(s), 0) << format;
    EXPECT_EQ(fileBytes(dir.path + "/sample." + format + ".txt"),
              fileBytes(dir.path + "/sample.quiz.txt"))
        << format;
    s = runConverter(dir,
                     {"--from", format, "-o", "made." + format + ".txt", "out/made." + format});
    // Calc writes the line break in an XLSX cell as "&#10;", which Wine's XmlLite,
    // the Windows tests' own, makes a space (Windows' XmlLite and expat a line
    // feed): the same text, without the warning.
    const bool breakSeen = format == "ods" || !programIsWindows();
    EXPECT_EQ(s.err, breakSeen ? "out/made." + format +
                                     ":made:2: warning: the question text runs over 2 lines; "
                                     "they are joined with single spaces\n"
                                     "out/made." +
                                     format + ": 4 questions converted; 0 errors, 1 warning\n"
                               : "")
        << format;
    EXPECT_EQ(exitStatus(s), 0) << format;
    EXPECT_EQ(fileBytes(dir.path + "/made." + format + ".txt"), made) << format;
  }
}

}  // namespace
