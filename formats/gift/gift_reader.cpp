// Reading GIFT: the text is cut into questions at blank lines, each question is
// decoded into glyphs (escapes resolved), then taken apart: title, format marker,
// text, and the answers between the braces.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "formats/gift/gift.h"
#include "formats/gift/gift_syntax.h"
#include "formats/shared/html_text.h"
#include "formats/shared/source_text.h"
#include "text/text.h"

// What the reading below keeps from one question to the next, outside the file's
// own namespace since GiftReading holds it: the format a text says it is in, and
// the answers of a question.
enum class GiftFormat { Moodle, Html, Plain, Markdown };

struct GiftAnswer {
  bool right;  // began with '='
  bool weighted = false;
  double weight = 0;
  std::string_view weightText{};  // as written, among the question's glyphs
  std::size_t begin = 0;          // its text among the glyphs
  std::size_t end = 0;
  GiftFormat format = GiftFormat::Moodle;
  std::size_t at = 0;  // its '=' or '~', among the glyphs
};

// An answer with no text that would not be right: Moodle drops it when it saves
// the question, and so does this reader.
struct EmptyGiftAnswer {
  std::int64_t line;
  bool tildeEquals;  // the "~" of a "~=", written for "=" alone
};

namespace {

// A question's glyphs as they are taken apart: its characters and, for each, 1 when
// it came from an escape. Most questions are a run of lines one LF apart in the
// source with no backslash in it: their glyphs are the source's bytes themselves,
// none literal, and a line's number is told by the LFs before it.
struct Glyphs {
  std::string_view chars;
  std::string_view literal;   // as long as `chars`
  const GiftGlyphs* decoded;  // where the glyphs were decoded to, else null
  std::int64_t firstLine;     // the number of the line `chars` begin on
};

Glyphs viewOf(const GiftGlyphs& decoded) {
  return {decoded.chars, decoded.literal, &decoded,
          decoded.lineNumbers.empty() ? 0 : decoded.lineNumbers.front()};
}

// The number of the source line that the glyph at `index` came from.
std::int64_t lineAt(const Glyphs& g, std::size_t index) {
  if (g.decoded != nullptr) return lineAt(*g.decoded, index);
  // A line end starts the line after it, as among decoded glyphs.
  const std::size_t through = std::min(index + 1, g.chars.size());
  return g.firstLine + std::count(g.chars.begin(), g.chars.begin() + through, '\n');
}

// What Moodle writes in a missing-word question's text where its answers stood.
constexpr std::string_view kBlank = "_____";

bool isSyntax(const Glyphs& g, std::size_t i, char c) {
  return g.chars[i] == c && g.literal[i] == 0;
}

// Sets of bytes below 64, one bit each: a byte is tested with one shift, where
// comparing it with each would take a branch apiece, and texts are trimmed often.
constexpr std::uint64_t kSpaces = 1ULL << ' ' | 1ULL << '\t' | 1ULL << '\n';
constexpr std::uint64_t kSpacesAndCarriageReturn = kSpaces | 1ULL << '\r';

bool isIn(std::uint64_t set, char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 64 && ((set >> byte) & 1) != 0;
}

bool isSpace(char c) {
  return isIn(kSpaces, c);
}

bool isSpace(const Glyphs& g, std::size_t i) {
  return isSpace(g.chars[i]);
}

std::size_t skipSpaces(const Glyphs& g, std::size_t pos, std::size_t end) {
  while (pos < end && isSpace(g, pos)) ++pos;
  return pos;
}

// Where text begins after the answers that end at `close`, else the end: blanks
// and carriage returns are no text, as Moodle trims them off a question.
std::size_t textAfter(const Glyphs& g, std::size_t close) {
  std::size_t pos = close + 1;
  while (pos < g.chars.size() && isIn(kSpacesAndCarriageReturn, g.chars[pos])) ++pos;
  return pos;
}

// The syntax a question's glyphs are searched for.
constexpr ByteSet kOpen = byteSet("{");
constexpr ByteSet kClose = byteSet("}");
constexpr ByteSet kBraces = byteSet("{}");
constexpr ByteSet kBracesOrHash = byteSet("{}#");
constexpr ByteSet kHash = byteSet("#");
constexpr ByteSet kWrong = byteSet("~");
constexpr ByteSet kMarks = byteSet("=~");
constexpr ByteSet kMarksOrHash = byteSet("=~#");

// The first glyph in [pos, end) that is one of `set` and syntax, not literal, else `end`.
std::size_t find(const Glyphs& g, const ByteSet& set, std::size_t pos, std::size_t end) {
  const std::string_view chars(g.chars.data(), end);
  for (pos = findAnyOf(chars, pos, set); pos < end; pos = findAnyOf(chars, pos + 1, set)) {
    if (g.literal[pos] == 0) return pos;
  }
  return end;
}

// The characters of a glyph range as they read, escapes resolved.
std::string_view plain(const Glyphs& g, std::size_t begin, std::size_t end) {
  return g.chars.substr(begin, end - begin);
}

// takeMarker where a text begins with '['.
GiftFormat takeMarkerAtBracket(const Glyphs& g, std::size_t& pos, std::size_t end,
                               GiftFormat otherwise) {
  const std::string_view head = plain(g, pos, std::min(end, pos + 10));
  const std::size_t length = formatMarkerLength(head);
  if (length == 0) return otherwise;
  pos += length;
  if (head.starts_with("[html]")) return GiftFormat::Html;
  if (head.starts_with("[plain]")) return GiftFormat::Plain;
  if (head.starts_with("[markdown]")) return GiftFormat::Markdown;
  return GiftFormat::Moodle;
}

// Takes a format marker at `pos`, if there is one: most texts have none, and are
// told by their first glyph alone.
inline GiftFormat takeMarker(const Glyphs& g, std::size_t& pos, std::size_t end,
                             GiftFormat otherwise) {
  if (pos >= end || g.chars[pos] != '[') return otherwise;
  return takeMarkerAtBracket(g, pos, end, otherwise);
}

// What a text lost on its way to one quiz.txt line: the source lines it ran over,
// the "\n" escapes in it.
struct TextFacts {
  int lines = 1;
  int breaks = 0;
};

// Where a text of glyphs [begin, end) begins and ends once trimmed: a carriage
// return at the end goes with the blanks, as Moodle trims it (the line end of an
// editor that wrote CR CR LF, or one a text cannot keep anyway).
void trimText(const Glyphs& g, std::size_t& begin, std::size_t& end) {
  begin = skipSpaces(g, begin, end);
  while (end > begin && isIn(kSpacesAndCarriageReturn, g.chars[end - 1])) --end;
}

bool isEmptyText(const Glyphs& g, std::size_t begin, std::size_t end) {
  trimText(g, begin, end);
  return begin == end;
}

// The text of glyphs [begin, end) as quiz.txt can hold it, into `text`: on one line,
// ends trimmed. `literals` is false when no glyph is literal, which spares looking
// for the "\n" escapes.
inline TextFacts buildText(const Glyphs& g, std::size_t begin, std::size_t end, std::string& text,
                           bool literals) {
  TextFacts t;
  const std::size_t untrimmedBegin = begin;
  const std::size_t untrimmedEnd = end;
  trimText(g, begin, end);
  // Every "\n" counts, the ones trimmed off the ends too; the line ends within are
  // met one by one below, and once each.
  const auto countBreaks = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) t.breaks += g.chars[i] == '\n' && g.literal[i] != 0;
  };
  if (literals) {
    countBreaks(untrimmedBegin, begin);
    countBreaks(end, untrimmedEnd);
  }
  const std::string_view chars(g.chars.data(), end);
  text.clear();
  for (std::size_t i = begin; i < end; ++i) {
    const std::size_t lineEnd = std::min(chars.find('\n', i), chars.size());
    text.append(chars.substr(i, lineEnd - i));  // up to the next line end
    if ((i = lineEnd) == end) break;
    t.lines += g.literal[i] == 0;
    t.breaks += g.literal[i] != 0;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    while (i + 1 < end && isSpace(g, i + 1)) {
      ++i;
      const bool isLineEnd = g.chars[i] == '\n';
      t.lines += g.literal[i] == 0 && isLineEnd;
      t.breaks += g.literal[i] != 0 && isLineEnd;
    }
    text += ' ';
  }
  return t;
}

