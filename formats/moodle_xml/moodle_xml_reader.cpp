// Reading Moodle XML: the XML reader's events gather each <question>'s texts,
// format attributes and fractions; at its end the question is judged and becomes
// a record or a message.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "formats/moodle_xml/moodle_xml.h"
#include "formats/shared/html_text.h"
#include "formats/shared/source_text.h"
#include "formats/shared/xml_failure.h"
#include "text/text.h"
#include "xml/xml_reader.h"

struct SeenAnswer {
  std::int64_t line = 0;
  bool formatGiven = false;
  std::string format{};
  bool fractionGiven = false;
  std::string fraction{};
  std::string text{};
};

// A <question> as far as the converter cares, gathered as the reader meets it.
struct SeenQuestion {
  std::int64_t line = 0;
  bool typed = false;
  std::string type;
  std::int64_t textLine = 0;  // of <questiontext>
  bool formatGiven = false;
  std::string format;
  std::string text;
  bool singleGiven = false;
  std::string single;
  std::vector<SeenAnswer> answers;  // the first answerCount are this question's
  std::size_t answerCount = 0;
};

// The children of a question whose content is read.
enum class MoodlePart { Other, QuestionText, Answer, Single };

// An answer judged to be one of the four.
struct KeptAnswer {
  const SeenAnswer* seen = nullptr;
  PlainText text{};
  bool plain = false;
};

// Reading a Moodle XML document, and what it reuses from one question (and one
// document) to the next: the question being gathered, its answers judged, its
// record, and the XML parser.
struct MoodleXmlReading {
  const RecordSink* sink = nullptr;
  int depth = 0;  // of the element open now; the root's is 1
  bool rootSeen = false;
  bool notQuiz = false;  // the root is another element: nothing in it is read
  bool inQuestion = false;
  SeenQuestion question{};
  MoodlePart part = MoodlePart::Other;
  std::string* collecting = nullptr;  // where the text of the element open now goes
  int collectingDepth = 0;
  std::vector<KeptAnswer> kept{};  // the first keptCount are the question's
  std::size_t keptCount = 0;
  QuizRecord record{};
  XmlParser* parser = nullptr;
  XmlEvents events{};  // for a document read a piece at a time
};

