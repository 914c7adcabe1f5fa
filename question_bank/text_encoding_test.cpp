#include "question_bank/text_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct EncodingCase {
  const char* name;
  std::string text;
  std::int64_t firstBadLine;  // 0: valid UTF-8
};

void PrintTo(const EncodingCase& c, std::ostream* out) {
  *out << c.name;
}

// Checks `text` cut into the given pieces, each begun on the line it lies on.
Utf8Check checkInPieces(const std::string& text, const std::vector<std::size_t>& cuts) {
  Utf8Check check;
  std::size_t from = 0;
  std::int64_t line = 1;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(text.size());
  for (const std::size_t end : ends) {
    const std::string_view piece = std::string_view(text).substr(from, end - from);
    checkUtf8(check, piece, line);
    line += std::count(piece.begin(), piece.end(), '\n');
    from = end;
  }
  finishUtf8(check, line);
  return check;
}

class Utf8Table : public testing::TestWithParam<EncodingCase> {};

TEST_P(Utf8Table, FindsTheFirstLineThatIsNotUtf8InAnyPieces) {
  const EncodingCase& c = GetParam();
  const Utf8Check whole = checkInPieces(c.text, {});
  EXPECT_EQ(whole.valid, c.firstBadLine == 0);
  EXPECT_EQ(whole.firstBadLine, c.firstBadLine);
  // A file is read in pieces that may end anywhere, inside a sequence too.
  for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
    const Utf8Check halves = checkInPieces(c.text, {cut});
    EXPECT_EQ(halves.firstBadLine, c.firstBadLine) << "cut at " << cut;
  }
  std::vector<std::size_t> everyByte;
  for (std::size_t cut = 1; cut < c.text.size(); ++cut) everyByte.push_back(cut);
  EXPECT_EQ(checkInPieces(c.text, everyByte).firstBadLine, c.firstBadLine) << "byte by byte";
}

const std::string kLongAscii(70, 'a');

INSTANTIATE_TEST_SUITE_P(
    Valid, Utf8Table,
    testing::Values(
        EncodingCase{"Empty", "", 0}, EncodingCase{"PlainAscii", "What is 2 + 2?\n4\r\n\t~\x7f", 0},
        EncodingCase{"TwoByteLetters",
                     "Caf\xc3\xa9\nStra\xc3\x9f"
                     "e\n",
                     0},
        EncodingCase{"Greek", "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac",
                     0},
        EncodingCase{"Japanese", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n", 0},
        EncodingCase{"FourBytesAndTheHighestCodePoint", "\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", 0},
        EncodingCase{"EdgesOfTheThreeByteRanges",
                     "\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf", 0},
        EncodingCase{"LettersAfterLongAsciiRuns",
                     kLongAscii + "\xc3\xa9" + kLongAscii + "\n\xc3\xa9", 0}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Invalid, Utf8Table,
    testing::Values(EncodingCase{"Windows1252Letter", "Caf\xe9\n", 1},
                    EncodingCase{"OnLaterLine", "fine\nstill fine\nCaf\xe9\nand \xe9 again\n", 3},
                    EncodingCase{"AfterLongAsciiRun",
                                 kLongAscii + "\n" + kLongAscii + "\n" + kLongAscii + "\xe9", 3},
                    EncodingCase{"LoneContinuationByte", "a\n\x80", 2},
                    EncodingCase{"OverlongTwoBytes", "\xc0\xaf", 1},
                    EncodingCase{"OverlongThreeBytes", "\xe0\x80\xaf", 1},
                    EncodingCase{"Surrogate", "x\n\xed\xa0\x80", 2},
                    EncodingCase{"AboveTheHighestCodePoint", "\xf4\x90\x80\x80", 1},
                    EncodingCase{"ByteThatNeverStartsOne", "ok\n\xf5\x80\x80\x80", 2},
                    EncodingCase{"Byte0xFF", "\xff", 1},
                    // The sequence's first byte names the line, not the byte that broke it.
                    EncodingCase{"SequenceCutByALineEnd", "one\nCaf\xc3\ntwo\n", 2},
                    EncodingCase{"SequenceCutByTheEnd", "one\ntwo \xe6\x97", 2},
                    EncodingCase{"TooFewContinuationBytes",
                                 "\xe6\x97"
                                 "a\n",
                                 1}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

}  // namespace