// Where a question's pieces stand among its glyphs.
struct GiftLayout {
  std::size_t text = 0;  // where its text begins, past the title and format marker
  GiftFormat format = GiftFormat::Moodle;
  std::size_t open = 0;   // its "{"
  std::size_t close = 0;  // its "}"
  std::size_t hash = 0;   // the first "#" inside them, else `close`
  std::size_t body = 0;   // its first answer
  std::size_t end = 0;    // where its answers end: "}", or the "####" before it
};

// "T", "F", "TRUE" or "FALSE" in any case: a true/false question's answer.
bool isTrueOrFalse(std::string_view word) {
  for (const std::string_view answer : {"T", "F", "TRUE", "FALSE"}) {
    if (word.size() == answer.size() && startsCaseless(word, answer)) return true;
  }
  return false;
}

}  // namespace

// What reading GIFT reuses from one question to the next: the question's glyphs,
// its answers (the empty ones apart) and its record.
struct GiftReading {
  std::vector<SourceLine> lines{};  // the question's lines, decoded once it ends
  GiftGlyphs glyphs{};              // the question's, when they must be decoded
  std::string noneLiteral{};        // zeros, as many as the longest run of source glyphs
  GiftGlyphs missingWord{};         // a missing-word question's text, the blank in it
  std::vector<GiftAnswer> kept{};
  std::vector<EmptyGiftAnswer> dropped{};
  QuizRecord record{};
};