namespace {

// The longest start of a name from the file (an element's, a type) a message quotes.
constexpr std::size_t kNameShown = 40;

using MoodleReading = MoodleXmlReading;
using Part = MoodlePart;

std::string shortenedName(std::string_view name) {
  return std::string(name.substr(0, kNameShown)) + (name.size() > kNameShown ? "..." : "");
}

// Copies the attribute `name`, if there is one, to `value`; says whether there was.
bool takeAttribute(const XmlAttribute* attributes, std::size_t count, std::string_view name,
                   std::string& value) {
  const XmlAttribute* end = attributes + count;
  const XmlAttribute* found = std::find_if(
      attributes, end, [&](const XmlAttribute& attribute) { return attribute.name == name; });
  if (found != end) value.assign(found->value);
  return found != end;
}

void judgeQuestion(MoodleReading& r);

// Starts `q` afresh for the question at `line`, keeping its memory.
void startQuestion(SeenQuestion& q, std::int64_t line) {
  q.line = line;
  q.typed = false;
  q.type.clear();
  q.textLine = 0;
  q.formatGiven = false;
  q.format.clear();
  q.text.clear();
  q.singleGiven = false;
  q.single.clear();
  q.answerCount = 0;
}

// The question's next answer, at `line`, afresh.
SeenAnswer& nextAnswer(SeenQuestion& q, std::int64_t line) {
  if (q.answerCount == q.answers.size()) q.answers.emplace_back();
  SeenAnswer& a = q.answers[q.answerCount++];
  a.line = line;
  a.formatGiven = false;
  a.format.clear();
  a.fractionGiven = false;
  a.fraction.clear();
  a.text.clear();
  return a;
}

// The text of the element just begun goes to `text`, up to its end.
void takeTextOfElement(MoodleReading& reading, std::string& text) {
  reading.collecting = &text;
  reading.collectingDepth = reading.depth;
}

void onElementStart(void* context, std::string_view name, const XmlAttribute* attributes,
                    std::size_t count, std::int64_t line) {
  MoodleReading& r = *static_cast<MoodleReading*>(context);
  ++r.depth;
  if (r.depth == 1) {
    r.rootSeen = true;
    if (name != "quiz") {
      r.notQuiz = true;
      sendDiagnostic(*r.sink, line, true,
                     "the root element is <" + shortenedName(name) +
                         ">, not <quiz>: this is no Moodle XML question file");
    }
    return;
  }
  if (r.notQuiz) return;
  if (r.depth == 2 && name == "question") {
    r.inQuestion = true;
    startQuestion(r.question, line);
    r.question.typed = takeAttribute(attributes, count, "type", r.question.type);
    return;
  }
  if (!r.inQuestion) return;
  SeenQuestion& q = r.question;
  if (r.depth == 3) {
    r.part = Part::Other;
    if (name == "questiontext") {
      r.part = Part::QuestionText;
      q.textLine = line;
      q.formatGiven = takeAttribute(attributes, count, "format", q.format);
    } else if (name == "answer") {
      r.part = Part::Answer;
      SeenAnswer& a = nextAnswer(q, line);
      a.formatGiven = takeAttribute(attributes, count, "format", a.format);
      a.fractionGiven = takeAttribute(attributes, count, "fraction", a.fraction);
    } else if (name == "single") {
      r.part = Part::Single;
      q.singleGiven = true;
      takeTextOfElement(r, q.single);
    }
  } else if (r.depth == 4 && name == "text") {
    if (r.part == Part::QuestionText) takeTextOfElement(r, q.text);
    if (r.part == Part::Answer) takeTextOfElement(r, q.answers[q.answerCount - 1].text);
  }
}

void onText(void* context, std::string_view text) {
  MoodleReading& r = *static_cast<MoodleReading*>(context);
  if (r.collecting != nullptr && r.depth == r.collectingDepth) r.collecting->append(text);
}

void onElementEnd(void* context, std::string_view) {
  MoodleReading& r = *static_cast<MoodleReading*>(context);
  if (r.depth == r.collectingDepth) r.collecting = nullptr;
  if (r.depth == 3) r.part = Part::Other;
  if (r.depth == 2 && r.inQuestion) {
    r.inQuestion = false;
    judgeQuestion(r);
  }
  --r.depth;
}

// --- Judging a question -----------------------------------------------------

// How Moodle's types are named in messages; any other is named by its type alone.
std::string typeDescription(std::string_view type) {
  static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
      {"truefalse", "a true/false question"},
      {"shortanswer", "a short-answer question"},
      {"numerical", "a numerical question"},
      {"matching", "a matching question"},
      {"essay", "an essay question"},
      {"multianswer", "an embedded-answers (Cloze) question"},
      {"description", "a description"},
      {"calculated", "a calculated question"},
      {"calculatedsimple", "a simple calculated question"},
      {"calculatedmulti", "a calculated multiple-choice question"}};
  for (const auto& [name, description] : kKinds) {
    if (type == name) return std::string(description) + " (type " + quoted(type) + ")";
  }
  return "a question of type " + quoted(shortenedName(type));
}

bool isPlainFormat(std::string_view format) {
  return format == "plain_text" || format == "moodle_auto_format" || format == "markdown";
}

// A text as its format says to read it, into `out`; an unknown format counts as HTML.
void readText(const std::string& text, bool plain, PlainText& out) {
  if (plain) {
    plainTextOfPlain(text, out);
  } else {
    plainTextOfHtml(text, out);
  }
}

