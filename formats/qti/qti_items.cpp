// Judging a gathered QTI item: what its platform calls it, its texts by the
// converter's text rules, its right choices by its scoring.
#include "formats/qti/qti_items.h"

#include <string_view>
#include <utility>

#include "formats/shared/html_text.h"
#include "formats/shared/source_text.h"
#include "text/text.h"

namespace {

// The longest start of a name from the file (a type) a message quotes.
constexpr std::size_t kNameShown = 40;

std::string shownName(std::string_view name) {
  return std::string(name.substr(0, kNameShown)) + (name.size() > kNameShown ? "..." : "");
}

struct Kind {
  std::string_view name;
  std::string_view description;
};

// Canvas' question types that are not multiple choice, as messages name them.
constexpr Kind kCanvasKinds[] = {
    {"true_false_question", "a true/false question"},
    {"short_answer_question", "a fill-in-the-blank question"},
    {"fill_in_multiple_blanks_question", "a fill-in-multiple-blanks question"},
    {"multiple_dropdowns_question", "a multiple-dropdowns question"},
    {"matching_question", "a matching question"},
    {"numerical_question", "a numerical question"},
    {"calculated_question", "a formula question"},
    {"essay_question", "an essay question"},
    {"file_upload_question", "a file-upload question"},
    {"text_only_question", "a text with no question (text only)"}};

constexpr Kind kBlackboardKinds[] = {
    {"True/False", "a true/false question"},
    {"Either/Or", "an either/or question"},
    {"Essay", "an essay question"},
    {"Short Response", "a short-answer question"},
    {"Fill in the Blank", "a fill-in-the-blank question"},
    {"Fill in the Blank Plus", "a fill-in-multiple-blanks question"},
    {"Matching", "a matching question"},
    {"Ordering", "an ordering question"},
    {"Numeric", "a numerical question"},
    {"Calculated", "a calculated question"},
    {"Hot Spot", "a hot-spot question"},
    {"Jumbled Sentence", "a jumbled-sentence question"},
    {"Opinion Scale", "an opinion-scale (Likert) question"},
    {"Quiz Bowl", "a quiz-bowl question"},
    {"File Upload", "a file-upload question"},
    {"Text", "a text with no question"}};

constexpr Kind kCommonCartridgeKinds[] = {{"cc.true_false.v0p1", "a true/false question"},
                                          {"cc.fib.v0p1", "a fill-in-the-blank question"},
                                          {"cc.pattern_match.v0p1", "a pattern-match question"},
                                          {"cc.essay.v0p1", "an essay question"}};

// How the item's platform shows it: a multiple-choice question (`everyRight`: one
// where the learner ticks every right choice), or else what a message calls it.
struct Shown {
  bool choice = false;
  bool everyRight = false;
  std::string kind;  // "a true/false question"
  std::string said;  // where the item says so: question_type "true_false_question"
};

template <std::size_t N>
Shown shownAs(const Kind (&kinds)[N], std::string_view field, std::string_view type,
              std::string_view choice, std::string_view everyRight) {
  Shown shown{type == choice || type == everyRight, type == everyRight, "an item",
              std::string(field) + " " + quoted(shownName(type))};
  for (const Kind& k : kinds) {
    if (type == k.name) shown.kind = k.description;
  }
  return shown;
}

Shown shownByMetadata(const SeenItem& item) {
  const std::string_view canvas = trimBlanks(item.canvasType);
  const std::string_view blackboard = trimBlanks(item.bbType);
  const std::string_view cc = trimBlanks(item.ccProfile);
  if (!canvas.empty()) {
    return shownAs(kCanvasKinds, "question_type", canvas, "multiple_choice_question",
                   "multiple_answers_question");
  }
  if (!blackboard.empty()) {
    return shownAs(kBlackboardKinds, "bbmd_questiontype", blackboard, "Multiple Choice",
                   "Multiple Answer");
  }
  return shownAs(kCommonCartridgeKinds, "cc_profile", cc, "cc.multiple_choice.v0p1",
                 "cc.multiple_response.v0p1");
}

// What an item with no metadata asks for, by its first response that is no list of
// choices.
std::string typedKind(std::string_view response) {
  if (response == "response_str") return "an item that asks for a typed answer";
  if (response == "response_num") return "an item that asks for a number";
  if (response == "response_xy") return "an item that asks for a point on a picture";
  if (response == "response_grp") return "an item that asks to group choices";
  return "an item that asks for another kind of answer (<" + shownName(response) + ">)";
}

// An item with no metadata naming its type: a multiple-choice question when it has
// one choice interaction and nothing else to answer.
Shown shownByInteractions(const SeenItem& item) {
  if (item.choiceLists == 1 && item.otherLists == 0 && item.typedResponses == 0) {
    const bool every = trimBlanks(item.cardinality) == "Multiple";
    return {true, every, "", every ? "rcardinality=\"Multiple\"" : ""};
  }
  if (item.typedResponses > 0) return {false, false, typedKind(item.firstTyped), ""};
  if (item.choiceLists + item.otherLists > 1) {
    return {false, false,
            "an item with " + std::to_string(item.choiceLists + item.otherLists) +
                " lists of choices (a matching or drop-down item)",
            ""};
  }
  if (item.otherLists > 0) return {false, false, "an item whose choices are not a list", ""};
  return {false, false, "an item with nothing to answer (text only)", ""};
}

Shown shownBy(const SeenItem& item) {
  const bool typed = !trimBlanks(item.canvasType).empty() || !trimBlanks(item.bbType).empty() ||
                     !trimBlanks(item.ccProfile).empty();
  return typed ? shownByMetadata(item) : shownByInteractions(item);
}

// A text's pieces by the text rules, joined with a space; where plain text ran
// over several lines, `lines` counts them.
PlainText plainTextOf(const std::deque<TextPiece>& pieces, bool& plainJoined) {
  PlainText all;
  all.lines = 0;
  plainJoined = false;
  PlainText one;
  for (const TextPiece& piece : pieces) {
    if (piece.picture) {
      ++all.pictures;
      continue;
    }
    if (piece.html) {
      plainTextOfHtml(piece.text, one);
    } else {
      plainTextOfPlain(piece.text, one);
      all.lines += one.lines;
      plainJoined = plainJoined || one.lines > 1;
    }
    all.pictures += one.pictures;
    if (all.unknownNames == 0) all.firstUnknown = one.firstUnknown;
    all.unknownNames += one.unknownNames;
    if (!one.text.empty()) (all.text += all.text.empty() ? "" : " ") += one.text;
  }
  return all;
}

void warn(Conversion& out, std::int64_t line, std::string message) {
  out.diagnostics.push_back({line, Severity::Warning, std::move(message)});
}

// Warnings for what a text lost on its way to one quiz.txt line.
void noteText(const PlainText& t, bool plainJoined, const std::string& what, std::int64_t line,
              Conversion& out) {
  if (t.pictures > 0) {
    warn(out, line,
         what + " holds " +
             (t.pictures == 1 ? std::string("a picture, which is")
                              : std::to_string(t.pictures) + " pictures, which are") +
             " left out");
  }
  if (t.unknownNames > 0) {
    warn(
        out, line,
        what + " holds " + quoted(t.firstUnknown) +
            (t.unknownNames == 1 ? std::string(", a name HTML does not know; it is kept as written")
                                 : " and " + plural(t.unknownNames - 1, "more name") +
                                       " HTML does not know; they are kept as written"));
  }
  if (plainJoined) {
    warn(out, line,
         what + " runs over " + std::to_string(t.lines) +
             " lines; they are joined with single spaces");
  }
}

std::int64_t lineOf(const std::deque<TextPiece>& pieces, std::int64_t otherwise) {
  return pieces.empty() ? otherwise : pieces.front().line;
}

// Why the item's choices cannot be the four options, or empty when they can; their
// texts into `texts`.
std::string choicesProblem(const SeenItem& item, std::vector<PlainText>& texts,
                           std::vector<bool>& joined) {
  if (item.choices.size() != 4) {
    return "a multiple-choice question with " + plural(item.choices.size(), "choice") +
           ": only questions with four choices can be converted";
  }
  for (std::size_t i = 0; i < 4; ++i) {
    bool plainJoined = false;
    texts.push_back(plainTextOf(item.choices[i].pieces, plainJoined));
    joined.push_back(plainJoined);
    if (texts.back().text.empty()) {
      return std::string("choice ") + letterOf(static_cast<int>(i)) +
             (texts.back().pictures > 0 ? " is only a picture, which quiz.txt cannot show"
                                        : " is empty");
    }
  }
  return {};
}

}  // namespace

