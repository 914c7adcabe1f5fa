// What the QTI tests share: documents shaped as Canvas, Blackboard and Common
// Cartridge write them, and what a reading came to as one text.
#pragma once

#include <string>
#include <vector>

#include "formats/shared/quiz_record.h"
#include "formats/shared/source_text.h"

// A document holding `items`, which start at line 5.
inline std::string qtiDocument(const std::string& items) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<questestinterop xmlns=\"http://www.imsglobal.org/xsd/ims_qtiasiv1p2\">\n"
         "<assessment ident=\"quiz1\" title=\"Planets\">\n"
         "<section ident=\"root_section\">\n" +
         items + "</section>\n</assessment>\n</questestinterop>\n";
}

// A choice as Canvas writes one: `text` plain.
inline std::string canvasChoice(const std::string& ident, const std::string& text) {
  return "<response_label ident=\"" + ident + "\"><material><mattext texttype=\"text/plain\">" +
         text + "</mattext></material></response_label>";
}

// Canvas' four choices 1 to 4: Mars, Venus, Jupiter, Saturn.
inline std::string canvasPlanets() {
  return canvasChoice("1", "Mars") + canvasChoice("2", "Venus") + canvasChoice("3", "Jupiter") +
         canvasChoice("4", "Saturn");
}

// Canvas' scoring of a one-answer question whose right choice is `ident`.
inline std::string canvasRight(const std::string& ident) {
  return "<respcondition continue=\"No\"><conditionvar><varequal respident=\"response1\">" + ident +
         "</varequal></conditionvar><setvar action=\"Set\" varname=\"SCORE\">100</setvar>"
         "</respcondition>";
}

// An item as Canvas writes one, on six lines: `type` its question_type, `question`
// its HTML (escaped as in the file), `choices` its response labels, `scoring` its
// response conditions.
inline std::string canvasItem(const std::string& ident, const std::string& type,
                              const std::string& question, const std::string& choices,
                              const std::string& scoring) {
  return "<item ident=\"" + ident +
         "\" title=\"Question\">\n"
         "<itemmetadata><qtimetadata><qtimetadatafield><fieldlabel>question_type</fieldlabel>"
         "<fieldentry>" +
         type +
         "</fieldentry></qtimetadatafield><qtimetadatafield><fieldlabel>points_possible"
         "</fieldlabel><fieldentry>1.0</fieldentry></qtimetadatafield></qtimetadata>"
         "</itemmetadata>\n"
         "<presentation><material><mattext texttype=\"text/html\">" +
         question +
         "</mattext></material>\n"
         "<response_lid ident=\"response1\" rcardinality=\"Single\"><render_choice>" +
         choices +
         "</render_choice></response_lid></presentation>\n"
         "<resprocessing><outcomes><decvar maxvalue=\"100\" minvalue=\"0\" varname=\"SCORE\" "
         "vartype=\"Decimal\"/></outcomes>" +
         scoring + "</resprocessing>\n</item>\n";
}

// Canvas' red-planet question, Mars right, as item `ident`.
inline std::string canvasMars(const std::string& ident = "q1") {
  return canvasItem(ident, "multiple_choice_question", "&lt;p&gt;Which planet is red?&lt;/p&gt;",
                    canvasPlanets(), canvasRight("1"));
}

// Records and messages as one text: each message as "LINE: error: ..." (or
// warning), then each record as "question | A | B | C | D | right letters".
inline std::string shown(const Conversion& c) {
  std::string out;
  for (const Diagnostic& d : c.diagnostics) {
    out += std::to_string(d.line) + ": " + severityLabel(d.severity) + " " + d.message + "\n";
  }
  for (const QuizRecord& r : c.records) {
    out += r.text;
    for (const std::string& option : r.options) out += " | " + option;
    out += " | " + letterList(r.answers) + "\n";
  }
  return out;
}

// The record line of Canvas' red-planet question.
inline const std::string kMarsShown =
    "Which planet is red? | Mars | Venus | Jupiter | Saturn | A\n";
