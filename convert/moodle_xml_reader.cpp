// Reading Moodle XML: the XML reader's events gather each <question>'s texts,
// format attributes and fractions; at its end the question is judged and becomes
// a record or a message.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "convert/html_text.h"
#include "convert/moodle_xml.h"
#include "convert/source_text.h"
#include "text/text.h"
#include "xml/xml_reader.h"

namespace {

// The longest start of a name from the file (an element's, a type) a message quotes.
constexpr std::size_t kNameShown = 40;

// An <answer> as the file gives it, with nothing judged yet. The two Given flags tell a missing
// attribute from one that is present but empty: a missing fraction later counts as 0, while an
// empty one makes judgeQuestion skip the question as not a number.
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
  // False when the type attribute is missing altogether; type="" still counts as typed and is
  // reported as an unsupported type.
  bool typed = false;
  std::string type;
  std::int64_t textLine = 0;  // of <questiontext>
  bool formatGiven = false;
  std::string format;
  std::string text;
  // Kept apart from `single` because an empty <single/> means something else than no <single> at
  // all; see ticksEveryRightAnswer.
  bool singleGiven = false;
  std::string single;
  std::vector<SeenAnswer> answers;
};

// The children of a question whose content is read.
enum class Part { Other, QuestionText, Answer, Single };

// The state the three event handlers share through their `context` pointer, one for each document.
// `question` starts afresh at each <question>, while `out` gathers records and messages for the
// whole document.
struct MoodleReading {
  Conversion out;
  int depth = 0;  // of the element open now; the root's is 1
  bool rootSeen = false;
  bool notQuiz = false;  // the root is another element: nothing in it is read
  bool inQuestion = false;
  SeenQuestion question;
  Part part = Part::Other;
  // Points into `question`, at `single` or at the text of the question or its last answer. It is
  // null again once that element ends, so a later answer can make `answers` grow and move its
  // elements without leaving this pointer dangling.
  std::string* collecting = nullptr;  // where the text of the element open now goes
  int collectingDepth = 0;
};

// A name of 45 bytes comes out as its first 40 and "..."; one of exactly 40 is left whole.
std::string shownName(std::string_view name) {
  return std::string(name.substr(0, kNameShown)) + (name.size() > kNameShown ? "..." : "");
}

// Copies the attribute `name`, if there is one, to `value`; says whether there was.
bool takeAttribute(const XmlAttribute* attributes, std::size_t count, std::string_view name,
                   std::string& value) {
  const XmlAttribute* end = attributes + count;
  const XmlAttribute* found = std::find_if(
      attributes, end, [&](const XmlAttribute& attribute) { return attribute.name == name; });
  // With no such attribute `value` keeps what it held, so callers must go by the returned flag and
  // not by the string.
  if (found != end) value = found->value;
  return found != end;
}

void judgeQuestion(const SeenQuestion& question, Conversion& out);

// Call this only once `depth` counts the element being opened: that depth is what onText and
// onElementEnd compare with.
void collectInto(MoodleReading& reading, std::string& text) {
  reading.collecting = &text;
  reading.collectingDepth = reading.depth;
}

