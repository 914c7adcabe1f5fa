// The report's lines: each diagnostic as "NAME:LINE: error: ..." with the control
// bytes of a message in caret notation, wherever in the message they stand.
#include "convert/convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DiagnosticLine, NamesTheInputLineAndKind) {
  std::string report = "before\n";
  addDiagnosticLine(report, "bank.gift", {12, true, "no answers"});
  addDiagnosticLine(report, "<stdin>", {0, false, "about the whole input"});
  EXPECT_EQ(report,
            "before\n"
            "bank.gift:12: error: no answers\n"
            "<stdin>: warning: about the whole input\n");
}

// Messages are looked at several bytes at a time: a control byte is caught at every
// place in and across those blocks, and a tab, a control byte too, stays as it is.
TEST(DiagnosticLine, ShowsEveryControlByteWhereverItStands) {
  const std::string plain(21, 'x');
  for (std::size_t at = 0; at < plain.size(); ++at) {
    for (const auto& [byte, shown] : {std::pair<char, std::string>{'\x1b', "^["},
                                      {'\x7f', "^?"},
                                      {'\x01', "^A"},
                                      {'\x1f', "^_"},
                                      {'\t', "\t"}}) {
      std::string message = plain;
      message[at] = byte;
      std::string expected = plain;
      expected.replace(at, 1, shown);
      std::string report;
      addDiagnosticLine(report, "in", {3, false, message});
      EXPECT_EQ(report, "in:3: warning: " + expected + "\n") << "at " << at;
    }
  }
  std::string report;
  addDiagnosticLine(report, "in", {3, false, "\x80\xff \x20~ \xc3\xa9"});
  EXPECT_EQ(report, "in:3: warning: \x80\xff \x20~ \xc3\xa9\n");
}

}  // namespace
