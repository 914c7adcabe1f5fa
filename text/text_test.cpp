// The one rule for cutting lines, which the game's parser and the converter's
// readers both follow: whether the text comes whole or in pieces split anywhere.
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace
