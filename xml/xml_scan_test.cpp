// The scan against the parser: on documents broken at random, whatever expat reads
// to its end the scan finds no fault in, and a fault the scan finds expat stops at,
// no later than its line. On Windows the first half holds for XmlLite with the scan.
#include "xml/xml_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "xml/xml_bytes.h"
#include "xml/xml_reader.h"

namespace {

const std::string kScannedBank =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n<!-- question: 1 -->\n"
    "  <question type=\"multichoice\">\n    <name><text>Q &amp; A</text></name>\n"
    "    <questiontext format='html'><text><![CDATA[<p>a < b</p>]]></text></questiontext>\n"
    "    <?moodle skip?><answer fraction=\"100\" format=\"html\"><text>&#233;&#x20AC;</text>"
    "</answer>\n    <answer fraction=\"0\"/>\n  </question>\n</quiz>\n";

const char* const kInserted[] = {
    "<",  ">",  "&",  "\"",   "'",  "/", "=",  "<!--", "-->", "]]>",       "<![CDATA[",
    "</", "?>", "<?", "&amp", "&#", ";", "\n", " ",    "--",  "<a b='1'>", "</a>"};

std::string mutated(std::mt19937& random) {
  std::string document = kScannedBank;
  const int changes = 1 + static_cast<int>(random() % 3);
  for (int i = 0; i < changes; ++i) {
    const std::size_t at = random() % document.size();
    const std::string inserted = kInserted[random() % std::size(kInserted)];
    switch (random() % 3) {
      case 0:
        document.erase(at, 1 + random() % 8);
        break;
      case 1:
        document.insert(at, inserted);
        break;
      default:
        document.replace(at, 1, inserted);
    }
  }
  return document;
}

// Set higher by hand to look longer.
constexpr unsigned kSeed = 40;
constexpr int kRuns = 3000;

struct Ends {
  std::size_t count = 0;
};

TEST(XmlScan, FindsNoFaultWhereTheParserFindsNoneAndNoneAfterItsFailure) {
  const bool expat = std::string_view(EXAMORA_XML_PARSER) == "expat";
  std::mt19937 random(kSeed);
  int read = 0;
  for (int run = 0; run < kRuns; ++run) {
    const std::string document = mutated(random);
    Ends ends;
    XmlEvents events;
    events.context = &ends;
    events.elementEnd = [](void* context, std::string_view) {
      ++static_cast<Ends*>(context)->count;
    };
    const XmlResult result = readXml(document, events);
    const XmlScan scan = scanXml(document);
    if (result.failure == XmlFailure::None) {
      ++read;
      EXPECT_EQ(scan.fault, std::string_view::npos) << document;
      EXPECT_EQ(scan.openAt, std::string_view::npos) << document;
      // Every end but those of empty elements (<a/>) is an end tag.
      EXPECT_LE(scan.endTags, ends.count) << document;
    } else if (expat && scan.fault != std::string_view::npos) {
      EXPECT_LE(result.line, lineAt(document, scan.fault)) << document;
    }
  }
  EXPECT_GT(read, 100);  // enough documents stay well-formed to test the first half
}

}  // namespace
