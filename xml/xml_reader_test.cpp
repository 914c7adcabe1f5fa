// The XML reader's seam, one table for both sides: expat here, XmlLite in the
// Windows build (run under Wine). Where the two parsers differ, a case says only
// what both promise.
#include "xml/xml_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the reader sent, written out: <name a="v" @line> for a start, the text of a
// run in quotes (its pieces joined), </name> for an end.
struct Trace {
  std::string events;
  std::string text;  // the run of text not yet written out
  std::size_t texts = 0;
  std::size_t longestPiece = 0;
  bool blanksLeftOut = false;  // a run of nothing but white space is not written out
};

void flushText(Trace& trace) {
  if (trace.text.empty()) return;
  if (!trace.blanksLeftOut || trace.text.find_first_not_of(" \n") != std::string::npos) {
    trace.events += '"' + trace.text + '"';
  }
  trace.text.clear();
}

XmlEvents tracing(Trace& trace) {
  XmlEvents events;
  events.context = &trace;
  events.elementStart = [](void* context, std::string_view name, const XmlAttribute* attributes,
                           std::size_t count, std::int64_t line) {
    auto& trace = *static_cast<Trace*>(context);
    flushText(trace);
    trace.events += '<' + std::string(name);
    for (std::size_t i = 0; i < count; ++i) {
      trace.events +=
          ' ' + std::string(attributes[i].name) + "=\"" + std::string(attributes[i].value) + '"';
    }
    trace.events += " @" + std::to_string(line) + '>';
  };
  events.text = [](void* context, std::string_view text) {
    static_cast<Trace*>(context)->text += text;
  };
  events.elementEnd = [](void* context, std::string_view name) {
    auto& trace = *static_cast<Trace*>(context);
    flushText(trace);
    trace.events += "</" + std::string(name) + '>';
  };
  return events;
}

struct Read {
  XmlResult result;
  std::string events;
};

Read readTraced(std::string_view document) {
  Trace trace;
  const XmlResult result = readXml(document, tracing(trace));
  flushText(trace);
  return {result, trace.events};
}

std::string failureName(XmlFailure failure) {
  switch (failure) {
    case XmlFailure::None:
      return "None";
    case XmlFailure::Malformed:
      return "Malformed";
    case XmlFailure::Truncated:
      return "Truncated";
    case XmlFailure::DocumentType:
      return "DocumentType";
    case XmlFailure::TooDeep:
      return "TooDeep";
    case XmlFailure::Encoding:
      return "Encoding";
    case XmlFailure::OutOfMemory:
      return "OutOfMemory";
    case XmlFailure::ParserMissing:
      return "ParserMissing";
  }
  return "?";
}

