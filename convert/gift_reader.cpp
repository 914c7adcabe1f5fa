// Reading GIFT: the text is cut into questions at blank lines, each question is
// decoded into glyphs (escapes resolved), then taken apart: title, format marker,
// text, and the answers between the braces.
#include <algorithm>
#include <cctype>
#include <string>

#include "convert/gift.h"
#include "convert/gift_syntax.h"
#include "convert/source_text.h"
#include "text/text.h"

namespace {

using Glyphs = std::vector<Glyph>;

// What Moodle writes in a missing-word question's text where its answers stood.
constexpr std::string_view kBlank = "_____";

bool isSyntax(const Glyph& g, char c) {
  return !g.literal && g.c == c;
}

bool isSpace(const Glyph& g) {
  return g.c == ' ' || g.c == '\t' || g.c == '\n';
}

std::size_t skipSpaces(const Glyphs& g, std::size_t pos, std::size_t end) {
  while (pos < end && isSpace(g[pos])) ++pos;
  return pos;
}

// Where text begins after the answers that end at `close`, else the end: blanks
// and carriage returns are no text, as Moodle trims them off a question.
std::size_t textAfter(const Glyphs& g, std::size_t close) {
  std::size_t pos = close + 1;
  while (pos < g.size() && (isSpace(g[pos]) || g[pos].c == '\r')) ++pos;
  return pos;
}

std::size_t find(const Glyphs& g, char c, std::size_t pos, std::size_t end) {
  while (pos < end && !isSyntax(g[pos], c)) ++pos;
  return pos;
}

// The characters of a glyph range as they read, escapes resolved.
std::string plain(const Glyphs& g, std::size_t begin, std::size_t end) {
  std::string text;
  for (std::size_t i = begin; i < end; ++i) text += g[i].c;
  return text;
}

enum class Format { Moodle, Html, Plain, Markdown };

// Takes a format marker at `pos`, if there is one.
Format takeMarker(const Glyphs& g, std::size_t& pos, std::size_t end, Format otherwise) {
  const std::string head = plain(g, pos, std::min(end, pos + 10));
  const std::size_t length = formatMarkerLength(head);
  if (length == 0) return otherwise;
  pos += length;
  if (head.starts_with("[html]")) return Format::Html;
  if (head.starts_with("[plain]")) return Format::Plain;
  if (head.starts_with("[markdown]")) return Format::Markdown;
  return Format::Moodle;
}

// A text as quiz.txt can hold it: on one line, ends trimmed.
struct Text {
  std::string text;
  int lines = 1;   // source lines it ran over
  int breaks = 0;  // "\n" escapes in it
};

Text buildText(const Glyphs& g, std::size_t begin, std::size_t end) {
  Text t;
  for (std::size_t i = begin; i < end; ++i) t.breaks += g[i].literal && g[i].c == '\n';
  begin = skipSpaces(g, begin, end);
  // A carriage return at the end goes with the blanks, as Moodle trims it: the
  // line end of an editor that wrote CR CR LF, or one a text cannot keep anyway.
  while (end > begin && (isSpace(g[end - 1]) || g[end - 1].c == '\r')) --end;
  for (std::size_t i = begin; i < end; ++i) {
    if (g[i].c != '\n') {
      t.text += g[i].c;
      continue;
    }
    t.lines += !g[i].literal;
    while (!t.text.empty() && (t.text.back() == ' ' || t.text.back() == '\t')) t.text.pop_back();
    while (i + 1 < end && isSpace(g[i + 1])) {
      ++i;
      t.lines += !g[i].literal && g[i].c == '\n';
    }
    t.text += ' ';
  }
  return t;
}

struct Answer {
  bool right;  // began with '='
  bool weighted = false;
  double weight = 0;
  std::string weightText;
  Text text;
  Format format;
  std::int64_t line;
};

// An answer with no text that would not be right: Moodle drops it when it saves
// the question, and so does this reader.
struct EmptyGiftAnswer {
  std::int64_t line;
  bool tildeEquals;  // the "~" of a "~=", written for "=" alone
};

// A question's answers, the empty ones apart.
struct GiftAnswers {
  std::vector<Answer> kept;
  std::vector<EmptyGiftAnswer> dropped;
};

// Where a question's pieces stand among its glyphs.
struct GiftLayout {
  std::size_t text = 0;  // where its text begins, past the title and format marker
  Format format = Format::Moodle;
  std::size_t open = 0;   // its "{"
  std::size_t close = 0;  // its "}"
  std::size_t body = 0;   // its first answer
  std::size_t end = 0;    // where its answers end: "}", or the "####" before it
};

struct QuestionReader {
  Conversion& out;
  const Glyphs& g;
  std::int64_t first;  // the question's first line

