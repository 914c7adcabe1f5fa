#include "formats/spreadsheet/csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "formats/quiz_txt/quiz_txt.h"
#include "formats/spreadsheet/sheet_test_support.h"

namespace {

std::string cellsOf(std::string_view text, char separator) {
  std::vector<Diagnostic> said;
  std::string shown;
  for (const SheetRow& row : splitCsv(text, separator, said)) {
    shown += std::to_string(row.number) + ":";
    for (const SheetCell& cell : row.cells) shown += "[" + cell.text + "]";
    shown += "\n";
  }
  for (const Diagnostic& d : said) shown += std::to_string(d.line) + ": " + d.message + "\n";
  return shown;
}

TEST(CsvSplit, ReadsCellsAsRfc4180WritesThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"a,b,c\r\nd,e,f\r\n", "1:[a][b][c]\n2:[d][e][f]\n"},
      {"a,b\nc,d", "1:[a][b]\n2:[c][d]\n"},
      {"\"a, b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\nnext,\r\n",
       "1:[a, b][say \"hi\"][two\r\nlines]\n2:[next][]\n"},
      {"a,,\"\"\n\nb", "1:[a][][]\n2:[]\n3:[b]\n"},
      {"x\"y,\"q\"z,\"\"\"\"", "1:[x\"y][qz][\"]\n"},  // a quote inside a cell is its text
      {"a\rb,c", "1:[a\rb][c]\n"},                     // a CR alone ends no row
      {"a,\"open\nb,c\n",
       "1:[a][open\nb,c\n]\n1: a quote opens a cell here that no quote "
       "closes; the rest of the file is read as that cell\n"},
  };
  for (const auto& [text, cells] : cases) EXPECT_EQ(cellsOf(text, ','), cells) << text;
  EXPECT_EQ(cellsOf("a;\"b;c\",d\n", ';'), "1:[a][b;c,d]\n");
}

TEST(CsvSeparator, IsTheOneTheHeaderRowIsFoundWithElseTheOneCuttingTheFirstRowMost) {
  const std::pair<std::string, char> cases[] = {
      {"Question;A;B;C;D;Correct\r\nWhy, then?;a;b;c;d;A\r\n", ';'},
      {"Question\tA\tB\tC\tD\tCorrect\nq\ta,b\tc\td\te\t1\n", '\t'},
      {"notes; with, punctuation\nQuestion,A,B,C,D,Correct\n", ','},
      {"q;a;b;c;d;A\n", ';'},
      {"\n\nq\ta\tb,c\td\te\tA\n", '\t'},
      {"", ','},
  };
  for (const auto& [text, separator] : cases) EXPECT_EQ(csvSeparator(text), separator) << text;
}

TEST(CsvText, IsUtf8WithoutItsMarkUtf16DecodedAndOtherBytesAsTheyAre) {
  struct Case {
    std::string bytes;
    std::string text;
    std::string said;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFQ,\xC3\xA9", "Q,\xC3\xA9", ""},
      {std::string("\xFF\xFEQ\0,\0\xE9\0\x3D\xD8\x00\xDE", 12), "Q,\xC3\xA9\xF0\x9F\x98\x80", ""},
      {std::string("\xFE\xFF\0Q\0,\x04\x10", 8), "Q,\xD0\x90", ""},
      {std::string("\xFF\xFE\x00\xD8Q\0\0", 7), "\xEF\xBF\xBDQ\xEF\xBF\xBD",
       "the UTF-16 text holds 2 units that are not UTF-16; each is read as U+FFFD"},
      {"caf\xE9,na\xEFve", "caf\xE9,na\xEFve", ""},  // Windows-1252, kept
  };
  for (const Case& c : cases) {
    std::vector<Diagnostic> said;
    EXPECT_EQ(csvText(c.bytes, said), c.text);
    EXPECT_EQ(said.empty() ? "" : said[0].message, c.said);
  }
}

TEST(CsvRead, NamesEachRowByItsNumberCountingTheHeaderAndCellsWithLineBreaks) {
  const std::string csv =
      "\xEF\xBB\xBFQuestion;A;B;C;D;Correct;Time\r\n"
      "\"Which river\r\nis longest?\";Nile;Amazon;Yangtze;Danube;A;20\r\n"
      "Which is a prime?;9;7;15;\"13\";\"2, 4\";30\r\n"
      ";;;;;;\r\n"
      "No answer?;a;b;c;d;;30\r\n";
  EXPECT_EQ(shownConversion(readCsv(csv)),
            "2: Which river is longest? | Nile | Amazon | Yangtze | Danube | A\n"
            "3: Which is a prime? | 9 | 7 | 15 | 13 | B, D\n"
            "1: note: the column \"Time\" is ignored: a question needs only its text, four "
            "options and the right answer\n"
            "2: warning: the question text runs over 2 lines; they are joined with single spaces\n"
            "5: error: the right answer is not given; the row is skipped\n");
}

std::vector<QuizRecord> recordsOf(std::initializer_list<QuizRecord> records) {
  return records;
}

TEST(CsvWrite, WritesAHeaderRowAndEachRecordQuotedWithItsLettersInUtf8WithAMark) {
  const Rendered rendered =
      writeCsv(recordsOf({{"Capital of France?", {"Berlin", "Paris", "Rome", "Madrid"}, {1}, 1},
                          {"Say \"yes\", or no", {" lead", "trail ", "x", "y"}, {0, 2}, 8},
                          {"Ctrl-Z \x1a inside", {"a", "b", "c", "d"}, {0}, 15},
                          {"=1+1", {"-5", "-x", "@me", "+1"}, {0}, 22}}));
  EXPECT_EQ(rendered.text,
            "\xEF\xBB\xBFQuestion,A,B,C,D,Correct\r\n"
            "Capital of France?,Berlin,Paris,Rome,Madrid,B\r\n"
            "\"Say \"\"yes\"\", or no\",lead,trail,x,y,\"A, C\"\r\n"
            "=1+1,-5,-x,@me,+1,A\r\n");
  EXPECT_EQ(rendered.written, 3);
  ASSERT_EQ(rendered.diagnostics.size(), 3u);
  EXPECT_EQ(rendered.diagnostics[0].message,
            "blanks at the start or end of option A, option B are not kept in CSV");
  EXPECT_FALSE(rendered.diagnostics[0].severity == Severity::Error);
  EXPECT_EQ(rendered.diagnostics[1].message,
            "the question cannot be written as CSV without changing it; the question starting at "
            "line 15 is skipped");
  EXPECT_EQ(rendered.diagnostics[2].message,
            "the question text, option B, option C, option D begins like a formula, which a "
            "spreadsheet program may compute or run when it opens the CSV: check it there");
  EXPECT_TRUE(writeCsv({}).text.empty());
}

TEST(CsvWrite, TheSampleBankGoesThereAndBackAsItIs) {
  std::ifstream file(std::string(EXAMORA_EXAMPLES) + "/quiz.txt", std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const Conversion quiz = readQuizTxt(bytes.str());
  ASSERT_GT(quiz.records.size(), 40u);
  const Rendered csv = writeCsv(quiz.records);
  EXPECT_TRUE(csv.diagnostics.empty());
  const Conversion back = readCsv(csv.text);
  EXPECT_TRUE(back.diagnostics.empty());
  EXPECT_EQ(writeQuizTxt(back.records).text, writeQuizTxt(quiz.records).text);
}

}  // namespace