namespace {

struct QuestionReader {
  const RecordSink& sink;
  GiftReading& r;
  const Glyphs g;
  std::int64_t first;  // the question's first line
  bool literals;       // whether any of its glyphs may be literal

  bool skip(std::int64_t line, const std::string& why) {
    sendDiagnostic(sink, line, true, why + skippedAt(first));
    return false;
  }

  void warn(std::int64_t line, std::string message) {
    sendDiagnostic(sink, line, false, std::move(message));
  }

  // Warnings for what a text lost on its way to one quiz.txt line.
  // `part` 0 is the question text, 1 to 4 answers A to D, whose first glyph is `at`.
  void noteText(const TextFacts& t, GiftFormat format, int part, std::size_t at) {
    if (t.lines > 1 || t.breaks > 0) warnTextLost(t, format, part, at);  // seldom
  }

  void warnTextLost(const TextFacts& t, GiftFormat format, int part, std::size_t at) {
    const std::int64_t line = part == 0 ? first : lineAt(g, at);
    const std::string what =
        part == 0 ? std::string("the question text") : std::string("answer ") + letterOf(part - 1);
    if (t.lines > 1 && format != GiftFormat::Html) {
      warn(line, what + " runs over " + std::to_string(t.lines) +
                     " lines; they are joined with single spaces");
    }
    // In HTML a line break is white space, which a browser shows as one space.
    if (t.breaks > 0 && format != GiftFormat::Html) {
      warn(line, what + (t.breaks == 1 ? " holds a line break (\\n)" : " holds line breaks (\\n)") +
                     ", which quiz.txt cannot; each becomes a space");
    }
  }

  // The answer at [begin, end) just after its '=' or '~'.
  // `feedback` is its first '#', which starts its feedback, else `end`: no blank,
  // weight or format marker holds one.
  bool readAnswer(std::size_t begin, std::size_t feedback, std::size_t end,
                  GiftFormat questionFormat, GiftAnswer& a) {
    std::size_t pos = skipSpaces(g, begin, end);
    const std::string_view head = plain(g, pos, end);
    if (const std::size_t length = head.starts_with('%') ? weightLength(head, a.weight) : 0;
        length > 0) {
      a.weighted = true;
      a.weightText = head.substr(1, length - 2);
      if (a.weight < -100 || a.weight > 100) {
        return skip(lineAt(g, a.at), "answer weight " + std::string(head.substr(0, length)) +
                                         " is outside -100% to 100%");
      }
      pos += length;
    }
    pos = skipSpaces(g, pos, end);
    a.format = takeMarker(g, pos, end, questionFormat);
    a.begin = pos;
    a.end = feedback;
    return true;
  }

  // The steps of reading a question, in order. Each returns false once it has
  // reported why the question is skipped.

  // Passes over the title ("::Title::") and takes the format marker after it.
  bool takeHead(GiftLayout& at) {
    const std::size_t n = g.chars.size();
    std::size_t pos = skipSpaces(g, 0, n);
    if (pos + 1 < n && isSyntax(g, pos, ':') && isSyntax(g, pos + 1, ':')) {
      std::size_t close = pos + 2;
      while (close + 1 < n && !(isSyntax(g, close, ':') && isSyntax(g, close + 1, ':'))) ++close;
      if (close + 1 >= n)
        return skip(lineAt(g, pos), "the title opened with \"::\" has no closing \"::\"");
      pos = skipSpaces(g, close + 2, n);
    }
    at.format = takeMarker(g, pos, n, GiftFormat::Moodle);
    at.text = pos;
    return true;
  }

  // Whether the question is a "}" alone: what is left of one whose answers a
  // blank line cut in two.
  bool isLoneBrace() const {
    std::size_t pos = 0;
    while (pos < g.chars.size() && (isSpace(g, pos) || g.chars[pos] == '\r')) ++pos;
    return pos < g.chars.size() && isSyntax(g, pos, '}') && textAfter(g, pos) == g.chars.size();
  }

  // Finds the braces around the answers.
  bool findBraces(GiftLayout& at) {
    const std::size_t n = g.chars.size();
    at.open = find(g, kOpen, at.text, n);
    if (at.open == n) {
      if (isLoneBrace()) {
        sendDiagnostic(sink, first, true,
                       "a stray closing brace \"}\" closes no \"{\" and is skipped (a blank line "
                       "ends a question, even inside its answers)");
        return false;
      }
      return skip(first, "no answers in braces: a description, not a question");
    }
    // The first brace after "{" is the "}" that closes it, or a second "{" too many.
    // The same scan notes the first "#" before it, where "####" is looked for.
    at.close = find(g, kBracesOrHash, at.open + 1, n);
    at.hash = at.close;
    if (at.close < n && g.chars[at.close] == '#') at.close = find(g, kBraces, at.close + 1, n);
    if (at.close < n && g.chars[at.close] == '{') {
      return skip(lineAt(g, at.close),
                  "a second \"{\" inside the answers (write \"\\{\" for a brace)");
    }
    if (at.close == n) {
      return skip(lineAt(g, at.open),
                  "the answers opened with \"{\" have no closing \"}\" (a blank line "
                  "ends a question)");
    }
    return true;
  }

  // Text after the answers makes a missing-word question, unless it holds the
  // next question's answers: then a blank line is what is missing.
  bool checkTextAfter(const GiftLayout& at) {
    const std::size_t n = g.chars.size();
    const std::size_t after = textAfter(g, at.close);
    if (find(g, kOpen, after, n) < n) {
      return skip(lineAt(g, after),
                  "text after the answers makes this a missing-word question, which cannot be "
                  "converted (a new question needs a blank line before it)");
    }
    if (const std::size_t stray = find(g, kClose, after, n); stray < n) {
      return skip(lineAt(g, stray),
                  "a \"}\" after the answers closes no \"{\" (write \"\\}\" for a brace)");
    }
    return true;
  }

