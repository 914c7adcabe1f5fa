#include "text/encoding.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Utf8Case {
  const char* name;
  std::string text;
  std::int64_t firstBadLine;  // 0: valid UTF-8
};

void PrintTo(const Utf8Case& c, std::ostream* out) {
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

class Utf8Table : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Table, FindsTheFirstLineThatIsNotUtf8InAnyPieces) {
  const Utf8Case& c = GetParam();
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

// The one-piece check agrees with the check of a sequence at a time.
TEST_P(Utf8Table, EverySequenceIsTakenAsThePieceCheckTakesIt) {
  const Utf8Case& c = GetParam();
  std::size_t at = 0;
  while (at < c.text.size() && !startsBadUtf8(c.text, at)) at += utf8CharacterAt(c.text, at).length;
  EXPECT_EQ(at == c.text.size(), c.firstBadLine == 0);
  if (at < c.text.size()) {
    EXPECT_EQ(
        1 + std::count(c.text.begin(), c.text.begin() + static_cast<std::ptrdiff_t>(at), '\n'),
        c.firstBadLine);
  }
}

const std::string kLongAscii(70, 'a');

INSTANTIATE_TEST_SUITE_P(
    Valid, Utf8Table,
    testing::Values(
        Utf8Case{"Empty", "", 0}, Utf8Case{"PlainAscii", "What is 2 + 2?\n4\r\n\t~\x7f", 0},
        Utf8Case{"TwoByteLetters",
                 "Caf\xc3\xa9\nStra\xc3\x9f"
                 "e\n",
                 0},
        Utf8Case{"Greek", "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac", 0},
        Utf8Case{"Japanese", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n", 0},
        Utf8Case{"FourBytesAndTheHighestCodePoint", "\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", 0},
        Utf8Case{"EdgesOfTheThreeByteRanges", "\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf",
                 0},
        Utf8Case{"LettersAfterLongAsciiRuns", kLongAscii + "\xc3\xa9" + kLongAscii + "\n\xc3\xa9",
                 0}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Invalid, Utf8Table,
    testing::Values(Utf8Case{"Windows1252Letter", "Caf\xe9\n", 1},
                    Utf8Case{"OnLaterLine", "fine\nstill fine\nCaf\xe9\nand \xe9 again\n", 3},
                    Utf8Case{"AfterLongAsciiRun",
                             kLongAscii + "\n" + kLongAscii + "\n" + kLongAscii + "\xe9", 3},
                    Utf8Case{"LoneContinuationByte", "a\n\x80", 2},
                    Utf8Case{"OverlongTwoBytes", "\xc0\xaf", 1},
                    Utf8Case{"OverlongThreeBytes", "\xe0\x80\xaf", 1},
                    Utf8Case{"Surrogate", "x\n\xed\xa0\x80", 2},
                    Utf8Case{"AboveTheHighestCodePoint", "\xf4\x90\x80\x80", 1},
                    Utf8Case{"ByteThatNeverStartsOne", "ok\n\xf5\x80\x80\x80", 2},
                    Utf8Case{"Byte0xFF", "\xff", 1},
                    // The sequence's first byte names the line, not the byte that broke it.
                    Utf8Case{"SequenceCutByALineEnd", "one\nCaf\xc3\ntwo\n", 2},
                    Utf8Case{"SequenceCutByTheEnd", "one\ntwo \xe6\x97", 2},
                    Utf8Case{"TooFewContinuationBytes",
                             "\xe6\x97"
                             "a\n",
                             1}),
    CaseName());

struct CharacterCase {
  std::string bytes;
  char32_t code;
  std::size_t length;  // 0: not well-formed
};

TEST(Utf8Character, DecodesWellFormedSequencesAndRefusesTheRest) {
  const CharacterCase cases[] = {
      {"A", U'A', 1},
      {"\xc3\xa9", U'\u00e9', 2},
      {"\xe2\x82\xac!", U'\u20ac', 3},
      {"\xef\xbf\xbf", U'\uffff', 3},
      {"\xf0\x9f\x98\x80", U'\U0001F600', 4},
      {"\xf4\x8f\xbf\xbf", U'\U0010FFFF', 4},
      {"\x80", 0, 0},
      {"\xc1\xbf", 0, 0},          // overlong
      {"\xe0\x9f\xbf", 0, 0},      // overlong
      {"\xed\xa0\x80", 0, 0},      // surrogate
      {"\xf4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xe2\x82", 0, 0},          // cut short by the end
      {"\xe2\x82"
       "A",
       0, 0},  // cut short by a letter
  };
  for (const CharacterCase& c : cases) {
    const Utf8Character got = utf8CharacterAt(c.bytes, 0);
    EXPECT_EQ(got.length, c.length) << c.bytes;
    if (c.length != 0) {
      EXPECT_EQ(got.code, c.code) << c.bytes;
    }
    EXPECT_EQ(startsBadUtf8(c.bytes, 0), c.length == 0) << c.bytes;
  }
}

TEST(ByteOrderMark, NamesTheEncodingAFileBeginsWith) {
  EXPECT_EQ(byteOrderMarkOf("\xEF\xBB\xBFx"), ByteOrderMark::Utf8);
  EXPECT_EQ(byteOrderMarkOf("\xFF\xFEx\0"), ByteOrderMark::Utf16Little);
  EXPECT_EQ(byteOrderMarkOf("\xFE\xFF\0x"), ByteOrderMark::Utf16Big);
  EXPECT_EQ(byteOrderMarkOf("\xEF\xBB"), ByteOrderMark::None);
  EXPECT_EQ(byteOrderMarkOf("x\xEF\xBB\xBF"), ByteOrderMark::None);
  EXPECT_EQ(byteOrderMarkOf(""), ByteOrderMark::None);
  EXPECT_TRUE(hasUtf16ByteOrderMark("\xFF\xFE"));
  EXPECT_TRUE(hasUtf16ByteOrderMark("\xFE\xFF"));
  EXPECT_FALSE(hasUtf16ByteOrderMark("\xEF\xBB\xBF"));
  EXPECT_FALSE(hasUtf16ByteOrderMark("\xFF"));
}

// At each boundary of UTF-8's lengths: the bytes written read back as the same
// character, in as many bytes as UTF-8 gives it.
TEST(AppendUtf8, WritesEachCharacterInTheBytesUtf8GivesIt) {
  const struct {
    char32_t code;
    std::size_t length;
  } cases[] = {{0x00, 1},   {0x7F, 1},   {0x80, 2},    {0x7FF, 2},   {0x800, 3},
               {0xFFFD, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x1F600, 4}, {0x10FFFF, 4}};
  for (const auto& c : cases) {
    std::string out = "x";
    appendUtf8(out, c.code);
    ASSERT_EQ(out.size(), 1 + c.length) << std::hex << static_cast<std::uint32_t>(c.code);
    const Utf8Character read = utf8CharacterAt(out, 1);
    EXPECT_EQ(read.code, c.code) << std::hex << static_cast<std::uint32_t>(c.code);
    EXPECT_EQ(read.length, c.length) << std::hex << static_cast<std::uint32_t>(c.code);
  }
  std::string euro;
  appendUtf8(euro, 0x20AC);
  EXPECT_EQ(euro, "\xE2\x82\xAC");
}

// UTF-16 in either byte order: a pair of surrogates is one character; half a pair,
// or an odd last byte, is the replacement and counted.
TEST(DecodeUtf16, ReadsPairsAndReplacesWhatIsNotUtf16) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view little;
    std::string utf8;
    std::size_t bad;
  } cases[] = {
      {"a\0\xE9\0"sv, "a\xC3\xA9", 0},
      {"\x3D\xD8\x00\xDE"sv, "\xF0\x9F\x98\x80", 0},  // U+1F600
      {"\x3D\xD8"
       "a\0"sv,
       "?a", 1},  // a high half, then no low one
      {"\x00\xDE"
       "a\0"sv,
       "?a", 1},                   // a low half alone
      {"a\0\x3D\xD8"sv, "a?", 1},  // a high half at the end
      {"a\0b"sv, "a?", 1},         // an odd last byte
  };
  for (const auto& c : cases) {
    std::string big(c.little);
    for (std::size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
    for (const auto& [units, bigEndian] : {std::pair{std::string(c.little), false}, {big, true}}) {
      const Utf16Decoded decoded = decodeUtf16(units, bigEndian, "?");
      EXPECT_EQ(decoded.utf8, c.utf8) << c.utf8 << (bigEndian ? " big" : " little");
      EXPECT_EQ(decoded.bad, c.bad) << c.utf8 << (bigEndian ? " big" : " little");
    }
  }
}

// "<q é" and a stray last byte, in both byte orders: ASCII as it is, the rest '?'.
TEST(AsciiOfUtf16Start, ShowsTheAsciiOfEitherByteOrderUpToItsLimit) {
  using namespace std::string_view_literals;
  const std::string_view little = "\xFF\xFE<\0q\0 \0\xE9\0\0\x4E!"sv;
  const std::string_view big = "\xFE\xFF\0<\0q\0 \0\xE9\x4E\0!"sv;
  EXPECT_EQ(asciiOfUtf16Start(little, 100), "<q ??");
  EXPECT_EQ(asciiOfUtf16Start(big, 100), "<q ??");
  EXPECT_EQ(asciiOfUtf16Start(big, 2), "<q");
  EXPECT_EQ(asciiOfUtf16Start("\xFF\xFE"sv, 100), "");
}

}  // namespace