  bool skip(std::int64_t line, const std::string& why) {
    out.diagnostics.push_back({line, true, why + skippedAt(first)});
    return false;
  }

  void warn(std::int64_t line, std::string message) {
    out.diagnostics.push_back({line, false, std::move(message)});
  }

  // Warnings for what a text lost on its way to one quiz.txt line.
  void noteText(const Text& t, Format format, const std::string& what, std::int64_t line) {
    if (t.lines > 1 && format != Format::Html) {
      warn(line, what + " runs over " + std::to_string(t.lines) +
                     " lines; they are joined with single spaces");
    }
    if (t.breaks > 0) {
      warn(line, what + (t.breaks == 1 ? " holds a line break (\\n)" : " holds line breaks (\\n)") +
                     ", which quiz.txt cannot; each becomes a space");
    }
  }

  // The answer at [begin, end) just after its '=' or '~'.
  bool readAnswer(std::size_t begin, std::size_t end, Format questionFormat, Answer& a) {
    std::size_t pos = skipSpaces(g, begin, end);
    const std::string head = plain(g, pos, end);
    if (const std::size_t length = weightLength(head, a.weight); length > 0) {
      a.weighted = true;
      a.weightText = head.substr(1, length - 2);
      if (a.weight < -100 || a.weight > 100) {
        return skip(a.line,
                    "answer weight " + head.substr(0, length) + " is outside -100% to 100%");
      }
      pos += length;
    }
    pos = skipSpaces(g, pos, end);
    a.format = takeMarker(g, pos, end, questionFormat);
    a.text = buildText(g, pos, find(g, '#', pos, end));  // '#' starts its feedback
    return true;
  }

  // The steps of reading a question, in order. Each returns false once it has
  // reported why the question is skipped.

  // Passes over the title ("::Title::") and takes the format marker after it.
  bool takeHead(GiftLayout& at) {
    const std::size_t n = g.size();
    std::size_t pos = skipSpaces(g, 0, n);
    if (pos + 1 < n && isSyntax(g[pos], ':') && isSyntax(g[pos + 1], ':')) {
      std::size_t close = pos + 2;
      while (close + 1 < n && !(isSyntax(g[close], ':') && isSyntax(g[close + 1], ':'))) ++close;
      if (close + 1 >= n)
        return skip(g[pos].line, "the title opened with \"::\" has no closing \"::\"");
      pos = skipSpaces(g, close + 2, n);
    }
    at.format = takeMarker(g, pos, n, Format::Moodle);
    at.text = pos;
    return true;
  }

  // Whether the question is a "}" alone: what is left of one whose answers a
  // blank line cut in two.
  bool isLoneBrace() const {
    std::size_t pos = 0;
    while (pos < g.size() && (isSpace(g[pos]) || g[pos].c == '\r')) ++pos;
    return pos < g.size() && isSyntax(g[pos], '}') && textAfter(g, pos) == g.size();
  }

  // Finds the braces around the answers.
  bool findBraces(GiftLayout& at) {
    const std::size_t n = g.size();
    at.open = find(g, '{', at.text, n);
    if (at.open == n) {
      if (isLoneBrace()) {
        out.diagnostics.push_back({first, true,
                                   "a stray closing brace \"}\" closes no \"{\" and is skipped (a "
                                   "blank line ends a question, even inside its answers)"});
        return false;
      }
      return skip(first, "no answers in braces: a description, not a question");
    }
    at.close = find(g, '}', at.open + 1, n);
    if (const std::size_t again = find(g, '{', at.open + 1, at.close); again < at.close) {
      return skip(g[again].line, "a second \"{\" inside the answers (write \"\\{\" for a brace)");
    }
    if (at.close == n) {
      return skip(g[at.open].line,
                  "the answers opened with \"{\" have no closing \"}\" (a blank line "
                  "ends a question)");
    }
    return true;
  }

  // Text after the answers makes a missing-word question, unless it holds the
  // next question's answers: then a blank line is what is missing.
  bool checkTextAfter(const GiftLayout& at) {
    const std::size_t n = g.size();
    const std::size_t after = textAfter(g, at.close);
    if (find(g, '{', after, n) < n) {
      return skip(g[after].line,
                  "text after the answers makes this a missing-word question, which cannot be "
                  "converted (a new question needs a blank line before it)");
    }
    if (const std::size_t stray = find(g, '}', after, n); stray < n) {
      return skip(g[stray].line,
                  "a \"}\" after the answers closes no \"{\" (write \"\\}\" for a brace)");
    }
    return true;
  }