  // Finds where the answers end ("####" starts the general feedback) and begin.
  void findAnswers(GiftLayout& at) {
    at.end = at.close;
    for (std::size_t i = at.hash; i + 3 < at.close; i = find(g, kHash, i + 1, at.close)) {
      if (isSyntax(g, i + 1, '#') && isSyntax(g, i + 2, '#') && isSyntax(g, i + 3, '#')) {
        at.end = i;
        break;
      }
    }
    at.body = skipSpaces(g, at.open + 1, at.end);
  }

  // Tells the kinds of question that are not multiple choice by their answers.
  bool checkMultipleChoice(const GiftLayout& at) {
    const std::size_t body = at.body;
    const std::size_t end = at.end;
    if (body == end) return skip(lineAt(g, at.open), "an essay question cannot be converted");
    if (isSyntax(g, body, '#'))
      return skip(lineAt(g, at.open), "a numerical question cannot be converted");
    // A true/false answer begins with a letter: most answers begin with "=" or "~"
    // and need not be looked for their end.
    const char head = g.chars[body];
    const bool trueOrFalse = head == 'T' || head == 't' || head == 'F' || head == 'f';
    if (trueOrFalse && isTrueOrFalse(trimBlanks(plain(g, body, find(g, kHash, body, end))))) {
      return skip(lineAt(g, at.open), "a true/false question cannot be converted");
    }
    if (!isSyntax(g, body, '=') && !isSyntax(g, body, '~')) {
      return skip(lineAt(g, body), "answers must begin with \"=\" (right) or \"~\" (wrong)");
    }
    if (find(g, kWrong, body, end) == end) {
      const bool matching = plain(g, body, end).find("->") != std::string::npos;
      return skip(lineAt(g, at.open), matching
                                          ? "a matching question cannot be converted"
                                          : "a short-answer question (no \"~\" answer) cannot be "
                                            "converted");
    }
    return true;
  }

  // Reads the answers, one from each "=" or "~" to the next. An empty one that
  // would not be right is set apart: Moodle drops it, so "{~a ~b ~c ~=d}" has four.
  bool readAnswers(const GiftLayout& at) {
    for (std::size_t i = at.body; i < at.end;) {
      // One scan finds the answer's feedback, if it has one, and the next answer.
      std::size_t next = find(g, kMarksOrHash, i + 1, at.end);
      const std::size_t feedback = next;
      if (next < at.end && g.chars[next] == '#') next = find(g, kMarks, next + 1, at.end);
      GiftAnswer a{isSyntax(g, i, '='), false, 0, {}, 0, 0, at.format, i};
      if (!readAnswer(i + 1, feedback, next, at.format, a)) return false;
      if (!a.right && !(a.weighted && a.weight > 0) && isEmptyText(g, a.begin, a.end)) {
        const bool tildeEquals = next == i + 1 && next < at.end && isSyntax(g, next, '=');
        r.dropped.push_back({lineAt(g, a.at), tildeEquals});
      } else {
        r.kept.push_back(a);
      }
      i = next;
    }
    return true;
  }

  // Only a question of four answers has a place in quiz.txt.
  bool checkCount(const GiftLayout& at) {
    if (r.kept.size() == 4) return true;
    const std::size_t empty = r.dropped.size();
    std::string count = std::to_string(r.kept.size()) + " answers";
    if (empty > 0) {
      count += empty == 1 ? " once its empty answer is dropped"
                          : " once its " + std::to_string(empty) + " empty answers are dropped";
    }
    const bool tildeEquals = std::any_of(r.dropped.begin(), r.dropped.end(),
                                         [](const EmptyGiftAnswer& e) { return e.tildeEquals; });
    return skip(lineAt(g, at.open),
                "a multiple-choice question with " + count +
                    ": only questions with four answers can be converted" +
                    (tildeEquals ? " (\"~=\" reads as an empty answer and a right one; \"=\" "
                                   "alone marks a right answer)"
                                 : ""));
  }