// Depth and name decide what an element means: 1 is the root, 2 a <question>, 3 a part of it, 4
// the <text> inside a part. Elements elsewhere only move the depth, so a <text> nested deeper, as
// in an answer's feedback, is not mistaken for the answer's own.
void onElementStart(void* context, std::string_view name, const XmlAttribute* attributes,
                    std::size_t count, std::int64_t line) {
  MoodleReading& r = *static_cast<MoodleReading*>(context);
  // Counted before any early return, since onElementEnd takes one off for every element, ignored
  // ones too.
  ++r.depth;
  if (r.depth == 1) {
    r.rootSeen = true;
    if (name != "quiz") {
      r.notQuiz = true;
      r.out.diagnostics.push_back({line, true,
                                   "the root element is <" + shownName(name) +
                                       ">, not <quiz>: this is no Moodle XML question file"});
    }
    return;
  }
  if (r.notQuiz) return;
  if (r.depth == 2 && name == "question") {
    r.inQuestion = true;
    // Clears everything the question before left behind, its answers and flags included.
    r.question = SeenQuestion{};
    r.question.line = line;
    r.question.typed = takeAttribute(attributes, count, "type", r.question.type);
    return;
  }
  if (!r.inQuestion) return;
  SeenQuestion& q = r.question;
  if (r.depth == 3) {
    // Reset first, so that a <text> inside an element not read here, such as <name>, is collected
    // nowhere.
    r.part = Part::Other;
    if (name == "questiontext") {
      r.part = Part::QuestionText;
      q.textLine = line;
      q.formatGiven = takeAttribute(attributes, count, "format", q.format);
    } else if (name == "answer") {
      r.part = Part::Answer;
      SeenAnswer& a = q.answers.emplace_back(SeenAnswer{line});
      a.formatGiven = takeAttribute(attributes, count, "format", a.format);
      a.fractionGiven = takeAttribute(attributes, count, "fraction", a.fraction);
    } else if (name == "single") {
      r.part = Part::Single;
      q.singleGiven = true;
      // <single> holds its value directly, so collecting starts at depth 3; the question and
      // answer texts wait for their <text> child at depth 4.
      collectInto(r, q.single);
    }
  } else if (r.depth == 4 && name == "text") {
    if (r.part == Part::QuestionText) collectInto(r, q.text);
    if (r.part == Part::Answer) collectInto(r, q.answers.back().text);
  }
}

void onText(void* context, std::string_view text) {
  MoodleReading& r = *static_cast<MoodleReading*>(context);
  // The depth must match exactly: text inside a child element is left out, and collecting goes on
  // when that child closes. Appending lets a text that arrives in several pieces add up.
  if (r.collecting != nullptr && r.depth == r.collectingDepth) r.collecting->append(text);
}

