#include "checker/fix.h"

#include <algorithm>

#include "checker/check.h"
#include "checker/mends.h"
#include "question_bank/quiz_parser.h"
#include "text/text.h"

namespace {

// Each round settles what the one before brought to light, so a few rounds mend any
// real file; the bound only keeps a file no round can settle from taking forever.
constexpr int kMaxRounds = 100;

// How much of an answer line a message quotes: enough to recognise it.
constexpr std::size_t kShownBytes = 40;

struct Round {
  std::vector<Mend> mends;             // in line order
  std::vector<std::string> questions;  // each question that loads (collectQuestion), sorted
};

void collectMend(void* context, const Mend& mend) {
  static_cast<std::vector<Mend>*>(context)->push_back(mend);
}

// Appends `part` so that no two lists of parts make the same key: its length first.
void appendPart(std::string& key, std::string_view part) {
  key += std::to_string(part.size());
  key += ':';
  key += part;
}

// A question as every mend leaves it: its text and its options but for a letter of
// their own. Its answer line is not part of it: a record that loads may have that
// mended too ("Correct: A, C." loads as A alone).
void collectQuestion(void* context, const Question& question, std::int64_t) {
  std::string key;
  appendPart(key, question.text);
  for (const std::pmr::string& option : question.options) {
    appendPart(key, std::string_view(option).substr(optionLetterOf(option).length));
  }
  static_cast<std::vector<std::string>*>(context)->push_back(std::move(key));
}

// The questions the game loads from `text`, each as collectQuestion keys it.
std::vector<std::string> loadedQuestions(std::string_view text) {
  std::vector<std::string> questions;
  QuizParser parser =
      newQuizParser(std::pmr::get_default_resource(),
                    {.context = &questions, .question = collectQuestion, .keepQuestions = false});
  feedQuizBytes(parser, text);
  finishQuiz(parser);
  std::sort(questions.begin(), questions.end());
  return questions;
}

Round findMends(std::string_view text) {
  Round round;
  checkQuizText(text, {}, {&round.mends, collectMend});
  std::stable_sort(round.mends.begin(), round.mends.end(),
                   [](const Mend& a, const Mend& b) { return a.line < b.line; });
  round.questions = loadedQuestions(text);
  return round;
}

// Whether every question of `before` is among those of `after`, each as often.
bool keepsEveryQuestion(const Round& before, const Round& after) {
  return std::includes(after.questions.begin(), after.questions.end(), before.questions.begin(),
                       before.questions.end());
}

std::string shownLine(std::string_view line) {
  if (line.size() <= kShownBytes) return quoted(line);
  return quoted(std::string(line.substr(0, kShownBytes)) + "...");
}

std::string lettersTakenOff(std::string_view optionA) {
  const OptionLetter a = optionLetterOf(optionA);
  return "the options' own letters " + quoted(letterMark(a.letter, a.style)) + " to " +
         quoted(letterMark(static_cast<char>(a.letter + 3), a.style)) +
         " taken off; the game shows its own";
}

// One round's mends put into a text, line by line.
struct Applying {
  std::string_view text;
  const std::vector<Mend>& mends;
  std::string made{};
  std::vector<AppliedMend> applied{};
  std::vector<std::int64_t> insertedBefore{};  // lines of `text` a blank line went before
  std::size_t copied = 0;                      // bytes of `text` already in `made`
  std::size_t next = 0;                        // the next mend
  std::size_t lastLineEnd = 0;                 // where the line before ended (its text)
  std::int64_t number = 0;
  std::int64_t lettersUntil = 0;  // the last option line whose letter comes off
};

// Copies `text` up to `offset`, then leaves out what lies before `resume`.
void copyUpTo(Applying& a, std::size_t offset, std::size_t resume) {
  a.made.append(a.text.substr(a.copied, offset - a.copied));
  a.copied = resume;
}

void applyMend(Applying& a, const Mend& mend, std::string_view line, std::size_t start) {
  const std::int64_t at = a.number + static_cast<std::int64_t>(a.insertedBefore.size());
  switch (mend.kind) {
    case MendKind::BlankLine:
      if (a.copied > start) return;  // never a blank line inside a line already mended
      // The line end of the line before, so CR LF files stay CR LF throughout.
      copyUpTo(a, start, start);
      a.made.append(a.text.substr(a.lastLineEnd, start - a.lastLineEnd));
      a.applied.push_back({at,
                           "a blank line put in, so that the question after it is no "
                           "longer read as the separator of the record above"});
      a.insertedBefore.push_back(a.number);
      return;
    case MendKind::AnswerLine:
      if (a.copied > start) return;  // this line is mended already
      copyUpTo(a, start, start + line.size());
      a.made += mend.text;
      a.applied.push_back(
          {at, "answer line " + shownLine(line) + " written as " + quoted(mend.text)});
      return;
    case MendKind::OptionLetters:
      if (optionLetterOf(line).letter == 0) return;
      a.lettersUntil = a.number + 3;
      a.applied.push_back({at, lettersTakenOff(line)});
      return;
  }
}

void applyToLine(Applying& a, std::string_view line) {
  ++a.number;
  const auto start = static_cast<std::size_t>(line.data() - a.text.data());
  for (; a.next < a.mends.size() && a.mends[a.next].line <= a.number; ++a.next) {
    if (a.mends[a.next].line == a.number) applyMend(a, a.mends[a.next], line, start);
  }
  if (a.number <= a.lettersUntil && a.copied <= start) {
    copyUpTo(a, start, start + optionLetterOf(line).length);
  }
  a.lastLineEnd = start + line.size();
}

// `text` with one round's mends put in; the lines of the mends applied are those
// of the new text.
Applying applyRound(std::string_view text, const std::vector<Mend>& mends) {
  Applying a{text, mends};
  a.made.reserve(text.size() + mends.size() * 2);
  // The game reads no line after a 0x1A byte, so no mend is for one.
  forEachLine(text.substr(0, std::min(text.find(kEndOfText), text.size())),
              [&a](std::string_view line) { applyToLine(a, line); });
  copyUpTo(a, text.size(), text.size());
  return a;
}

// Lines counted before this round's blank lines went in, counted after.
void shiftLines(std::vector<AppliedMend>& mends, const std::vector<std::int64_t>& insertedBefore) {
  for (AppliedMend& m : mends) {
    const auto before = std::upper_bound(insertedBefore.begin(), insertedBefore.end(), m.line);
    m.line += before - insertedBefore.begin();
  }
}

}  // namespace

MendedText mendQuizText(std::string_view bytes) {
  MendedText result{std::string(bytes), {}};
  Round round = findMends(result.text);
  for (int i = 0; i < kMaxRounds && !round.mends.empty(); ++i) {
    Applying applied = applyRound(result.text, round.mends);
    if (applied.made == result.text) break;
    Round after = findMends(applied.made);
    // A mend never costs a question that loaded, nor puts another in its place (a
    // record read one line later may swallow the first line of the next); should a
    // round ever, it is not kept.
    if (!keepsEveryQuestion(round, after)) break;
    shiftLines(result.mends, applied.insertedBefore);
    result.mends.insert(result.mends.end(), applied.applied.begin(), applied.applied.end());
    result.text = std::move(applied.made);
    round = std::move(after);
  }
  std::stable_sort(result.mends.begin(), result.mends.end(),
                   [](const AppliedMend& a, const AppliedMend& b) { return a.line < b.line; });
  return result;
}
