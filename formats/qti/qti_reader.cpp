// Reading QTI documents: the XML reader's events gather each <item>'s metadata,
// texts, choices and scoring; at its end the item is judged. What the documents of
// one export share (the items met, the banks they hold and the banks their quizzes
// draw from) is kept across them.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "formats/qti/qti.h"
#include "formats/qti/qti_items.h"
#include "formats/shared/source_text.h"
#include "formats/shared/xml_failure.h"
#include "text/diagnostic.h"
#include "text/encoding.h"
#include "text/text.h"
#include "xml/xml_reader.h"

namespace {

// Where something was met: a document and a line in it.
struct Place {
  std::size_t document = 0;
  std::int64_t line = 0;
};

// What the documents read together share.
struct Export {
  const std::vector<QtiDocument>& documents;
  std::map<std::string, Place> items{};     // by ident, where each was met first
  std::set<std::string> banks{};            // the idents of the <objectbank>s read
  std::map<std::string, Place> bankUses{};  // <sourcebank_ref>s, where each was met first
  QtiConversion out{};
};

// Where a text being gathered goes: into `text`, while the element opened at
// `depth` is open.
struct Gathering {
  std::string* text = nullptr;
  int depth = 0;
};

// One <conditionvar> test being built: the nodes open now, innermost last.
struct Reading {
  Export& run;
  std::size_t document;
  Conversion found{};  // this document's records and messages
  int depth = 0;       // of the element open now; the root's is 1
  bool rootSeen = false;
  bool notQti = false;  // the root is another element: nothing in it is read
  bool inItem = false;
  int itemDepth = 0;
  SeenItem item{};
  int presentationDepth = 0;  // 0: not inside the item's <presentation>
  int responseDepth = 0;      // 0: not inside a response_* of it
  bool firstList = false;     // the response open now is the item's first choice list
  int labelDepth = 0;         // 0: not inside one of its <response_label>s
  int conditionDepth = 0;     // 0: not inside a <conditionvar>
  std::vector<int> openTests{};
  std::string fieldLabel{};  // of the <qtimetadatafield> open now
  std::string fieldEntry{};
  std::string bankUse{};  // the <sourcebank_ref> open now
  std::int64_t bankUseLine = 0;
  Gathering gathering{};
};

std::string_view localName(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string attribute(const XmlAttribute* attributes, std::size_t count, std::string_view name) {
  for (std::size_t i = 0; i < count; ++i) {
    if (localName(attributes[i].name) == name) return std::string(attributes[i].value);
  }
  return {};
}

void gather(Reading& r, std::string& text) {
  r.gathering = {&text, r.depth};
}

// --- Texts, choices and metadata --------------------------------------------

bool isTextElement(std::string_view name) {
  return name == "mattext" || name == "mat_formattedtext" || name == "matemtext";
}

// The pieces a text element or picture met now belongs to; null when it belongs
// to no question text or choice (feedback, a solution, another list).
std::deque<TextPiece>* piecesHere(Reading& r) {
  if (r.presentationDepth == 0) return nullptr;
  if (r.responseDepth == 0) return &r.item.question;
  if (r.firstList && r.labelDepth > 0) return &r.item.choices.back().pieces;
  return nullptr;
}

bool isHtml(std::string_view name, const XmlAttribute* attributes, std::size_t count) {
  if (name == "mat_formattedtext") {
    return trimBlanks(attribute(attributes, count, "type")) != "PLAIN_TEXT";
  }
  const std::string type = attribute(attributes, count, "texttype");
  return name == "mattext" && startsCaseless(trimBlanks(type), "TEXT/HTML");
}

void startMaterial(Reading& r, std::string_view name, const XmlAttribute* attributes,
                   std::size_t count, std::int64_t line) {
  std::deque<TextPiece>* pieces = piecesHere(r);
  if (pieces == nullptr) return;
  if (name == "matimage") {
    pieces->push_back({"", false, true, line});
  } else if (isTextElement(name)) {
    pieces->push_back({"", isHtml(name, attributes, count), false, line});
    gather(r, pieces->back().text);
  }
}

// The start of a response_* element of the item's presentation.
void startResponse(Reading& r, std::string_view name, const XmlAttribute* attributes,
                   std::size_t count) {
  r.responseDepth = r.depth;
  r.firstList = false;
  if (name != "response_lid") {
    if (r.item.typedResponses++ == 0) r.item.firstTyped = name;
    return;
  }
  ++r.item.otherLists;  // until its <render_choice> is met
  if (r.item.choiceLists == 0 && r.item.otherLists == 1) {
    r.firstList = true;
    r.item.cardinality = attribute(attributes, count, "rcardinality");
  }
}

void startInPresentation(Reading& r, std::string_view name, const XmlAttribute* attributes,
                         std::size_t count, std::int64_t line) {
  if (r.responseDepth == 0 && name.starts_with("response_")) {
    startResponse(r, name, attributes, count);
  } else if (r.responseDepth > 0 && name == "render_choice" && r.depth == r.responseDepth + 1) {
    --r.item.otherLists;
    ++r.item.choiceLists;
    r.firstList = r.firstList && r.item.choiceLists == 1;
  } else if (r.firstList && r.labelDepth == 0 && name == "response_label") {
    r.labelDepth = r.depth;
    r.item.choices.push_back({attribute(attributes, count, "ident"), line, {}});
  } else {
    startMaterial(r, name, attributes, count, line);
  }
}

void startInMetadata(Reading& r, std::string_view name) {
  if (name == "fieldlabel") {
    gather(r, r.fieldLabel);
  } else if (name == "fieldentry") {
    gather(r, r.fieldEntry);
  } else if (name == "qtimetadatafield") {
    r.fieldLabel.clear();
    r.fieldEntry.clear();
  } else if (name == "bbmd_questiontype") {
    r.item.bbType.clear();
    gather(r, r.item.bbType);
  }
}

void endMetadataField(Reading& r) {
  const std::string_view label = trimBlanks(r.fieldLabel);
  if (label == "question_type") r.item.canvasType = r.fieldEntry;
  if (label == "cc_profile") r.item.ccProfile = r.fieldEntry;
  if (label == "assessment_question_identifierref") r.item.copyOf = r.fieldEntry;
}

// --- Scoring -------------------------------------------------------------------

TestKind testKind(std::string_view name) {
  if (name == "and") return TestKind::All;
  if (name == "or") return TestKind::Any;
  if (name == "not") return TestKind::Not;
  if (name == "varequal") return TestKind::Equal;
  if (name == "other") return TestKind::Other;
  if (name == "unanswered") return TestKind::Unanswered;
  return TestKind::Unknown;
}

int addTest(Scoring& s, TestKind kind) {
  s.nodes.push_back({kind, {}, false, {}});
  return static_cast<int>(s.nodes.size() - 1);
}

void startInScoring(Reading& r, std::string_view name, const XmlAttribute* attributes,
                    std::size_t count) {
  Scoring& s = r.item.scoring;
  if (r.conditionDepth > 0) {
    const int node = addTest(s, testKind(name));
    s.nodes[static_cast<std::size_t>(r.openTests.back())].children.push_back(node);
    r.openTests.push_back(node);
    TestNode& n = s.nodes[static_cast<std::size_t>(node)];
    if (n.kind == TestKind::Equal) {
      n.caseSensitive = trimBlanks(attribute(attributes, count, "case")) == "Yes";
      gather(r, n.value);
    }
  } else if (name == "decvar" && !s.declared) {
    s.declared = true;
    const std::string variable(trimBlanks(attribute(attributes, count, "varname")));
    if (!variable.empty()) s.variable = variable;
    s.maxValue = attribute(attributes, count, "maxvalue");
    s.defaultValue = attribute(attributes, count, "defaultval");
  } else if (name == "respcondition") {
    s.conditions.push_back({trimBlanks(attribute(attributes, count, "continue")) == "Yes", 0, {}});
  } else if (name == "conditionvar" && !s.conditions.empty()) {
    r.conditionDepth = r.depth;
    s.conditions.back().test = addTest(s, TestKind::All);
    r.openTests.assign(1, s.conditions.back().test);
  } else if (name == "setvar" && !s.conditions.empty()) {
    std::string variable = attribute(attributes, count, "varname");
    if (variable.empty()) variable = attribute(attributes, count, "variablename");
    s.conditions.back().sets.push_back(
        {attribute(attributes, count, "action"), std::move(variable), {}});
    gather(r, s.conditions.back().sets.back().value);
  }
}

// --- The document's elements ---------------------------------------------------

void startItem(Reading& r, const XmlAttribute* attributes, std::size_t count, std::int64_t line) {
  r.inItem = true;
  r.itemDepth = r.depth;
  r.item = SeenItem{};
  r.item.line = line;
  r.item.ident = attribute(attributes, count, "ident");
  r.presentationDepth = r.responseDepth = r.labelDepth = r.conditionDepth = 0;
  r.firstList = false;
}

void startInItem(Reading& r, std::string_view name, const XmlAttribute* attributes,
                 std::size_t count, std::int64_t line) {
  // Inside a test every element is a test, one pushed for each popped at its end.
  if (r.conditionDepth > 0) return startInScoring(r, name, attributes, count);
  if (r.presentationDepth > 0) return startInPresentation(r, name, attributes, count, line);
  if (name == "presentation") {
    r.presentationDepth = r.depth;
  } else {
    startInMetadata(r, name);
    startInScoring(r, name, attributes, count);
  }
}

void onElementStart(void* context, std::string_view fullName, const XmlAttribute* attributes,
                    std::size_t count, std::int64_t line) {
  Reading& r = *static_cast<Reading*>(context);
  const std::string_view name = localName(fullName);
  ++r.depth;
  if (r.depth == 1) {
    r.rootSeen = true;
    if (name != "questestinterop") {
      r.notQti = true;
      r.found.diagnostics.push_back({line, Severity::Error,
                                     "the root element is <" + std::string(fullName.substr(0, 40)) +
                                         (fullName.size() > 40 ? "..." : "") +
                                         ">, not <questestinterop>: this is no QTI document"});
    }
    return;
  }
  if (r.notQti) return;
  if (r.inItem) return startInItem(r, name, attributes, count, line);
  if (name == "item") return startItem(r, attributes, count, line);
  if (name == "objectbank") r.run.banks.insert(attribute(attributes, count, "ident"));
  if (name == "sourcebank_ref") {
    r.bankUse.clear();
    r.bankUseLine = line;
    gather(r, r.bankUse);
  }
}

void onText(void* context, std::string_view text) {
  Reading& r = *static_cast<Reading*>(context);
  if (r.gathering.text != nullptr && r.depth == r.gathering.depth) r.gathering.text->append(text);
}

// Where the item was met before, under its ident or as the bank item it copies (a
// Canvas quiz's item names the bank item it was made from); null when it is new,
// which it is then noted as.
const Place* metBefore(Reading& r) {
  const std::string keys[] = {std::string(trimBlanks(r.item.ident)),
                              std::string(trimBlanks(r.item.copyOf))};
  for (const std::string& key : keys) {
    const auto found = r.run.items.find(key);
    if (!key.empty() && found != r.run.items.end()) return &found->second;
  }
  for (const std::string& key : keys) {
    if (!key.empty()) r.run.items.try_emplace(key, Place{r.document, r.item.line});
  }
  return nullptr;
}

void endItem(Reading& r) {
  r.inItem = false;
  if (const Place* p = metBefore(r); p != nullptr) {
    const std::string_view name = r.run.documents[p->document].name;
    const std::string ident(trimBlanks(r.item.ident));
    r.found.diagnostics.push_back(
        {r.item.line, Severity::Note,
         (ident.empty() ? std::string("this item") : "the item " + quoted(ident.substr(0, 40))) +
             " came already, at " +
             (p->document == r.document ? "line " : std::string(name) + ":") +
             std::to_string(p->line) + "; it comes through once"});
    return;
  }
  judgeItem(r.item, r.found);
}

void onElementEnd(void* context, std::string_view fullName) {
  Reading& r = *static_cast<Reading*>(context);
  if (r.depth == r.gathering.depth) r.gathering.text = nullptr;
  if (r.inItem) {
    const std::string_view name = localName(fullName);
    if (r.depth == r.conditionDepth) r.conditionDepth = 0;
    if (r.conditionDepth > 0) r.openTests.pop_back();
    if (name == "qtimetadatafield") endMetadataField(r);
    if (r.depth == r.labelDepth) r.labelDepth = 0;
    if (r.depth == r.responseDepth) r.responseDepth = 0;
    if (r.depth == r.presentationDepth) r.presentationDepth = 0;
    if (r.depth == r.itemDepth) endItem(r);
  } else if (!r.notQti && localName(fullName) == "sourcebank_ref") {
    r.run.bankUses.try_emplace(std::string(trimBlanks(r.bankUse)),
                               Place{r.document, r.bankUseLine});
  }
  --r.depth;
}

// --- A document that cannot be read to its end -----------------------------------

void reportFailure(const XmlResult& result, Reading& r) {
  r.found.diagnostics.push_back(
      {result.line, Severity::Error,
       xmlFailureMessage(result.failure, r.rootSeen, r.inItem ? r.item.line : 0,
                         "a document type declaration with declarations of its own (<!DOCTYPE "
                         "... [) is refused: one can make a file read other files or grow "
                         "without end")});
}

bool isXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the document type declaration of `bytes` stands, if it has one and it
// only names a DTD (<!DOCTYPE questestinterop SYSTEM "ims_qtiasiv1p2.dtd">, as
// QTI 1.2's own examples and older tools write): the parser is never asked to read
// that file, so blanked out it changes nothing. One with declarations of its own
// ("[") is left to be refused.
std::string_view namingDocumentType(std::string_view bytes) {
  std::size_t at = 0;
  while (true) {
    while (at < bytes.size() && isXmlSpace(bytes[at])) ++at;
    const std::string_view rest = bytes.substr(at);
    std::string_view end;
    if (rest.starts_with("<?")) {
      end = "?>";
    } else if (rest.starts_with("<!--")) {
      end = "-->";
    } else if (rest.starts_with("<!DOCTYPE")) {
      const std::size_t close = rest.find_first_of("[>");
      if (close == std::string_view::npos || rest[close] == '[') return {};
      return rest.substr(0, close + 1);
    } else {
      return {};
    }
    const std::size_t close = rest.find(end, 2);
    if (close == std::string_view::npos) return {};
    at += close + end.size();
  }
}

// `bytes` with a document type declaration that only names a DTD blanked out
// (line ends kept, so that lines count as in the file), in `room` when it has one.
std::string_view withoutNamedDtd(std::string_view bytes, std::string& room) {
  std::string_view text = bytes;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  const std::string_view declaration = namingDocumentType(text);
  if (declaration.empty()) return bytes;
  room.assign(bytes);
  const std::size_t from = static_cast<std::size_t>(declaration.data() - bytes.data());
  for (std::size_t i = from; i < from + declaration.size(); ++i) {
    if (room[i] != '\n') room[i] = ' ';
  }
  return room;
}

// Reads document `index` of `run`, adding what it gives to `run.out`.
void readDocument(Export& run, std::size_t index) {
  Reading reading{run, index};
  const XmlEvents events{&reading, onElementStart, onText, onElementEnd};
  std::string room;
  const XmlResult result = readXml(withoutNamedDtd(run.documents[index].bytes, room), events);
  if (result.failure != XmlFailure::None) reportFailure(result, reading);
  sortByLine(reading.found.diagnostics);
  for (QuizRecord& record : reading.found.records) {
    run.out.records.push_back(std::move(record));
    run.out.documentOf.push_back(index);
  }
  for (Diagnostic& d : reading.found.diagnostics) {
    run.out.diagnostics.push_back({index, std::move(d)});
  }
}

// One warning for each bank a quiz draws from that no document holds, where the
// first quiz draws from it.
void reportMissingBanks(Export& run) {
  std::vector<QtiDiagnostic> missing;
  for (const auto& [bank, place] : run.bankUses) {
    if (run.banks.contains(bank)) continue;
    missing.push_back(
        {place.document,
         {place.line, Severity::Note,
          "the quiz draws questions from the question bank " + quoted(bank.substr(0, 40)) +
              ", which is not in " + (run.documents.size() > 1 ? "the export" : "this file") +
              ": export the course, which holds its banks, to bring them too"}});
  }
  // Each goes after what its document said before its line.
  for (QtiDiagnostic& m : missing) {
    const auto at = std::find_if(
        run.out.diagnostics.begin(), run.out.diagnostics.end(), [&m](const QtiDiagnostic& d) {
          return d.document > m.document ||
                 (d.document == m.document && d.diagnostic.line > m.diagnostic.line);
        });
    run.out.diagnostics.insert(at, std::move(m));
  }
}

// The root element's name of the XML `text`: what stands before it (the
// declaration, comments, processing instructions, a document type) passed over.
std::string_view rootName(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (true) {
    while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
    std::string_view end = ">";
    if (text.starts_with("<?")) {
      end = "?>";
    } else if (text.starts_with("<!--")) {
      end = "-->";
    } else if (!text.starts_with("<!")) {
      break;
    }
    const std::size_t close = text.find(end, 2);
    if (close == std::string_view::npos) return {};
    text.remove_prefix(close + end.size());
  }
  if (!text.starts_with('<')) return {};
  std::size_t length = 1;
  while (length < text.size() && !isXmlSpace(text[length]) && text[length] != '>' &&
         text[length] != '/') {
    ++length;
  }
  return localName(text.substr(1, length - 1));
}

// How much of a UTF-16 document is looked at for its root element: what stands
// before a root is short.
constexpr std::size_t kRootLooked = 1 << 16;  // characters

}  // namespace

QtiConversion readQti(const std::vector<QtiDocument>& documents) {
  Export run{documents};
  for (std::size_t i = 0; i < documents.size(); ++i) readDocument(run, i);
  reportMissingBanks(run);
  return std::move(run.out);
}

Conversion readQti(std::string_view bytes) {
  QtiConversion read = readQti({QtiDocument{"", bytes}});
  Conversion out{std::move(read.records), {}};
  for (QtiDiagnostic& d : read.diagnostics) out.diagnostics.push_back(std::move(d.diagnostic));
  return out;
}

bool isQtiDocument(std::string_view bytes) {
  const bool utf16 = hasUtf16ByteOrderMark(bytes);
  return (utf16 ? rootName(asciiOfUtf16Start(bytes, kRootLooked)) : rootName(bytes)) ==
         "questestinterop";
}
