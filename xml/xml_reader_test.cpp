// The XML reader's seam, one table for both sides: expat here, XmlLite in the
// Windows build (run under Wine).
#include "xml/xml_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the reader sent, written out: <name a="v" @line> for a start, the text of a
// run in quotes (its pieces joined), </name> for an end.
struct Trace {
  std::string events;
  std::string text;  // the run of text not yet written out
};

void flushText(Trace& trace) {
  if (trace.text.empty()) return;
  trace.events += '"' + trace.text + '"';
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

TEST(XmlReader, ElementsAttributesAndTextInDocumentOrder) {
  const Read read = readTraced("<quiz>\n<question type=\"multichoice\">Hi</question>\n</quiz>");
  EXPECT_EQ(read.result.failure, XmlFailure::None);
  EXPECT_EQ(read.events,
            "<quiz @1>\"\n\"<question type=\"multichoice\" @2>\"Hi\"</question>\"\n\"</quiz>");
}

}  // namespace