// `utf8` (any code point) in UTF-16, little- or big-endian, after a byte order mark.
std::string utf16WithMark(std::string_view utf8, bool bigEndian) {
  std::u32string points;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) point = point << 6 | (utf8[i + k] & 0x3F);
    points += point;
    i += length;
  }
  std::string out;
  const auto unit = [&](unsigned value) {
    const char high = static_cast<char>(value >> 8);
    const char low = static_cast<char>(value & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  unit(0xFEFF);
  for (const char32_t point : points) {
    if (point < 0x10000) {
      unit(point);
    } else {
      unit(0xD800 + ((point - 0x10000) >> 10));
      unit(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// Documents that read to their end: everything the reader sent.
struct WellFormedCase {
  const char* what;
  std::string document;
  std::string events;
};

// A small bank as Moodle writes it, its declaration naming `encoding`.
std::string questionBank(std::string_view encoding) {
  return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) +
         "\"?>\r\n"
         "<quiz>\r\n"
         "<!-- a comment, and a processing instruction: neither is sent -->\r\n"
         "<?moodle skip?>\r\n"
         "  <question type=\"multichoice\">\r\n"
         "    <questiontext format=\"html\"><text><![CDATA[<p>Caf\xC3\xA9 &amp; tea</p>]]></text>"
         "</questiontext>\r\n"
         "    <answer fraction=\"100\"\r\n"
         "            format=\"plain_text\"><text>Yes</text></answer>\r\n"
         "  </question>\r\n"
         "</quiz>\r\n";
}
const std::string kQuestionBankEvents =
    "<quiz @2>\"\n\n\n  \"<question type=\"multichoice\" @5>\"\n    \""
    "<questiontext format=\"html\" @6><text @6>\"<p>Caf\xC3\xA9 &amp; tea</p>\"</text>"
    "</questiontext>\"\n    \"<answer fraction=\"100\" format=\"plain_text\" @7><text @8>\"Yes\""
    "</text></answer>\"\n  \"</question>\"\n\"</quiz>";

const WellFormedCase kWellFormed[] = {
    {"a question bank: CR LF read as LF, lines of the elements' starts", questionBank("UTF-8"),
     kQuestionBankEvents},
    {"attributes in file order, their escapes undone, either quote",
     "<q a=\"x &amp; &lt;y&gt; &quot;z&quot; &apos;\" b='1 \"2\"' c=\"&#65;&#x3b1;\"/>",
     "<q a=\"x & <y> \"z\" '\" b=\"1 \"2\"\" c=\"A\xCE\xB1\" @1></q>"},
    {"white space in an attribute becomes spaces", "<q a=\"1\n2\t3\r\n4\"/>",
     "<q a=\"1 2 3 4\" @1></q>"},
    {"line ends in attribute values count as lines (Wine's XmlLite does not count them)",
     "<a b=\"1\n2\">\n<c d=\"\r\n\r\"/>\n<e/></a>",
     "<a b=\"1 2\" @1>\"\n\"<c d=\"  \" @3></c>\"\n\"<e @6></e></a>"},
    {"CDATA is text, markup in it as written", "<t><![CDATA[<b>x</b> & &amp; ]]]]></t>",
     "<t @1>\"<b>x</b> & &amp; ]]\"</t>"},
    {"character references, decimal and hex, in UTF-8", "<t>&#65;&#x42;&#xe9;&#x20AC;&#65279;</t>",
     "<t @1>\"AB\xC3\xA9\xE2\x82\xAC\xEF\xBB\xBF\"</t>"},
    {"the five predefined entities", "<t>&lt;&gt;&amp;&quot;&apos;</t>", "<t @1>\"<>&\"'\"</t>"},
    {"text around references, CDATA and a comment joins into one run",
     "<t>a&amp;b<![CDATA[c]]>d<!-- e -->f</t>", "<t @1>\"a&bcdf\"</t>"},
    {"nested and empty elements, and the line of each start", "<a>\n<b/>\n\n<c><d\n/></c></a>",
     "<a @1>\"\n\"<b @2></b>\"\n\n\"<c @4><d @4></d></c></a>"},
    {"names with a declared prefix come as written",
     "<m:a xmlns:m=\"urn:x\"><m:b m:c=\"1\"/></m:a>",
     "<m:a xmlns:m=\"urn:x\" @1><m:b m:c=\"1\" @1></m:b></m:a>"},
    {"a UTF-8 byte order mark", "\xEF\xBB\xBF<a>\xC3\xA9</a>", "<a @1>\"\xC3\xA9\"</a>"},
    {"UTF-16, little-endian, with its byte order mark",
     utf16WithMark(questionBank("UTF-16"), false), kQuestionBankEvents},
    {"UTF-16 whose declaration still names UTF-8, as an editor saves it: the mark wins",
     utf16WithMark(questionBank("UTF-8"), false), kQuestionBankEvents},
    {"UTF-16, big-endian, with its byte order mark",
     utf16WithMark("<a b=\"\xF0\x9F\x98\x80\">\n\xE2\x82\xAC</a>", true),
     "<a b=\"\xF0\x9F\x98\x80\" @1>\"\n\xE2\x82\xAC\"</a>"},
    // Declared 8-bit encodings, turned into UTF-8 before either parser reads them.
    {"ISO-8859-1, as Western European exports declare it",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a b=\"\xE9\">\xE0 \x85\xFF</a>",
     "<a b=\"\xC3\xA9\" @2>\"\xC3\xA0 \xC2\x85\xC3\xBF\"</a>"},
    {"ISO-8859-1 by another of its names", "<?xml version='1.0' encoding='latin1'?><a>\xE9</a>",
     "<a @1>\"\xC3\xA9\"</a>"},
    {"Windows-1252: its quotes, euro sign and dashes, and the bytes it leaves undefined",
     "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>\x93\x80\x94\x96\x81\xE9</a>",
     "<a @2>\"\xE2\x80\x9C\xE2\x82\xAC\xE2\x80\x9D\xE2\x80\x93\xC2\x81\xC3\xA9\"</a>"},
    {"ISO-8859-15: the euro sign and the letters it puts in place of ISO-8859-1's",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><a>\xA4\xA6\xBC\xBE\xE9</a>",
     "<a @1>\"\xE2\x82\xAC\xC5\xA0\xC5\x92\xC5\xB8\xC3\xA9\"</a>"},
    {"US-ASCII", "<?xml version=\"1.0\" encoding=\"us-ascii\"?><a>plain</a>",
     "<a @1>\"plain\"</a>"},
    // Declarations as the seam judges them, the same on both sides.
    {"a declaration on several lines, with tabs, and the lines after it",
     "<?xml\tversion=\"1.0\"\n\tencoding=\"UTF-8\"\r\n  standalone='yes'\n?>\n<a>\n<b/></a>",
     "<a @5>\"\n\"<b @6></b></a>"},
    {"XML 1.1 read as 1.0", "<?xml version=\"1.1\"?><a/>", "<a @1></a>"},
    {"the root on the declaration's line, after a byte order mark",
     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>x</a>", "<a @1>\"x\"</a>"},
    {"white space before the root and no declaration", "\n\n  <a>x</a>\n", "<a @3>\"x\"</a>"},
    {"a processing instruction whose name starts with xml", "<?xml-stylesheet href=\"s\"?><a/>",
     "<a @1></a>"},
    // References Wine's XmlLite misreads, written out as their characters for it.
    {"character references above U+FFFF, in text and in an attribute",
     "<t a=\"&#x1F600;\">\n&#128512;&#65536;</t>",
     "<t a=\"\xF0\x9F\x98\x80\" @1>\"\n\xF0\x9F\x98\x80\xF0\x90\x80\x80\"</t>"},
    {"a reference to a tab in text", "<t>\na&#9;b</t>\n", "<t @1>\"\na\tb\"</t>"},
};

TEST(XmlReader, ReadsWellFormedDocumentsAsEvents) {
  for (const WellFormedCase& c : kWellFormed) {
    const Read read = readTraced(c.document);
    EXPECT_EQ(failureName(read.result.failure), "None") << c.what;
    EXPECT_EQ(read.events, c.events) << c.what;
  }
}

// Documents the reader refuses: why, where, and what it sent before that.
struct RefusedCase {
  const char* what;
  std::string document;
  XmlFailure failure;
  std::int64_t line;
  std::string eventsBefore;  // what was sent, or at least its start
};

// A document of some megabytes, `<b>` elements a line each, broken on its last line.
std::string brokenAfterMegabytes() {
  std::string document = "<a>";
  for (int i = 0; i < 300000; ++i) document += "<b>x</b>\n";
  return document + "<c></d></a>";
}

const RefusedCase kRefused[] = {
    {"a closing tag that does not match, at its line", "<a>\n<b>\n</c>\n</a>",
     XmlFailure::Malformed, 3, "<a @1>\"\n\"<b @2>"},
    {"a broken tag megabytes in, at its line", brokenAfterMegabytes(), XmlFailure::Malformed,
     300001, "<a @1><b @1>\"x\"</b>\"\n\"<b @2>"},
    {"a control character", "<a>\n\x01</a>", XmlFailure::Malformed, 2, "<a @1>"},
    {"text after the root element", "<a/>\n<b/>", XmlFailure::Malformed, 2, "<a @1></a>"},
    {"cut in the middle of a tag", "<quiz>\n<question type=\"multi", XmlFailure::Truncated, 2,
     "<quiz @1>"},
    {"cut inside an element", "<quiz>\n<question>\nWhat", XmlFailure::Truncated, 3,
     "<quiz @1>\"\n\"<question @2>"},
    {"an empty document", "", XmlFailure::Truncated, 1, ""},
    {"invalid UTF-8 in text", "<a>\nok \xFF</a>", XmlFailure::Encoding, 2, "<a @1>"},
    {"a UTF-8 sequence cut short", "<a>\n\xC3(</a>", XmlFailure::Encoding, 2, "<a @1>"},
    {"half a surrogate pair in UTF-16",
     std::string("\xFF\xFE<\0a\0>\0\n\0x\0\x00\xD8y\0<\0/\0a\0>\0", 24), XmlFailure::Encoding, 2,
     "<a @1>"},
    {"an encoding the reader does not know",
     "<?xml version=\"1.0\" encoding=\"x-examora-unknown\"?>\n<a/>", XmlFailure::Encoding, 1, ""},
    {"entity expansion (billion laughs)",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n"
     "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
     "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
     "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
     "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
     "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
     "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
     "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
     "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
     "]>\n<lolz>&lol9;</lolz>",
     XmlFailure::DocumentType, 2, ""},
    {"an outside entity", "<!DOCTYPE a [ <!ENTITY x SYSTEM \"file:///etc/passwd\"> ]><a>&x;</a>",
     XmlFailure::DocumentType, 1, ""},
    {"an outside document type", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
     XmlFailure::DocumentType, 1, ""},
    {"cut inside a document type's name, before expat refuses it", "\n<!DOCTYPE quiz",
     XmlFailure::Truncated, 2, ""},
    {"an end tag before any element", "\n</a>", XmlFailure::Malformed, 2, ""},
    {"an end tag cut short before any element", "</", XmlFailure::Malformed, 1, ""},
    {"a document type inside the root, cut short", "<a>\n<!DOCTYPE", XmlFailure::Malformed, 2,
     "<a @1>"},
    {"a reference cut short after the root", "<a/>\n&", XmlFailure::Malformed, 2, "<a @1></a>"},
    {"a second element after the root, cut short", "<a/>\n<b", XmlFailure::Malformed, 2,
     "<a @1></a>"},
    {"cut inside the word after a \"<!\" before the root", "\n<!x", XmlFailure::Truncated, 2, ""},
    {"a quoted text before the root, at its start (expat's literal)", "\n\"a\nb\"",
     XmlFailure::Malformed, 2, ""},
    {"a quoted text before the root, then white space", "'a\n' <a/>", XmlFailure::Malformed, 1, ""},
    {"a quoted text before the root, run into more", "'a\n'b <a/>", XmlFailure::Malformed, 2, ""},
    {"an attribute given twice in a tag cut short: the cut is met first", "<a>\n<b c='1' c='1'",
     XmlFailure::Truncated, 2, "<a @1>"},
    // No root element: the same error on both, on the last line.
    {"only a declaration (Wine's XmlLite fails an assertion on it)",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", XmlFailure::Truncated, 1, ""},
    {"a declaration and a comment", "<?xml version=\"1.0\"?>\n<!-- none -->\n",
     XmlFailure::Truncated, 3, ""},
    {"only white space", " \n\t\n", XmlFailure::Truncated, 3, ""},
    {"only a processing instruction", "<?pi x?>", XmlFailure::Truncated, 1, ""},
    {"only text (Wine's XmlLite stops at text or white space before any markup)", "words\n",
     XmlFailure::Malformed, 1, ""},
    {"text before the root", "<!-- c -->\nwords <a/>", XmlFailure::Malformed, 2, ""},
    // The declaration, judged by the seam as expat judges it: any version of
    // letters, digits, '.', '_' and '-' is read (XmlLite would refuse all but 1.0);
    // a misplaced or unknown pseudo-attribute, a value that does not fit, is refused
    // on the line where it is.
    {"version 2.0", "<?xml version=\"2.0\"?>\n<a/>", XmlFailure::None, 0, "<a @2></a>"},
    {"version 1.1", "<?xml version='1.1'?>\n<a/>", XmlFailure::None, 0, "<a @2></a>"},
    {"an empty version", "<?xml version=\"\"?>\n<a/>", XmlFailure::None, 0, "<a @2></a>"},
    {"a version with a character no version has, on the line of its value",
     "<?xml\nversion=\n\"1+0\"?>\n<a/>", XmlFailure::Malformed, 3, ""},
    {"no version", "<?xml\nencoding=\"UTF-8\"?><a/>", XmlFailure::Malformed, 2, ""},
    {"an unknown pseudo-attribute", "<?xml version=\"1.0\"\n\nfoo=\"bar\"?><a/>",
     XmlFailure::Malformed, 3, ""},
    {"pseudo-attributes out of order",
     "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>", XmlFailure::Malformed, 1,
     ""},
    {"no space between pseudo-attributes", "<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>",
     XmlFailure::Malformed, 1, ""},
    {"quotes that do not match", "<?xml version=\"1.0'?><a/>", XmlFailure::Malformed, 1, ""},
    {"standalone neither yes nor no, before an unknown encoding",
     "<?xml version=\"1.0\" encoding=\"x-unknown\"\nstandalone=\"maybe\"?><a/>",
     XmlFailure::Malformed, 2, ""},
    {"an encoding's name that cannot be one", "<?xml version=\"1.0\" encoding=\"1x\"?><a/>",
     XmlFailure::Malformed, 1, ""},
    {"an unknown encoding, on the line of its name",
     "<?xml version=\"1.0\"\n  encoding=\"Shift_JIS\"?>\n<a/>", XmlFailure::Encoding, 2, ""},
    {"UTF-16 declared by bytes that are not", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
     XmlFailure::Encoding, 1, ""},
    {"a declaration cut short", "<?xml version=\"1.0\"\n?", XmlFailure::Truncated, 1, ""},
    {"a declaration after white space", "\n<?xml version=\"1.0\"?>\n<a/>", XmlFailure::Malformed, 2,
     ""},
    {"a second declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><a/>",
     XmlFailure::Malformed, 1, ""},
    {"a processing instruction named XML (Wine's XmlLite reads it)", "<a>\n<?XML x?></a>",
     XmlFailure::Malformed, 2, "<a @1>"},
    {"US-ASCII holding a byte above 127",
     "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<a>\n\xC3\xA9</a>", XmlFailure::Encoding, 3,
     "<a @2>"},
    // Faults Wine's XmlLite reads past, which the seam finds itself.
    {"a bare ampersand", "<quiz>\n<q>ok</q>\n<q>a & b</q></quiz>", XmlFailure::Malformed, 3,
     "<quiz @1>\"\n\"<q @2>\"ok\"</q>\"\n\"<q @3>"},
    {"an entity XML does not define", "<a>\n&nbsp;</a>", XmlFailure::Malformed, 2, "<a @1>"},
    {"references to characters no document holds", "<a>\n&#0;&#xD800;&#x110000;</a>",
     XmlFailure::Malformed, 2, "<a @1>"},
    {"an undefined entity in an attribute", "<a>\n<b c=\"&pct;\"/></a>", XmlFailure::Malformed, 2,
     "<a @1>"},
    {"an attribute given twice, on the line of the second", "<a>\n<b c=\"1\"\n c=\"2\"/></a>",
     XmlFailure::Malformed, 3, "<a @1>"},
    {"attributes with no space between them", "<a>\n<b c=\"1\"d=\"2\"/></a>", XmlFailure::Malformed,
     2, "<a @1>"},
    {"a name that starts with a digit", "<a>\n<1b>x</1b></a>", XmlFailure::Malformed, 2, "<a @1>"},
    {"a CDATA section after the root, never closed", "<a/>\n<![CDATA[x\n", XmlFailure::Malformed, 2,
     "<a @1></a>"},
    {"U+FFFD in a name, as a broken encoding leaves it",
     "<a>\n<b c\xEF\xBF\xBD"
     "d=\"1\"/></a>",
     XmlFailure::Malformed, 2, "<a @1>"},
    {"a processing instruction's target run into its text", "<a>\n<?pi=1?></a>",
     XmlFailure::Malformed, 2, "<a @1>"},
    {"a processing instruction with no target", "<a>\n<?>x</a>", XmlFailure::Malformed, 2,
     "<a @1>"},
    {"an instruction named xml run into a comment (Wine's XmlLite fails an assertion on its "
     "start alone)",
     "<?xml<!-- version=\"1.0\" -->\n<a/>", XmlFailure::Malformed, 1, ""},
    {"an end tag holding more than its name", "<a>\n<b></b c>\n</a>", XmlFailure::Malformed, 2,
     "<a @1>"},
    {"two dashes in a comment", "<a>\n<!-- a -- b -->\n</a>", XmlFailure::Malformed, 2, "<a @1>"},
    {"an attribute with no value", "<a>\n<b c d=\"1\"/></a>", XmlFailure::Malformed, 2, "<a @1>"},
    {"an attribute value cut by a tag", "<a>\n<b c=\"1\n<d/></a>", XmlFailure::Malformed, 3,
     "<a @1>"},
    // Cut short: on the line where the markup it is cut inside starts (the end, for
    // CDATA), as expat tells it.
    {"cut inside a comment", "<a>\n<!-- never\nends\n", XmlFailure::Truncated, 2, "<a @1>"},
    {"cut inside a CDATA section", "<a>\n<![CDATA[ never\nends\n", XmlFailure::Truncated, 4,
     "<a @1>"},
    {"cut inside a CDATA section's opening", "<a>\n<![CDA", XmlFailure::Truncated, 2, "<a @1>"},
    {"cut inside a processing instruction", "<a>\n<?pi never\nends", XmlFailure::Truncated, 2,
     "<a @1>"},
    {"cut inside a reference", "<a>\n&#23", XmlFailure::Truncated, 2, "<a @1>"},
    {"cut inside an attribute value", "<a>\n<b c=\"x\n", XmlFailure::Truncated, 2, "<a @1>"},
    {"cut inside a UTF-8 sequence", "<a>\n\xE2\x82", XmlFailure::Truncated, 2, "<a @1>"},
    {"a UTF-8 sequence cut short after the root", "<a/>\n\xE2", XmlFailure::Truncated, 2,
     "<a @1></a>"},
};

TEST(XmlReader, RefusesWithWhyAndWhereAfterSendingWhatCameBefore) {
  for (const RefusedCase& c : kRefused) {
    const Read read = readTraced(c.document);
    EXPECT_EQ(failureName(read.result.failure), failureName(c.failure)) << c.what;
    EXPECT_EQ(read.result.line, c.line) << c.what;
    EXPECT_EQ(read.events.substr(0, c.eventsBefore.size()), c.eventsBefore) << c.what;
    if (c.failure == XmlFailure::DocumentType) {
      EXPECT_EQ(read.events, "") << c.what;  // nothing past the declaration was read
    }
  }
}

// Where Wine's XmlLite, which the Windows build's tests run on, still reads otherwise
// than expat and Windows' own XmlLite: what they give, and what Wine's gives. These
// are well-formed references whose character Wine gets wrong; the seam finds the
// faults Wine reads past (an undefined entity, a bare ampersand, a bad character
// reference: see xml_scan.h) but does not rewrite what a good reference stands for.
struct LaxOnWineCase {
  const char* what;
  std::string document;
  XmlFailure failure;
  std::int64_t line;
  std::string events;
  std::string wineEvents;  // Wine reads the document to its end
};

const LaxOnWineCase kLaxOnWine[] = {
    {"a reference to a line feed in text (Wine makes it a space)", "<t>a&#10;b&#9;c</t>",
     XmlFailure::None, 0, "<t @1>\"a\nb\tc\"</t>", "<t @1>\"a b\tc\"</t>"},
    {"a reference to a line feed in an attribute (Wine makes it a space)", "<q b=\"1&#10;2\"/>",
     XmlFailure::None, 0, "<q b=\"1\n2\" @1></q>", "<q b=\"1 2\" @1></q>"},
};

TEST(XmlReader, WhereWinesXmlLiteIsLaxOnlyItMayReadOn) {
  const bool xmlLite = std::string_view(EXAMORA_XML_PARSER) == "XmlLite";
  for (const LaxOnWineCase& c : kLaxOnWine) {
    const Read read = readTraced(c.document);
    if (xmlLite && read.result.failure == XmlFailure::None && read.events == c.wineEvents) {
      continue;
    }
    EXPECT_EQ(failureName(read.result.failure), failureName(c.failure)) << c.what;
    EXPECT_EQ(read.result.line, c.line) << c.what;
    if (c.failure == XmlFailure::None) {
      EXPECT_EQ(read.events, c.events) << c.what;
    } else {
      EXPECT_EQ(read.events.substr(0, c.events.size()), c.events) << c.what;
    }
  }
}

// Wine's XmlLite closes the elements a document cut short leaves open; the reader
// sends no end for them, so that a question cut short is not taken for a whole one.
TEST(XmlReader, ADocumentCutShortSendsNoEndForWhatItLeavesOpen) {
  const Read read = readTraced("<quiz>\n<q><t>a</t>\n<t>b</t>");
  EXPECT_EQ(failureName(read.result.failure), "Truncated");
  EXPECT_EQ(read.result.line, 3);
  EXPECT_EQ(read.events.substr(0, read.events.find("\"b")),
            "<quiz @1>\"\n\"<q @2><t @2>\"a\"</t>\"\n\"<t @3>");
  EXPECT_EQ(read.events.find("</q>"), std::string::npos) << read.events;
}

// Elements nested `depth` deep, each start on a line of its own.
std::string nested(int depth) {
  std::string document;
  for (int i = 0; i < depth; ++i) document += "<a>\n";
  for (int i = 0; i < depth; ++i) document += "</a>";
  return document;
}

TEST(XmlReader, ReadsNestingUpTo256AndRefusesDeeperAtTheFirstTooDeep) {
  const Read deepest = readTraced(nested(256));
  EXPECT_EQ(failureName(deepest.result.failure), "None");
  EXPECT_EQ(std::count(deepest.events.begin(), deepest.events.end(), '<'), 2 * 256);

  for (const int depth : {257, 10000}) {
    const Read read = readTraced(nested(depth));
    EXPECT_EQ(failureName(read.result.failure), "TooDeep") << depth;
    EXPECT_EQ(read.result.line, 257) << depth;
    EXPECT_TRUE(read.events.ends_with("<a @256>\"\n\"")) << depth;
  }
}

TEST(XmlReader, ReadsAHundredMegabyteTextInPiecesOfBoundedSize) {
  const std::size_t size = std::size_t{100} << 20;
  std::string document = "<t>";
  document.append(size, 'x');
  document.replace(document.size() - 3, 3, "end");
  document += "</t>";
  Trace trace;
  trace.events.reserve(32);
  XmlEvents events;
  events.context = &trace;
  events.text = [](void* context, std::string_view text) {
    auto& trace = *static_cast<Trace*>(context);
    trace.texts += text.size();
    trace.longestPiece = std::max(trace.longestPiece, text.size());
    if (text.ends_with("end")) trace.events = "ends";
  };
  const XmlResult result = readXml(document, events);
  EXPECT_EQ(failureName(result.failure), "None");
  EXPECT_EQ(trace.texts, size);
  EXPECT_EQ(trace.events, "ends");
  // The reader never holds a whole text: no piece is more than a few megabytes.
  EXPECT_LE(trace.longestPiece, std::size_t{4} << 20);
}

// A bank of many questions as Moodle exports it (a comment before each, escaped HTML,
// CDATA, references), lines of many lengths, so that wherever a parser's pieces of
// input end, some end inside each kind of markup; and the events it must give.
struct LargeBank {
  std::string document;
  std::string events;
};

LargeBank largeBank() {
  LargeBank bank{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n", "<quiz @2>"};
  std::int64_t line = 3;
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    const std::string padding(static_cast<std::size_t>(i % 97), 'p');
    bank.document += "<!-- question: " + n + " " + padding +
                     " -->\n<question type=\"a>b\">"
                     "<text>&lt;p&gt;Q" +
                     n + " &amp; " + padding +
                     "&#233;&lt;/p&gt;</text>"
                     "<answer><![CDATA[<b>" +
                     n + "</b>]]]]></answer></question>\n";
    bank.events += "\"\n\n\"<question type=\"a>b\" @" + std::to_string(line + 1) + "><text @" +
                   std::to_string(line + 1) + ">\"<p>Q" + n + " & " + padding +
                   "\xC3\xA9</p>\"</text><answer @" + std::to_string(line + 1) + ">\"<b>" + n +
                   "</b>]]\"</answer></question>";
    line += 2;
  }
  bank.document += "</quiz>\n";
  bank.events += "\"\n\"</quiz>";
  return bank;
}

TEST(XmlReader, ReadsALargeBankWhereverTheParsersPiecesEnd) {
  const LargeBank bank = largeBank();
  for (const bool utf16 : {false, true}) {
    for (const bool bigEndian : {false, true}) {
      if (!utf16 && bigEndian) continue;
      const std::string document = utf16 ? utf16WithMark(bank.document, bigEndian) : bank.document;
      const Read read = readTraced(document);
      EXPECT_EQ(failureName(read.result.failure), "None") << utf16 << bigEndian;
      EXPECT_EQ(read.events, bank.events) << utf16 << bigEndian;
    }
  }
}

TEST(XmlReader, SendsNothingToEventsLeftEmpty) {
  const XmlResult result = readXml("<a b=\"1\">text<c/></a>", XmlEvents{});
  EXPECT_EQ(failureName(result.failure), "None");
}

// The events of `pieces` read as one document a piece at a time on one parser, after
// `before`, a document read whole on it; white space alone between elements left out
// (the Windows side does not send again what lies on the first piece's lines).
Read readInPieces(const std::vector<std::string>& pieces, std::string_view before) {
  XmlParser* parser = newXmlParser();
  Trace ignored;
  readXmlWith(parser, before, tracing(ignored));
  Trace trace;
  trace.blanksLeftOut = true;
  const XmlEvents events = tracing(trace);
  startXmlPieces(parser, events);
  XmlResult result;
  for (std::size_t i = 0; i < pieces.size() && result.failure == XmlFailure::None; ++i) {
    result = readXmlPiece(parser, pieces[i], i + 1 == pieces.size());
    flushText(trace);
  }
  freeXmlParser(parser);
  return {result, trace.events};
}

TEST(XmlReader, ADocumentReadAPieceAtATimeSendsWhatItWouldWhole) {
  const std::vector<std::string> pieces = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n",
                                           "  <q type=\"a\"><t>one &amp; two</t></q>\n",
                                           "  <q>\n    <t><![CDATA[x<y]]></t>\n  </q>\n  <e/>\n",
                                           "</quiz>\n"};
  const std::string events =
      "<quiz @2><q type=\"a\" @3><t @3>\"one & two\"</t></q><q @4><t @5>\"x<y\"</t></q><e @7></e>"
      "</quiz>";
  // Read after another document on the same parser: each starts afresh.
  const Read read = readInPieces(pieces, "<other>\n<x/></other>");
  EXPECT_EQ(failureName(read.result.failure), "None");
  EXPECT_EQ(read.events, events);

  // A piece that breaks the document ends it, with the line of the break.
  const Read broken =
      readInPieces({pieces[0], pieces[1], "  <q><t>a < b</t></q>\n", pieces[3]}, "");
  EXPECT_EQ(failureName(broken.result.failure), "Malformed");
  EXPECT_EQ(broken.result.line, 4);
  // What came before the break was sent (expat also sends the text up to it).
  EXPECT_TRUE(broken.events.starts_with(
      "<quiz @2><q type=\"a\" @3><t @3>\"one & two\"</t></q><q @4><t @4>"))
      << broken.events;
}

}  // namespace