void judgeItem(const SeenItem& item, Conversion& out) {
  const auto skip = [&](const std::string& why) {
    out.diagnostics.push_back({item.line, Severity::Error, why + skippedAt(item.line)});
  };
  const Shown shown = shownBy(item);
  if (!shown.choice) {
    return skip(shown.kind + (shown.said.empty() ? "" : " (" + shown.said + ")") +
                " cannot be converted");
  }
  bool questionJoined = false;
  PlainText text = plainTextOf(item.question, questionJoined);
  if (text.text.empty()) {
    return skip(text.pictures > 0
                    ? "the question text is only a picture, which quiz.txt cannot show"
                    : "the question text is empty");
  }
  std::vector<PlainText> options;
  std::vector<bool> joined;
  if (const std::string why = choicesProblem(item, options, joined); !why.empty()) return skip(why);
  std::vector<std::string> idents;
  for (const SeenChoice& choice : item.choices) idents.push_back(choice.ident);
  QuizRecord record;
  record.answers = rightChoices(item.scoring, idents, shown.everyRight);
  if (record.answers.empty()) return skip("no right choice: no choice earns the item's full score");
  if (shown.everyRight) {
    warn(out, item.line,
         "the learner ticks every right choice here (" + shown.said +
             "); in quiz.txt any one right letter counts");
  }
  noteText(text, questionJoined, "the question text", lineOf(item.question, item.line), out);
  for (std::size_t i = 0; i < 4; ++i) {
    const SeenChoice& choice = item.choices[i];
    noteText(options[i], joined[i], std::string("choice ") + letterOf(static_cast<int>(i)),
             lineOf(choice.pieces, choice.line), out);
    record.options[i] = std::move(options[i].text);
  }
  record.text = std::move(text.text);
  record.line = item.line;
  out.records.push_back(std::move(record));
}
