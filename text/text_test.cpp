// The one rule for cutting lines, which the game's parser and the converter's
// readers both follow: whether the text comes whole or in pieces split anywhere,
// and wherever its line ends fall among the 64-byte blocks the scan takes; the
// scan for a few bytes in a short text; and caret notation.
#include "text/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct LineCase {
  std::string text;
  std::vector<std::string> lines;
};

const LineCase kLineCases[] = {
    {"", {}},
    {"one", {"one"}},
    {"one\ntwo\n", {"one", "two"}},
    {"one\r\ntwo\r\n", {"one", "two"}},
    {"\n\r\n", {"", ""}},
    {"one\rtwo\n", {"one\rtwo"}},        // a CR not before an LF is text
    {"one\r\r\n", {"one\r"}},            // only the CR right before the LF is line end
    {"one\r\ntwo\r", {"one", "two\r"}},  // nor is a CR with no LF after it
    {"\r", {"\r"}},
};

std::vector<std::string> wholeTextLines(const std::string& text) {
  std::vector<std::string> lines;
  forEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::vector<std::string> piecewiseLines(const std::string& text, std::size_t cut) {
  std::vector<std::string> lines;
  const auto collect = [&](std::string_view line) { lines.emplace_back(line); };
  LineSplitter splitter;
  splitLines(splitter, std::string_view(text).substr(0, cut), collect);
  splitLines(splitter, std::string_view(text).substr(cut), collect);
  finishLines(splitter, collect);
  return lines;
}

TEST(LineCut, CrBelongsToTheLineEndOnlyRightBeforeLf) {
  for (const LineCase& c : kLineCases) {
    EXPECT_EQ(wholeTextLines(c.text), c.lines) << testing::PrintToString(c.text);
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      EXPECT_EQ(piecewiseLines(c.text, cut), c.lines)
          << testing::PrintToString(c.text) << " cut at " << cut;
    }
  }
}

// Where each line stands in its text: its offset and its length.
using LineSpans = std::vector<std::pair<std::size_t, std::size_t>>;

LineSpans scannedLines(std::string_view text) {
  LineSpans lines;
  forEachLine(text, [&](std::string_view line) {
    lines.emplace_back(static_cast<std::size_t>(line.data() - text.data()), line.size());
  });
  return lines;
}

// The same cut, written the plainest way: a byte at a time.
LineSpans referenceLines(std::string_view text) {
  LineSpans lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    const bool cr = i > start && text[i - 1] == '\r';
    lines.emplace_back(start, i - start - (cr ? 1 : 0));
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(start, text.size() - start);
  return lines;
}

// `size` bytes of any value but LF, in an order that puts each next to many others,
// and a different order for each `turn`: over a few turns every value stands
// everywhere. The word-at-a-time scan must not mistake a neighbour of an LF, or a
// byte one bit away from it (0x0B, 0x8A), for one.
std::string everyByteButLineFeed(std::size_t size, std::size_t turn = 0) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>((i * 37 + turn * 101 + 11) % 256);
    text[i] = byte == '\n' ? '\x0b' : static_cast<char>(byte);
  }
  return text;
}

// The scan takes 64 bytes at a time and the rest after them one line at a time: one
// or two line ends (LF, or CR LF) at every pair of places, in the same block or in
// two, at a block's first and last byte, and in the rest.
TEST(LineScan, FindsEveryLineEndWithinAndAcrossBlocks) {
  constexpr std::size_t kSize = 2 * 64 + 9;
  for (const bool crLf : {false, true}) {
    for (std::size_t first = 0; first < kSize; ++first) {
      const std::string filler = everyByteButLineFeed(kSize, first);
      for (std::size_t second = first; second < kSize; ++second) {
        std::string text = filler;
        for (const std::size_t at : {first, second}) {
          text[at] = '\n';
          if (crLf && at > 0) text[at - 1] = '\r';
        }
        if (crLf && second == first + 1) text[first] = '\n';  // LF, then the second's CR LF
        ASSERT_EQ(scannedLines(text), referenceLines(text))
            << "line ends at " << first << " and " << second << (crLf ? ", CR LF" : "");
      }
    }
  }
}