  // Says which empty answers were dropped.
  void noteDropped() {
    for (const EmptyGiftAnswer& e : r.dropped) {
      warn(e.line, e.tildeEquals ? "the empty answer in \"~=\" is dropped, as Moodle drops it "
                                   "(\"=\" alone marks a right answer)"
                                 : "an empty answer (a \"~\" with no text) is dropped, as Moodle "
                                   "drops it");
    }
  }

  bool read() {
    GiftLayout at;
    r.kept.clear();
    r.dropped.clear();
    QuizRecord& record = r.record;
    record.answers.clear();
    record.line = first;
    if (!takeHead(at) || !findBraces(at) || !checkTextAfter(at)) return false;
    findAnswers(at);
    if (!checkMultipleChoice(at) || !readAnswers(at) || !checkCount(at) ||
        !markRight(at, r.kept, record)) {
      return false;
    }
    noteDropped();
    return keep(at, r.kept, record);
  }

  // The question text: everything outside the answers. Where text follows them,
  // the answers stood in the middle of the sentence, and Moodle puts a blank there.
  TextFacts questionText(const GiftLayout& at, std::string& into) {
    const std::size_t after = textAfter(g, at.close);
    if (after == g.chars.size()) return buildText(g, at.text, at.open, into, literals);
    GiftGlyphs& text = r.missingWord;
    text.chars.assign(g.chars, at.text, at.open - at.text);
    text.literal.assign(g.literal, at.text, at.open - at.text);
    text.chars += kBlank;
    text.literal.append(kBlank.size(), '\1');
    text.chars.append(g.chars, at.close + 1);
    text.literal.append(g.literal, at.close + 1);
    warn(lineAt(g, at.open),
         "text follows the answers, so this is a missing-word question: the blank \"_____\" "
         "stands where the answers were");
    return buildText(viewOf(text), 0, text.chars.size(), into, true);
  }

  // Marks the right answers on `record`, with warnings where the weights do not
  // carry over.
  bool markRight(const GiftLayout& at, const std::vector<GiftAnswer>& answers, QuizRecord& record) {
    const std::size_t open = at.open;
    const bool anyEquals =
        std::any_of(answers.begin(), answers.end(), [](const GiftAnswer& a) { return a.right; });
    std::vector<int> byWeight;
    std::string changed;  // weights that do not carry over
    for (int i = 0; i < 4; ++i) {
      const GiftAnswer& a = answers[static_cast<std::size_t>(i)];
      const bool right = anyEquals ? a.right : a.weighted && a.weight > 0;
      if (right) record.answers.push_back(i);
      if (!anyEquals && right) byWeight.push_back(i);
      const bool multiRightByWeight = !anyEquals && right;
      if (a.weighted && a.weight != (right ? 100 : 0) && !multiRightByWeight) {
        if (!changed.empty()) changed += ", ";
        changed += std::string(1, letterOf(i)) + " (" + std::string(a.weightText) +
                   "%) counts as " + (right ? "fully right" : "wrong");
      }
    }
    if (record.answers.empty()) {
      return skip(lineAt(g, open),
                  "no right answer: none begins with \"=\" or has a positive weight");
    }
    if (byWeight.size() > 1) {
      warn(lineAt(g, open),
           "no answer begins with \"=\": the answers with a positive weight (" +
               letterList(byWeight) +
               ") are taken as right, and any one of them now counts as fully right");
    } else if (byWeight.size() == 1 && answers[byWeight[0]].weight != 100) {
      const GiftAnswer& a = answers[static_cast<std::size_t>(byWeight[0])];
      warn(lineAt(g, open), std::string("no answer begins with \"=\": answer ") +
                                letterOf(byWeight[0]) + " (" + std::string(a.weightText) +
                                "%), the only one with a positive weight, is taken as fully right");
    }
    if (!changed.empty()) warn(lineAt(g, open), "answer weights are not kept: " + changed);
    return true;
  }