  // Finds where the answers end ("####" starts the general feedback) and begin.
  void findAnswers(GiftLayout& at) {
    at.end = at.close;
    for (std::size_t i = at.open + 1; i + 3 < at.close; ++i) {
      if (isSyntax(g[i], '#') && isSyntax(g[i + 1], '#') && isSyntax(g[i + 2], '#') &&
          isSyntax(g[i + 3], '#')) {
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
    if (body == end) return skip(g[at.open].line, "an essay question cannot be converted");
    if (isSyntax(g[body], '#'))
      return skip(g[at.open].line, "a numerical question cannot be converted");
    std::string word = std::string(trimBlanks(plain(g, body, find(g, '#', body, end))));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (word == "T" || word == "F" || word == "TRUE" || word == "FALSE") {
      return skip(g[at.open].line, "a true/false question cannot be converted");
    }
    if (!isSyntax(g[body], '=') && !isSyntax(g[body], '~')) {
      return skip(g[body].line, "answers must begin with \"=\" (right) or \"~\" (wrong)");
    }
    if (find(g, '~', body, end) == end) {
      const bool matching = plain(g, body, end).find("->") != std::string::npos;
      return skip(g[at.open].line, matching ? "a matching question cannot be converted"
                                            : "a short-answer question (no \"~\" answer) cannot be "
                                              "converted");
    }
    return true;
  }

  // Reads the answers, one from each "=" or "~" to the next. An empty one that
  // would not be right is set apart: Moodle drops it, so "{~a ~b ~c ~=d}" has four.
  bool readAnswers(const GiftLayout& at, GiftAnswers& answers) {
    for (std::size_t i = at.body; i < at.end;) {
      std::size_t next = i + 1;
      while (next < at.end && !isSyntax(g[next], '=') && !isSyntax(g[next], '~')) ++next;
      Answer a{isSyntax(g[i], '='), false, 0, {}, {}, at.format, g[i].line};
      if (!readAnswer(i + 1, next, at.format, a)) return false;
      if (!a.right && !(a.weighted && a.weight > 0) && a.text.text.empty()) {
        const bool tildeEquals = next == i + 1 && next < at.end && isSyntax(g[next], '=');
        answers.dropped.push_back({a.line, tildeEquals});
      } else {
        answers.kept.push_back(std::move(a));
      }
      i = next;
    }
    return true;
  }

  // Only a question of four answers has a place in quiz.txt.
  bool checkCount(const GiftLayout& at, const GiftAnswers& answers) {
    if (answers.kept.size() == 4) return true;
    const std::size_t empty = answers.dropped.size();
    std::string count = std::to_string(answers.kept.size()) + " answers";
    if (empty > 0) {
      count += empty == 1 ? " once its empty answer is dropped"
                          : " once its " + std::to_string(empty) + " empty answers are dropped";
    }
    const bool tildeEquals = std::any_of(answers.dropped.begin(), answers.dropped.end(),
                                         [](const EmptyGiftAnswer& e) { return e.tildeEquals; });
    return skip(g[at.open].line,
                "a multiple-choice question with " + count +
                    ": only questions with four answers can be converted" +
                    (tildeEquals ? " (\"~=\" reads as an empty answer and a right one; \"=\" "
                                   "alone marks a right answer)"
                                 : ""));
  }

  // Says which empty answers were dropped.
  void noteDropped(const GiftAnswers& answers) {
    for (const EmptyGiftAnswer& e : answers.dropped) {
      warn(e.line, e.tildeEquals ? "the empty answer in \"~=\" is dropped, as Moodle drops it "
                                   "(\"=\" alone marks a right answer)"
                                 : "an empty answer (a \"~\" with no text) is dropped, as Moodle "
                                   "drops it");
    }
  }

  bool read() {
    GiftLayout at;
    GiftAnswers answers;
    if (!takeHead(at) || !findBraces(at) || !checkTextAfter(at)) return false;
    findAnswers(at);
    QuizRecord record{{}, {}, {}, first};
    if (!checkMultipleChoice(at) || !readAnswers(at, answers) || !checkCount(at, answers) ||
        !markRight(at, answers.kept, record)) {
      return false;
    }
    noteDropped(answers);
    keep(at, answers.kept, std::move(record));
    return true;
  }

  // The question text: everything outside the answers. Where text follows them,
  // the answers stood in the middle of the sentence, and Moodle puts a blank there.
  Text questionText(const GiftLayout& at) {
    const std::size_t after = textAfter(g, at.close);
    if (after == g.size()) return buildText(g, at.text, at.open);
    Glyphs text(g.begin() + static_cast<std::ptrdiff_t>(at.text),
                g.begin() + static_cast<std::ptrdiff_t>(at.open));
    for (const char c : kBlank) text.push_back({c, true, g[at.open].line});
    text.insert(text.end(), g.begin() + static_cast<std::ptrdiff_t>(at.close + 1), g.end());
    warn(g[at.open].line,
         "text follows the answers, so this is a missing-word question: the blank \"_____\" "
         "stands where the answers were");
    return buildText(text, 0, text.size());
  }

  // Marks the right answers on `record`, with warnings where the weights do not
  // carry over.
  bool markRight(const GiftLayout& at, const std::vector<Answer>& answers, QuizRecord& record) {
    const std::size_t open = at.open;
    const bool anyEquals =
        std::any_of(answers.begin(), answers.end(), [](const Answer& a) { return a.right; });
    std::vector<int> byWeight;
    std::string changed;  // weights that do not carry over
    for (int i = 0; i < 4; ++i) {
      const Answer& a = answers[static_cast<std::size_t>(i)];
      const bool right = anyEquals ? a.right : a.weighted && a.weight > 0;
      if (right) record.answers.push_back(i);
      if (!anyEquals && right) byWeight.push_back(i);
      const bool multiRightByWeight = !anyEquals && right;
      if (a.weighted && a.weight != (right ? 100 : 0) && !multiRightByWeight) {
        if (!changed.empty()) changed += ", ";
        changed += std::string(1, letterOf(i)) + " (" + a.weightText + "%) counts as " +
                   (right ? "fully right" : "wrong");
      }
    }
    if (record.answers.empty()) {
      return skip(g[open].line, "no right answer: none begins with \"=\" or has a positive weight");
    }
    if (byWeight.size() > 1) {
      warn(g[open].line, "no answer begins with \"=\": the answers with a positive weight (" +
                             letterList(byWeight) +
                             ") are taken as right, and any one of them now counts as fully right");
    } else if (byWeight.size() == 1 && answers[byWeight[0]].weight != 100) {
      const Answer& a = answers[static_cast<std::size_t>(byWeight[0])];
      warn(g[open].line, std::string("no answer begins with \"=\": answer ") +
                             letterOf(byWeight[0]) + " (" + a.weightText +
                             "%), the only one with a positive weight, is taken as fully right");
    }
    if (!changed.empty()) warn(g[open].line, "answer weights are not kept: " + changed);
    return true;
  }

  // Puts the texts on `record`, with warnings for what they lost, and keeps it.
  void keep(const GiftLayout& at, const std::vector<Answer>& answers, QuizRecord record) {
    const Format format = at.format;
    const Text text = questionText(at);
    noteText(text, format, "the question text", first);
    record.text = text.text;
    bool html = format == Format::Html && record.text.find_first_of("<&") != std::string::npos;
    for (int i = 0; i < 4; ++i) {
      const Answer& a = answers[static_cast<std::size_t>(i)];
      noteText(a.text, a.format, std::string("answer ") + letterOf(i), a.line);
      record.options[i] = a.text.text;
      html = html ||
             (a.format == Format::Html && a.text.text.find_first_of("<&") != std::string::npos);
    }
    if (html) warn(first, "the question is in HTML; its tags and entities are kept as they are");
    out.records.push_back(std::move(record));
  }
};

// Lines GIFT readers pass over: comments, and the category a question goes in.
bool isCommentOrCategory(std::string_view line) {
  const std::string_view text = trimBlanks(line);
  return text.starts_with("//") || text.starts_with("$CATEGORY:");
}

void readQuestion(const std::vector<SourceLine>& lines, Conversion& out) {
  Glyphs glyphs;
  for (const SourceLine& line : lines) {
    if (!glyphs.empty()) glyphs.push_back({'\n', false, line.number});
    appendGlyphs(line.text, line.number, glyphs);
  }
  QuestionReader{out, glyphs, lines.front().number}.read();
}

}  // namespace

Conversion readGift(std::string_view bytes) {
  SourceText source = splitSource(bytes);
  Conversion out;
  out.diagnostics = std::move(source.diagnostics);
  std::vector<SourceLine> question;
  for (const SourceLine& line : source.lines) {
    if (isBlank(line.text)) {
      if (!question.empty()) readQuestion(question, out);
      question.clear();
    } else if (!isCommentOrCategory(line.text)) {
      question.push_back(line);
    }
  }
  if (!question.empty()) readQuestion(question, out);
  return out;
}