// The fraction `text` gives ("100", "33.33333", "-50"), into `value`; false when it
// is no number.
bool readFraction(std::string_view text, double& value) {
  text = trimBlanks(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Warnings for what a text lost on its way to one quiz.txt line.
void noteText(const PlainText& t, bool plain, const std::string& what, std::int64_t line,
              const RecordSink& out) {
  if (t.pictures > 0) {
    sendDiagnostic(out, line, false,
                   what + " holds " +
                       (t.pictures == 1 ? std::string("a picture, which is")
                                        : std::to_string(t.pictures) + " pictures, which are") +
                       " left out");
  }
  if (t.unknownNames > 0) {
    sendDiagnostic(
        out, line, false,
        what + " holds " + quoted(t.firstUnknown) +
            (t.unknownNames == 1 ? std::string(", a name HTML does not know; it is kept as written")
                                 : " and " + plural(t.unknownNames - 1, "more name") +
                                       " HTML does not know; they are kept as written"));
  }
  if (plain && t.lines > 1) {
    sendDiagnostic(out, line, false,
                   what + " runs over " + std::to_string(t.lines) +
                       " lines; they are joined with single spaces");
  }
}

// Moodle's <single>: "false", "0" or nothing asks the learner to tick every right answer.
bool ticksEveryRightAnswer(const SeenQuestion& q) {
  const std::string_view single = trimBlanks(q.single);
  return q.singleGiven && (single.empty() || single == "false" || single == "0");
}

// The question's answers that are not empty, into `r.kept`, and a warning for each
// empty one into `dropped`.
void keepAnswers(MoodleReading& r, bool plain, std::vector<Diagnostic>& dropped) {
  const SeenQuestion& q = r.question;
  r.keptCount = 0;
  for (std::size_t i = 0; i < q.answerCount; ++i) {
    const SeenAnswer& a = q.answers[i];
    if (r.keptCount == r.kept.size()) r.kept.emplace_back();
    KeptAnswer& kept = r.kept[r.keptCount];
    kept.seen = &a;
    kept.plain = a.formatGiven ? isPlainFormat(a.format) : plain;
    readText(a.text, kept.plain, kept.text);
    if (!kept.text.text.empty()) {
      ++r.keptCount;
    } else {
      dropped.push_back({a.line, Severity::Warning,
                         kept.text.pictures > 0
                             ? "an answer that is only a picture is dropped"
                             : "an empty answer is dropped, as Moodle drops it"});
    }
  }
}

// The right answers among the four kept, by their fractions, into `record`;
// `changed` lists the fractions that do not carry over. Why the question is
// skipped, or empty.
std::string takeRightAnswers(const MoodleReading& r, QuizRecord& record, std::string& changed) {
  record.answers.clear();
  for (int i = 0; i < 4; ++i) {
    const SeenAnswer& a = *r.kept[static_cast<std::size_t>(i)].seen;
    double fraction = 0;
    if (a.fractionGiven && !readFraction(a.fraction, fraction)) {
      return std::string("the fraction ") + quoted(shortenedName(a.fraction)) + " of answer " +
             letterOf(i) + " is not a number";
    }
    if (fraction > 0) record.answers.push_back(i);
    if (fraction != 0 && fraction != 100) {
      changed += std::string(changed.empty() ? "" : ", ") + letterOf(i) + " (" +
                 std::string(trimBlanks(a.fraction)) + "%) counts as " +
                 (fraction > 0 ? "fully right" : "wrong");
    }
  }
  if (record.answers.empty()) return "no right answer: no answer has a fraction above 0";
  return {};
}

// Hands on the question being read as `record`, its question text `text`, after
// what changed on the way: its fractions (`changed`), its texts, the answers
// `dropped`.
void sendQuestion(MoodleReading& r, PlainText& text, bool plain, const std::string& changed,
                  std::vector<Diagnostic>& dropped) {
  const SeenQuestion& q = r.question;
  const RecordSink& out = *r.sink;
  QuizRecord& record = r.record;
  if (ticksEveryRightAnswer(q)) {
    sendDiagnostic(out, q.line, false,
                   "Moodle has the learner tick every right answer here "
                   "(<single>false</single>); in quiz.txt any one right letter counts");
  } else if (!changed.empty()) {
    sendDiagnostic(out, q.line, false, "answer fractions are not kept: " + changed);
  }
  noteText(text, plain, "the question text", q.textLine, out);
  record.text.swap(text.text);
  for (Diagnostic& d : dropped)
    sendDiagnostic(out, d.line, (d.severity == Severity::Error), std::move(d.message));
  for (int i = 0; i < 4; ++i) {
    const KeptAnswer& a = r.kept[static_cast<std::size_t>(i)];
    if (a.text.pictures > 0 || a.text.unknownNames > 0 || (a.plain && a.text.lines > 1)) {
      noteText(a.text, a.plain, std::string("answer ") + letterOf(i), a.seen->line, out);
    }
    record.options[static_cast<std::size_t>(i)].assign(a.text.text);
  }
  sendRecord(out, record);
}

void judgeQuestion(MoodleReading& r) {
  const SeenQuestion& q = r.question;
  auto skip = [&](const std::string& why) {
    sendDiagnostic(*r.sink, q.line, true, why + skippedAt(q.line));
  };
  if (!q.typed) return skip("a question with no type cannot be converted");
  if (q.type == "category") return;
  if (q.type != "multichoice") return skip(typeDescription(q.type) + " cannot be converted");

  const bool plain = q.formatGiven && isPlainFormat(q.format);
  PlainText text;
  readText(q.text, plain, text);
  if (text.text.empty()) {
    return skip(text.pictures > 0
                    ? "the question text is only a picture, which quiz.txt cannot show"
                    : "the question text is empty");
  }
  std::vector<Diagnostic> dropped;
  keepAnswers(r, plain, dropped);
  if (r.keptCount != 4) {
    const std::string empty = dropped.empty()
                                  ? std::string()
                                  : " (and " + std::to_string(dropped.size()) +
                                        (dropped.size() == 1 ? " empty one" : " empty ones") +
                                        ", which Moodle drops)";
    return skip("a multiple-choice question with " + std::to_string(r.keptCount) + " answers" +
                empty + ": only questions with four answers can be converted");
  }
  r.record.line = q.line;
  std::string changed;
  if (const std::string why = takeRightAnswers(r, r.record, changed); !why.empty()) {
    return skip(why);
  }
  sendQuestion(r, text, plain, changed, dropped);
}

// --- A document that cannot be read to its end -----------------------------

void reportFailure(const XmlResult& result, const MoodleReading& r) {
  const bool inQuestion = r.inQuestion && !(r.question.typed && r.question.type == "category");
  sendDiagnostic(*r.sink, result.line, true,
                 xmlFailureMessage(result.failure, r.rootSeen, inQuestion ? r.question.line : 0,
                                   "a document type declaration (<!DOCTYPE) is refused: Moodle "
                                   "never writes one, and one can make a file read other files "
                                   "or grow without end"));
}

}  // namespace

void MoodleXmlReadingFree::operator()(MoodleXmlReading* reading) const {
  if (reading != nullptr) freeXmlParser(reading->parser);
  delete reading;
}

std::unique_ptr<MoodleXmlReading, MoodleXmlReadingFree> newMoodleXmlReading() {
  std::unique_ptr<MoodleXmlReading, MoodleXmlReadingFree> reading(new MoodleXmlReading);
  reading->parser = newXmlParser();
  return reading;
}

namespace {

// Makes `reading` ready for a new document, keeping its memory, and its events.
XmlEvents& startDocument(MoodleReading& reading, const RecordSink& sink) {
  reading.sink = &sink;
  reading.depth = 0;
  reading.rootSeen = false;
  reading.notQuiz = false;
  reading.inQuestion = false;
  reading.part = Part::Other;
  reading.collecting = nullptr;
  reading.collectingDepth = 0;
  XmlEvents& events = reading.events;
  events.context = &reading;
  events.elementStart = onElementStart;
  events.text = onText;
  events.elementEnd = onElementEnd;
  return events;
}

}  // namespace

void readMoodleXmlInto(std::string_view bytes, const RecordSink& sink, MoodleXmlReading* reuse) {
  std::unique_ptr<MoodleXmlReading, MoodleXmlReadingFree> own;
  if (reuse == nullptr) own.reset(reuse = new MoodleXmlReading);
  MoodleReading& reading = *reuse;
  const XmlEvents& events = startDocument(reading, sink);
  const XmlResult result = reading.parser != nullptr ? readXmlWith(reading.parser, bytes, events)
                                                     : readXml(bytes, events);
  if (result.failure != XmlFailure::None) reportFailure(result, reading);
}

void startMoodleXmlPieces(MoodleXmlReading& reading) {
  static constexpr RecordSink kNowhere{};
  startXmlPieces(reading.parser, startDocument(reading, kNowhere));
}

bool readMoodleXmlPiece(MoodleXmlReading& reading, std::string_view piece, const RecordSink& sink) {
  reading.sink = &sink;
  const XmlResult result = readXmlPiece(reading.parser, piece, false);
  if (result.failure == XmlFailure::None) return true;
  reportFailure(result, reading);
  return false;
}

Conversion readMoodleXml(std::string_view bytes) {
  Conversion out;
  readMoodleXmlInto(bytes, collectInto(out));
  return out;
}