TEST(LineScan, FindsEveryLineEndWhenTheTextComesInPieces) {
  constexpr std::size_t kSize = 2 * 64 + 5;
  const std::string filler = everyByteButLineFeed(kSize);
  for (std::size_t at = 1; at < kSize; ++at) {
    std::string text = filler;
    text[at - 1] = '\r';
    text[at] = '\n';
    std::vector<std::string> expected;
    for (const auto& [offset, size] : referenceLines(text))
      expected.push_back(text.substr(offset, size));
    for (std::size_t cut = 0; cut <= kSize; ++cut) {
      ASSERT_EQ(piecewiseLines(text, cut), expected) << "CR LF at " << at << ", cut at " << cut;
    }
  }
}

// Each byte value at each place of a word among neighbours of every kind.
TEST(LineScan, WordAtATimeMarksExactlyTheLineFeeds) {
  for (const unsigned char neighbour : {0x00, 0x0A, 0x0B, 0x09, 0x8A, 0x7F, 0x80, 0xFF}) {
    for (int place = 0; place < 8; ++place) {
      for (int value = 0; value < 256; ++value) {
        unsigned char bytes[8];
        std::memset(bytes, neighbour, sizeof bytes);
        bytes[place] = static_cast<unsigned char>(value);
        std::uint64_t word = 0;
        std::uint64_t expected = 0;
        for (int i = 0; i < 8; ++i) {
          word |= std::uint64_t{bytes[i]} << (8 * i);
          if (bytes[i] == '\n') expected |= std::uint64_t{1} << i;
        }
        ASSERT_EQ(lineFeedBits(word), expected)
            << "value " << value << " at " << place << " among " << int{neighbour};
      }
    }
  }
}

TEST(CaretNotation, ShowsEachControlByteAsTwoCharacters) {
  std::string controls;
  for (int byte = 0; byte < 0x20; ++byte) controls += static_cast<char>(byte);
  controls += '\x7f';
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {controls, "^@^A^B^C^D^E^F^G^H\t^J^K^L^M^N^O^P^Q^R^S^T^U^V^W^X^Y^Z^[^\\^]^^^_^?"},
      {"Ring\x07 then \x1b[2J", "Ring^G then ^[[2J"},
      {" ~ caf\xc3\xa9 \x80\xff", " ~ caf\xc3\xa9 \x80\xff"},  // printable and above 0x7F: as is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(caretNotation(c.text), c.shown) << testing::PrintToString(c.text);
    // In pieces, the text's own runs are handed out where they stand, not copied.
    std::string joined;
    forEachCaretPiece(c.text, [&](std::string_view piece) {
      const bool inText = piece.data() >= c.text.data() &&
                          piece.data() + piece.size() <= c.text.data() + c.text.size();
      EXPECT_TRUE(inText || (piece.size() == 2 && piece[0] == '^')) << piece;
      joined.append(piece);
    });
    EXPECT_EQ(joined, c.shown) << testing::PrintToString(c.text);
  }
}

// The scan looks at sixteen bytes at a time, and at the last few of a text through
// its last sixteen or a copy: every place a set byte can stand, every place a scan
// can start, around those edges, with set bytes just outside the text that must
// not count.
// Counted sixteen bytes at a time: every byte of the set counts wherever it stands in
// and across those blocks, and no byte past the text's end does.
TEST(CountAnyOf, CountsEverySetByteAndNoneAfterTheEnd) {
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {  // `at` == size: none in the text
      std::string bytes = "\n" + std::string(size, 'a') + "\x1a\n";
      std::size_t expected = 0;
      for (std::size_t i = at; i < size; i += 7, ++expected) bytes[1 + i] = "\n\x1a"[i % 2];
      const std::string_view text = std::string_view(bytes).substr(1, size);
      EXPECT_EQ(countAnyOf(text, byteSet("\n\x1a")), expected)
          << "size " << size << ", set bytes from " << at << " every 7";
    }
  }
}

TEST(FindAnyOf, FindsTheFirstSetByteFromWhereItStarts) {
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {  // `at` == size: none in the text
      std::string bytes = "{" + std::string(size, 'a') + "}#";
      if (at < size) bytes[1 + at] = "#{}"[at % 3];
      const std::string_view text = std::string_view(bytes).substr(1, size);
      for (std::size_t pos = 0; pos <= size; ++pos) {
        const std::size_t expected = pos <= at ? at : size;
        EXPECT_EQ(findAnyOf(text, pos, byteSet("#{}")), expected)
            << "size " << size << ", set byte at " << at << ", from " << pos;
      }
    }
  }
}

}  // namespace