  // A text marked [html], its escapes undone, as a browser shows it: into `text`,
  // with warnings for what it lost (`part` as for noteText, on `line`). False, once
  // said, when nothing is left of it.
  bool readHtml(std::string& text, int part, std::int64_t line) {
    const PlainText shown = plainTextOfHtml(text);
    const std::string what =
        part == 0 ? std::string("the question text") : std::string("answer ") + letterOf(part - 1);
    if (shown.text.empty()) {
      return skip(line,
                  what + (shown.pictures > 0 ? " is only a picture, which quiz.txt cannot show"
                                             : " is empty once its HTML is read"));
    }
    if (shown.pictures > 0) {
      warn(line,
           what + " holds " +
               (shown.pictures == 1 ? std::string("a picture, which is")
                                    : std::to_string(shown.pictures) + " pictures, which are") +
               " left out");
    }
    if (shown.unknownNames > 0) {
      warn(line, what + " holds " + quoted(shown.firstUnknown) +
                     (shown.unknownNames == 1
                          ? std::string(", a name HTML does not know; it is kept as written")
                          : " and " + plural(shown.unknownNames - 1, "more name") +
                                " HTML does not know; they are kept as written"));
    }
    text = shown.text;
    return true;
  }

  // Puts the texts on `record`, with warnings for what they lost, and keeps it;
  // false, once said, when a text marked [html] shows nothing.
  bool keep(const GiftLayout& at, const std::vector<GiftAnswer>& answers, QuizRecord& record) {
    const GiftFormat format = at.format;
    noteText(questionText(at, record.text), format, 0, 0);
    if (format == GiftFormat::Html && !readHtml(record.text, 0, first)) return false;
    for (int i = 0; i < 4; ++i) {
      const GiftAnswer& a = answers[static_cast<std::size_t>(i)];
      std::string& option = record.options[static_cast<std::size_t>(i)];
      noteText(buildText(g, a.begin, a.end, option, literals), a.format, i + 1, a.at);
      if (a.format == GiftFormat::Html && !readHtml(option, i + 1, lineAt(g, a.at))) return false;
    }
    sendRecord(sink, record);
    return true;
  }
};

// What a line is to a GIFT reader: a blank line ends a question; comments and the
// category a question goes in are passed over.
enum class GiftLine { Blank, Passed, Text };

GiftLine kindOf(std::string_view line) {
  std::size_t first = 0;
  while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
  if (first == line.size()) return GiftLine::Blank;
  if (line[first] != '/' && line[first] != '$') return GiftLine::Text;  // most lines
  const std::string_view text = trimBlanks(line);
  return text.starts_with("//") || text.starts_with("$CATEGORY:") ? GiftLine::Passed
                                                                  : GiftLine::Text;
}

// Where `line` ends in the source.
const char* endInSource(const SourceLine& line) {
  return line.text.data() + line.text.size();
}

// Decodes the question's lines onto its glyphs, with a line end that is not literal
// between one line and the next: all at once, into room made once for them all
// (a glyph takes one byte or more), rather than line by line. A run of lines one
// LF apart in the source, with no backslash in it, is its bytes as they stand, its
// LFs the line ends: most questions go over in one copy. Returns false when no
// glyph is literal, that is, when no line holds a backslash.
bool decodeLines(const std::vector<SourceLine>& lines, GiftGlyphs& glyphs) {
  bool literals = false;
  std::size_t room = lines.size();
  for (const SourceLine& line : lines) room += line.text.size();
  glyphs.chars.resize(room);
  glyphs.literal.assign(room, '\0');
  char* const chars = glyphs.chars.data();
  std::size_t size = 0;
  const auto startLine = [&](const SourceLine& line) {
    glyphs.lineStarts.push_back(size);
    glyphs.lineNumbers.push_back(line.number);
    if (size > 0) chars[size++] = '\n';
  };
  for (std::size_t first = 0; first < lines.size();) {
    std::size_t last = first;
    while (last + 1 < lines.size() && lines[last + 1].text.data() == endInSource(lines[last]) + 1)
      ++last;
    const char* const from = lines[first].text.data();
    const std::string_view run(from, static_cast<std::size_t>(endInSource(lines[last]) - from));
    if (run.find('\\') != std::string_view::npos) {
      literals = true;
      for (std::size_t i = first; i <= last; ++i) {
        startLine(lines[i]);
        size += decodeGlyphs(lines[i].text, chars + size, glyphs.literal.data() + size);
      }
    } else {
      startLine(lines[first]);
      for (std::size_t i = first + 1; i <= last; ++i) {
        glyphs.lineStarts.push_back(size + static_cast<std::size_t>(lines[i].text.data() - from) -
                                    1);
        glyphs.lineNumbers.push_back(lines[i].number);
      }
      std::memcpy(chars + size, run.data(), run.size());
      size += run.size();
    }
    first = last + 1;
  }
  glyphs.chars.resize(size);
  glyphs.literal.resize(size);
  return literals;
}

// The glyphs of the question whose lines `reading.lines` hold: the source's own bytes
// when they are one run with no backslash in it, which most questions are, else
// decoded onto `reading.glyphs`. `literals` is false when no glyph is literal.
Glyphs glyphsOf(GiftReading& reading, bool& literals) {
  const std::vector<SourceLine>& lines = reading.lines;
  std::size_t last = 0;
  while (last + 1 < lines.size() && lines[last + 1].text.data() == endInSource(lines[last]) + 1)
    ++last;
  const char* const from = lines.front().text.data();
  const std::string_view run(from, static_cast<std::size_t>(endInSource(lines.back()) - from));
  if (last + 1 == lines.size() && run.find('\\') == std::string_view::npos) {
    if (reading.noneLiteral.size() < run.size()) reading.noneLiteral.resize(run.size(), '\0');
    literals = false;
    return {run, std::string_view(reading.noneLiteral).substr(0, run.size()), nullptr,
            lines.front().number};
  }
  literals = decodeLines(lines, reading.glyphs);
  return viewOf(reading.glyphs);
}

// Reads the question whose lines `reading.lines` hold, and empties them for the next.
void readQuestion(GiftReading& reading, const RecordSink& sink) {
  if (reading.lines.empty()) return;
  bool literals = false;
  const Glyphs glyphs = glyphsOf(reading, literals);
  const std::int64_t first = reading.lines.front().number;
  QuestionReader{sink, reading, glyphs, first, literals}.read();
  reading.lines.clear();
  GiftGlyphs& decoded = reading.glyphs;
  decoded.chars.clear();
  decoded.literal.clear();
  decoded.lineStarts.clear();
  decoded.lineNumbers.clear();
}

}  // namespace

void GiftReadingFree::operator()(GiftReading* reading) const {
  delete reading;
}

std::unique_ptr<GiftReading, GiftReadingFree> newGiftReading() {
  return std::unique_ptr<GiftReading, GiftReadingFree>(new GiftReading);
}

void readGiftInto(std::string_view bytes, const RecordSink& sink, GiftReading* reuse) {
  std::unique_ptr<GiftReading, GiftReadingFree> own;
  if (reuse == nullptr) reuse = (own = newGiftReading()).get();
  GiftReading& reading = *reuse;
  const auto onLine = [&](const SourceLine& line) {
    switch (kindOf(line.text)) {
      case GiftLine::Blank:
        readQuestion(reading, sink);
        break;
      case GiftLine::Passed:
        break;
      case GiftLine::Text:
        reading.lines.push_back(line);
        break;
    }
  };
  forEachSourceLine(bytes, sink, onLine);
  readQuestion(reading, sink);
}