void onElementEnd(void* context, std::string_view) {
  MoodleReading& r = *static_cast<MoodleReading*>(context);
  // `depth` still counts the closing element here, so all the checks come before the decrement at
  // the end. Clearing a pointer that is already null does no harm.
  if (r.depth == r.collectingDepth) r.collecting = nullptr;
  if (r.depth == 3) r.part = Part::Other;
  if (r.depth == 2 && r.inQuestion) {
    r.inQuestion = false;
    // All parts of the question have closed by now, so its texts and answers are complete.
    judgeQuestion(r.question, r.out);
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
  // The match is exact, so a type that differs in case or has blanks around it falls through to
  // the general wording below.
  for (const auto& [name, description] : kKinds) {
    if (type == name) return std::string(description) + " (type " + quoted(type) + ")";
  }
  return "a question of type " + quoted(shownName(type));
}

bool isPlainFormat(std::string_view format) {
  return format == "plain_text" || format == "moodle_auto_format" || format == "markdown";
}

// A text as its format says to read it; an unknown format counts as HTML.
PlainText readText(const std::string& text, bool plain) {
  return plain ? plainTextOfPlain(text) : plainTextOfHtml(text);
}

// The fraction `text` gives ("100", "33.33333", "-50"), into `value`; false when it
// is no number.
bool readFraction(std::string_view text, double& value) {
  text = trimBlanks(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed text must be used up: "33.33333" passes, "50%" and "33,3" do not, as
  // from_chars stops before their end. It takes no leading plus sign either.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Warnings for what a text lost on its way to one quiz.txt line.
void noteText(const PlainText& t, bool plain, const std::string& what, std::int64_t line,
              Conversion& out) {
  if (t.pictures > 0) {
    out.diagnostics.push_back(
        {line, false,
         what + " holds " +
             (t.pictures == 1 ? std::string("a picture, which is")
                              : std::to_string(t.pictures) + " pictures, which are") +
             " left out"});
  }
  // Only the first unknown name is quoted and the others are counted: with three, the message
  // quotes one and speaks of 2 more.
  if (t.unknownNames > 0) {
    out.diagnostics.push_back(
        {line, false,
         what + " holds " + quoted(t.firstUnknown) +
             (t.unknownNames == 1
                  ? std::string(", a name HTML does not know; it is kept as written")
                  : " and " + plural(t.unknownNames - 1, "more name") +
                        " HTML does not know; they are kept as written")});
  }
  // Line breaks matter only in the plain formats; in HTML they are ordinary white space, so
  // joining them is no loss to report.
  if (plain && t.lines > 1) {
    out.diagnostics.push_back({line, false,
                               what + " runs over " + std::to_string(t.lines) +
                                   " lines; they are joined with single spaces"});
  }
}

// `seen` points into the question's `answers`, so a KeptAnswer must not outlive that question or a
// change to the list.
struct KeptAnswer {
  const SeenAnswer* seen;
  PlainText text;
  bool plain;
};

// Moodle's <single>: "false", "0" or nothing asks the learner to tick every right answer.
bool ticksEveryRightAnswer(const SeenQuestion& q) {
  const std::string_view single = trimBlanks(q.single);
  // Without <single> the answer is no, as for "true" or any other value.
  return q.singleGiven && (single.empty() || single == "false" || single == "0");
}

// Turns a gathered question into one record with its warnings, or into one error. Each check that
// can skip the question comes before the first warning goes to `out`, so a skipped question leaves
// a single message; keep that order when adding checks. In a diagnostic, true marks content that
// is not converted and false a warning about a question that still is.
void judgeQuestion(const SeenQuestion& q, Conversion& out) {
  auto skip = [&](const std::string& why) {
    out.diagnostics.push_back({q.line, true, why + skippedAt(q.line)});
  };
  if (!q.typed) return skip("a question with no type cannot be converted");
  // Category entries are not questions to lose, so they pass without a message.
  if (q.type == "category") return;
  if (q.type != "multichoice") return skip(typeDescription(q.type) + " cannot be converted");

  const bool plain = q.formatGiven && isPlainFormat(q.format);
  const PlainText text = readText(q.text, plain);
  if (text.text.empty()) {
    return skip(text.pictures > 0
                    ? "the question text is only a picture, which quiz.txt cannot show"
                    : "the question text is empty");
  }
  std::vector<KeptAnswer> kept;
  // Held back until the question is accepted; if it is skipped, these warnings are never shown.
  std::vector<ConvertDiagnostic> dropped;
  for (const SeenAnswer& a : q.answers) {
    // An answer without a format of its own takes the question's. With neither given, both are
    // read as HTML.
    const bool answerPlain = a.formatGiven ? isPlainFormat(a.format) : plain;
    PlainText answer = readText(a.text, answerPlain);
    if (!answer.text.empty()) {
      kept.push_back({&a, std::move(answer), answerPlain});
    } else {
      dropped.push_back({a.line, false,
                         answer.pictures > 0 ? "an answer that is only a picture is dropped"
                                             : "an empty answer is dropped, as Moodle drops it"});
    }
  }
  // Counted after the empty answers are gone: five answers with one empty convert, while four with
  // one empty are skipped as "3 answers (and 1 empty one, which Moodle drops)".
  if (kept.size() != 4) {
    const std::string empty = dropped.empty()
                                  ? std::string()
                                  : " (and " + std::to_string(dropped.size()) +
                                        (dropped.size() == 1 ? " empty one" : " empty ones") +
                                        ", which Moodle drops)";
    return skip("a multiple-choice question with " + std::to_string(kept.size()) + " answers" +
                empty + ": only questions with four answers can be converted");
  }

  QuizRecord record;
  record.line = q.line;
  std::string changed;  // fractions that do not carry over
  for (int i = 0; i < 4; ++i) {
    const SeenAnswer& a = *kept[static_cast<std::size_t>(i)].seen;
    // Stays 0, a wrong answer, when the attribute is missing.
    double fraction = 0;
    if (a.fractionGiven && !readFraction(a.fraction, fraction)) {
      return skip(std::string("the fraction ") + quoted(shownName(a.fraction)) + " of answer " +
                  letterOf(i) + " is not a number");
    }
    // Any fraction above 0 makes the option right. With 50, 50, 0 and -25 the right answers are
    // indexes 0 and 1, and `changed` names the first two as fully right and the last as wrong; 0
    // and 100 carry over as they are and go unmentioned.
    if (fraction > 0) record.answers.push_back(i);
    if (fraction != 0 && fraction != 100) {
      changed += std::string(changed.empty() ? "" : ", ") + letterOf(i) + " (" +
                 std::string(trimBlanks(a.fraction)) + "%) counts as " +
                 (fraction > 0 ? "fully right" : "wrong");
    }
  }
  if (record.answers.empty()) return skip("no right answer: no answer has a fraction above 0");

  // Where every right answer must be ticked, partial fractions are usual, so this one warning
  // stands in for the list of changed fractions.
  if (ticksEveryRightAnswer(q)) {
    out.diagnostics.push_back({q.line, false,
                               "Moodle has the learner tick every right answer here "
                               "(<single>false</single>); in quiz.txt any one right letter "
                               "counts"});
  } else if (!changed.empty()) {
    out.diagnostics.push_back({q.line, false, "answer fractions are not kept: " + changed});
  }
  noteText(text, plain, "the question text", q.textLine, out);
  record.text = text.text;
  out.diagnostics.insert(out.diagnostics.end(), dropped.begin(), dropped.end());
  for (int i = 0; i < 4; ++i) {
    const KeptAnswer& a = kept[static_cast<std::size_t>(i)];
    noteText(a.text, a.plain, std::string("answer ") + letterOf(i), a.seen->line, out);
    record.options[static_cast<std::size_t>(i)] = a.text.text;
  }
  out.records.push_back(std::move(record));
}

// --- A document that cannot be read to its end -----------------------------

std::string failureMessage(XmlFailure failure, bool rootSeen) {
  // `rootSeen` matters only for a truncated file: it tells one cut short from one with no element
  // in it. None leads to the empty string, but readMoodleXml asks only after a failure.
  switch (failure) {
    case XmlFailure::Malformed:
      return "the XML is not well-formed here: a tag, a reference or a character stands where "
             "none can";
    case XmlFailure::Truncated:
      return rootSeen ? "the file ends in the middle of its XML: it may be cut short"
                      : "the file holds no XML element";
    case XmlFailure::DocumentType:
      return "a document type declaration (<!DOCTYPE) is refused: Moodle never writes one, and "
             "one can make a file read other files or grow without end";
    case XmlFailure::TooDeep:
      return "elements are nested more than " + std::to_string(kMaxXmlDepth) +
             " deep here, which no question file needs";
    case XmlFailure::Encoding:
      return "the text here is not in the file's encoding (UTF-8, or the one its XML "
             "declaration names), or that encoding cannot be read; save the file as UTF-8";
    case XmlFailure::OutOfMemory:
      return "not enough memory to read the rest of the file";
    case XmlFailure::ParserMissing:
      return "the XML parser could not be loaded from Windows' system folder (xmllite.dll)";
    case XmlFailure::None:
      break;
  }
  return {};
}

void reportFailure(const XmlResult& result, const MoodleReading& r, Conversion& out) {
  std::string message = failureMessage(result.failure, r.rootSeen);
  // In these two cases no rest of the file is left unread behind the failure, so the closing words
  // about it are left out.
  const bool nothingAfter =
      result.failure == XmlFailure::Truncated || result.failure == XmlFailure::ParserMissing;
  // A question still open is lost with the failure, so the message names its line as well. An open
  // category is left out of this, as it would have become no record anyway.
  if (r.inQuestion && !(r.question.typed && r.question.type == "category")) {
    message += skippedAt(r.question.line) + (nothingAfter ? "" : ", and nothing after it is read");
  } else if (!nothingAfter && result.failure != XmlFailure::OutOfMemory) {
    message += "; nothing after it is read";
  }
  out.diagnostics.push_back({result.line, true, std::move(message)});
}

}  // namespace

Conversion readMoodleXml(std::string_view bytes) {
  MoodleReading reading;
  XmlEvents events;
  // The handlers write to this local through the pointer, so it has to stay in place until readXml
  // returns.
  events.context = &reading;
  events.elementStart = onElementStart;
  events.text = onText;
  events.elementEnd = onElementEnd;
  const XmlResult result = readXml(bytes, events);
  // Added last, after the records and messages of the questions completed before the failure,
  // which are still returned.
  if (result.failure != XmlFailure::None) reportFailure(result, reading, reading.out);
  return std::move(reading.out);
}
