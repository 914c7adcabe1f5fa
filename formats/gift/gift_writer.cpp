// Writing GIFT: each record as its text, "{", one answer a line and "}", checked
// by reading it back before it goes out.
#include <algorithm>
#include <array>
#include <string>

#include "formats/gift/gift.h"
#include "formats/gift/gift_syntax.h"
#include "formats/quiz_txt/quiz_txt.h"
#include "formats/shared/source_text.h"
#include "text/text.h"

namespace {

// An LF, or the 0x1A byte that ends the game's reading.
constexpr ByteSet kLineEndOrStop = byteSet("\n\x1a");

std::string optionName(int index) {
  return std::string("option ") + letterOf(index);
}

// A text as GIFT keeps it: without the blanks at its ends, and without carriage
// returns at its end, which GIFT's readers trim with the blanks (ours reads one
// that ends a line as part of the line end).
std::string_view keptInGift(std::string_view text) {
  const auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  if (!text.empty() && !trimmed(text.front()) && !trimmed(text.back())) return text;  // most
  text = trimBlanks(text);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// The texts of `record` as GIFT keeps them, the question text first.
using KeptTexts = std::array<std::string_view, 5>;

KeptTexts keptInGift(const QuizRecord& record) {
  return {keptInGift(record.text), keptInGift(record.options[0]), keptInGift(record.options[1]),
          keptInGift(record.options[2]), keptInGift(record.options[3])};
}

// Why part `part` of a record (0: the question text), `text`, which GIFT keeps as
// `kept`, cannot be said in GIFT at all, or empty when it can.
std::string whyBlank(std::string_view text, std::string_view kept, int part) {
  if (!kept.empty()) return {};
  if (text.find('\r') == std::string_view::npos) return partName(part) + " is blank";
  return partName(part) +
         " is nothing but blanks and carriage returns, which GIFT does not keep at the "
         "ends of a text";
}

// Why `record`, whose texts GIFT keeps as `kept`, cannot be said in GIFT, or empty
// when it can.
std::string whyNotGift(const QuizRecord& record, const KeptTexts& kept) {
  if (std::string why = whyBlank(record.text, kept[0], 0); !why.empty()) return why;
  const std::string_view text = kept[0];
  if (text.starts_with("//"))
    return "the question text begins with \"//\", which GIFT reads as a comment";
  if (formatMarkerLength(text) > 0) {
    return "the question text begins with \"" +
           std::string(text.substr(0, formatMarkerLength(text))) +
           "\", which GIFT reads as a format marker";
  }
  for (int i = 0; i < 4; ++i) {
    if (std::string why = whyBlank(record.options[i], kept[i + 1], i + 1); !why.empty()) return why;
    const std::string_view option = kept[i + 1];
    double percent = 0;
    std::size_t length = option.starts_with('%') ? weightLength(option, percent) : 0;
    if (length == 0) length = formatMarkerLength(option);
    if (length > 0) {
      return optionName(i) + " begins with \"" + std::string(option.substr(0, length)) +
             "\", which GIFT reads as part of the answer's syntax";
    }
  }
  unsigned right = 0;  // bit i: answer i is given as right
  for (const int answer : record.answers) {
    if (answer >= 0 && answer < 32) right |= 1u << answer;  // one no bit can hold names no option
  }
  if (right == 0xF) {
    return "all four options are right, and GIFT reads answers with no \"~\" among them as a "
           "short-answer question";
  }
  return {};
}

// Writes `record` into `text` as a GIFT question, each text added by `add`, which
// says whether it went over as it stands. True when every text did.
template <typename Add>
bool appendQuestion(const QuizRecord& record, std::string& text, Add&& add) {
  text.clear();
  bool asTheyStand = add(text, record.text);
  text += " {\n";
  for (int i = 0; i < 4; ++i) {
    const bool right =
        std::find(record.answers.begin(), record.answers.end(), i) != record.answers.end();
    text += right ? '=' : '~';
    asTheyStand = add(text, record.options[static_cast<std::size_t>(i)]) && asTheyStand;
    text += '\n';
  }
  text += "}\n";
  return asTheyStand;
}

// Writes `record`, its texts kept in GIFT already, into `text` as a GIFT question:
// six lines, whatever LFs the texts hold apart. True when no text holds a byte
// that may need an escape: then the question is its texts as they stand, one a
// line.
bool giftQuestion(const QuizRecord& record, std::string& text) {
  // Most records need no escape: their texts go in as they stand, and one look over
  // the question tells whether any holds a byte that may need one, beyond the six
  // of the syntax put around them ("{", the four "=" and "~", "}").
  appendQuestion(record, text, [](std::string& out, std::string_view t) {
    out.append(t);
    return true;
  });
  if (countAnyOf(text, kMayNeedEscape) == 6) return true;
  return appendQuestion(record, text, appendEscapedGift);
}

// `record` as GIFT keeps it, into `expected`: every text trimmed (to `keptTexts`),
// each right answer marked once where it stands. `trimmed` and `carriageReturn`
// name the texts that lose blanks, and a carriage return at their end.
void keptInGift(const QuizRecord& record, const KeptTexts& keptTexts, QuizRecord& expected,
                std::string& trimmed, std::string& carriageReturn) {
  for (int part = 0; part < 5; ++part) {
    const std::string& text = part == 0 ? record.text : record.options[part - 1];
    const std::string_view kept = keptTexts[static_cast<std::size_t>(part)];
    const auto keptFrom = static_cast<std::size_t>(kept.data() - text.data());
    const std::string_view cut = std::string_view(text).substr(keptFrom + kept.size());
    if (keptFrom > 0 || cut.find_first_of(" \t") != std::string_view::npos) {
      listName(trimmed, partName(part));
    }
    if (cut.find('\r') != std::string_view::npos) listName(carriageReturn, partName(part));
    std::string& into = part == 0 ? expected.text : expected.options[part - 1];
    into.clear();
    into.append(kept);  // where assign would weigh whether `kept` lies within `into`
  }
  expected.answers = record.answers;
  std::sort(expected.answers.begin(), expected.answers.end());
  expected.answers.erase(std::unique(expected.answers.begin(), expected.answers.end()),
                         expected.answers.end());
}

}  // namespace

void writeRecord(GiftWriter& writer, const QuizRecord& record) {
  const KeptTexts kept = keptInGift(record);
  const std::string whyNot = whyNotGift(record, kept);
  if (!whyNot.empty()) {
    sendDiagnostic(writer.out, record.line, true, whyNot + skippedAt(record.line));
    return;
  }
  QuizRecord& expected = writer.expected;
  std::string trimmed;
  std::string carriageReturn;
  keptInGift(record, kept, expected, trimmed, carriageReturn);
  const bool asTheyStand = giftQuestion(expected, writer.text);
  // The promise: what is written reads back, and on to quiz.txt, as `expected`.
  // A record that goes on to quiz.txt has texts with no line end and no 0x1A byte,
  // none blank, the question text not begun by a byte order mark, and right answers
  // that are letters A to D, each given once; whyNotGift has ruled out the texts
  // that GIFT would take for syntax where they stand. Written as it stands, with no
  // escape, such a record is its texts, one a line, between syntax that only the
  // writer put there, and GIFT's reader takes each text back whole: reading it back
  // would tell nothing. Any other is read back. Escapes hold no LF and no 0x1A, so
  // the texts hold none when the question's six line ends are all it holds: one
  // look over it rather than one over each text.
  bool comesThrough =
      countAnyOf(writer.text, kLineEndOrStop) == 6 && comesThroughQuizTxtWithNoLineEnd(expected);
  if (comesThrough && !asTheyStand) {
    readGiftInto(writer.text, readBackInto(writer.back, expected), writer.reading.get());
    comesThrough = cameBack(writer.back);
  }
  if (!comesThrough) {
    sendDiagnostic(
        writer.out, record.line, true,
        "the question cannot be written as GIFT without changing it" + skippedAt(record.line));
    return;
  }
  if (expected.answers != record.answers) {
    sendDiagnostic(writer.out, record.line, false,
                   rightAnswersMarkedOnce(record.answers, expected.answers, "GIFT"));
  }
  if (!trimmed.empty()) {
    sendDiagnostic(writer.out, record.line, false,
                   "blanks at the start or end of " + trimmed + " are not kept in GIFT");
  }
  if (!carriageReturn.empty()) {
    sendDiagnostic(writer.out, record.line, false,
                   "the carriage return at the end of " + carriageReturn + " is not kept in GIFT");
  }
  if (writer.written++ > 0) sendText(writer.out, "\n");
  sendText(writer.out, writer.text);
}
