#include "checker/findings.h"

#include <optional>

#include "text/text.h"

namespace {

// A detail only has to show an author which field is meant; a field of megabytes
// must not cost megabytes to report.
constexpr std::size_t kDetailBytes = 64;

void found(NoteTaker& t, FindingKind kind, std::int64_t line, std::int64_t recordLine,
           std::string_view detail = {}, std::int64_t count = 0) {
  if (t.out.finding == nullptr) return;
  Finding finding{kind, line, recordLine};
  finding.detail.assign(detail.substr(0, kDetailBytes));
  finding.count = count;
  t.out.finding(t.out.context, finding);
}

// "Correct:" in any case: a line its author meant as an answer line, whether or not
// the game takes it as one. Nearly every line is told apart by its first byte,
// without a call.
bool looksLikeAnswerLine(std::string_view line) {
  return !line.empty() && (line[0] | 0x20) == 'c' && startsCaseless(line, "CORRECT:");
}

// isBlank, with no call for a line that begins with text, as nearly all do.
bool blank(std::string_view line) {
  return (line.empty() || line[0] == ' ' || line[0] == '\t') && isBlank(line);
}

FindingKind findingKind(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::CannotOpen:
      return FindingKind::CannotOpen;
    case ProblemKind::OptionsUnreadable:
      return FindingKind::OptionsUnreadable;
    case ProblemKind::AnswerLineUnreadable:
      return FindingKind::AnswerLineUnreadable;
    case ProblemKind::AnswerPrefix:
      return FindingKind::AnswerPrefix;
    case ProblemKind::InvalidAnswerField:
      return FindingKind::InvalidAnswerField;
    case ProblemKind::NoValidAnswers:
      return FindingKind::NoValidAnswers;
    case ProblemKind::OutOfMemory:
      break;
  }
  return FindingKind::OutOfMemory;
}

// A blank line where a record would begin is passed over. Count the ones beyond a
// dropped record's own separator.
void skipBlankLine(NoteTaker& t, std::int64_t line) {
  t.fifthOptionLine = 0;
  t.misaligned = false;  // records part at blank lines: the next one starts in step
  if (t.pastedFrom == 0 && t.chainNext == 0) t.mendsOff = false;
  if (t.separatorOwed) {
    t.separatorOwed = false;
    return;
  }
  if (t.blankRun++ == 0) t.blankRunStart = line;
}

// How the record beginning at this line follows the one before.
void noteRecordStart(NoteTaker& t, const QuizLine& l) {
  const bool answerLike = looksLikeAnswerLine(l.text);
  if (t.fifthOptionLine != 0 && answerLike) {
    found(t, FindingKind::FifthOption, t.fifthOptionLine, t.recordLine);
  }
  if (t.blankRun > 0) {
    found(t, FindingKind::ExtraBlankLines, t.blankRunStart, l.number, {}, t.blankRun);
  }
  if (t.misaligned) found(t, FindingKind::OutOfStep, l.number, l.number);
  if (answerLike) {
    found(t, FindingKind::AnswerLineAsQuestion, l.number, l.number,
          l.text.substr(0, kAnswerPrefix.size()));
  }
  // Where the lines read differ from those of the mended file, or the record's lines
  // are not what they seem, nothing in it is mended.
  t.recordInStep = !t.misaligned;
  t.recordMendable = !t.misaligned && !t.mendsOff && !answerLike;
  t.blankRun = 0;
  t.separatorOwed = false;
  t.misaligned = false;
  t.fifthOptionLine = 0;
  t.recordLine = l.number;
  if (t.out.question != nullptr) t.out.question(t.out.context, l.text, l.number);
}

void noteOption(NoteTaker& t, const QuizLine& l) {
  const auto option = static_cast<std::int64_t>(l.option);
  if (blank(l.text)) found(t, FindingKind::BlankOption, l.number, l.recordLine, {}, option);
  if (looksLikeAnswerLine(l.text)) {
    found(t, FindingKind::AnswerLineAsOption, l.number, l.recordLine,
          l.text.substr(0, kAnswerPrefix.size()), option);
    t.recordMendable = false;
  }
  // Most options begin with neither a letter A to D nor a bracket: no call for them.
  const unsigned first = l.text.empty() ? 0u : static_cast<unsigned char>(l.text[0]);
  const bool mayBeLettered = first == '(' || ((first | 0x20u) - 'a') < 4u;
  t.letters[l.option] = mayBeLettered ? optionLetterOf(l.text) : OptionLetter{};
}

// The fields the game never reads (those after an invalid one) and letters given
// twice; the invalid field itself is the parser's to report. True when the game
// has nothing to say about the line.
bool noteAnswerFields(NoteTaker& t, const QuizLine& l) {
  if (!l.text.starts_with(kAnswerPrefix)) return false;
  const std::string_view list = l.text.substr(kAnswerPrefix.size());
  // A single field is neither given twice nor after an invalid one. (A list is a
  // few bytes: a plain loop finds a comma sooner than a call would.)
  std::size_t comma = 0;
  while (comma < list.size() && list[comma] != ',') ++comma;
  if (comma == list.size()) return answerIndex(trimBlanks(list)) >= 0;
  bool skipping = false;  // an invalid field was met: the fields after it are ignored
  unsigned seen = 0;      // letters met so far, and those already noted as repeated
  unsigned repeated = 0;
  std::string_view field;
  for (std::size_t pos = 0; nextAnswerField(list, pos, field);) {
    const int index = answerIndex(field);
    if (skipping) {
      found(t, FindingKind::IgnoredField, l.number, l.recordLine, field);
    } else if (index < 0) {
      skipping = true;
    } else {
      const unsigned bit = 1u << index;
      if ((seen & bit) != 0 && (repeated & bit) == 0) {
        found(t, FindingKind::RepeatedLetter, l.number, l.recordLine,
              std::string_view("ABCD").substr(static_cast<std::size_t>(index), 1));
        repeated |= bit;
      }
      seen |= bit;
    }
  }
  return seen != 0 && !skipping && repeated == 0;
}

// Whether `text` could be one of the options of a whole record: a blank line or an
// answer line would make it something else.
bool couldBeOption(std::string_view text) {
  return !blank(text) && !looksLikeAnswerLine(text) && !plainAnswerLine(text);
}

// The record's answer position is read: what it calls for, once the line after it
// shows that the line is the record's own answer line.
void noteAnswerPosition(NoteTaker& t, const QuizLine& l) {
  t.answerSlotBlank = blank(l.text);
  t.answerSlotAnswerLike = l.text.starts_with(kAnswerPrefix) || looksLikeAnswerLine(l.text);
  const bool clean = noteAnswerFields(t, l);
  // A record read out of step is reported as part of its run, options and all.
  if (t.recordInStep && t.letters[0].letter != 0 && lettersInOrder(t.letters)) {
    found(t, FindingKind::LetteredOptions, l.recordLine + 1, l.recordLine,
          letterMark(t.letters[0].letter, t.letters[0].style), t.recordMendable ? 1 : 0);
  }
  if (clean || !t.recordMendable) return;
  if (std::optional<std::string> answer = plainAnswerLine(l.text)) {
    t.answerMend = std::move(*answer);
    t.answerMendLine = l.number;
  }
}

// The line after an answer line to mend: another answer line there would make the
// first a fifth option, and then there is no one reading.
void settleAnswerMend(NoteTaker& t, const std::string_view* next) {
  if (t.answerMendLine == 0) return;
  if (next == nullptr || (!looksLikeAnswerLine(*next) && !plainAnswerLine(*next))) {
    found(t, FindingKind::MendableAnswerLine, t.answerMendLine, t.recordLine, t.answerMend);
  }
  t.answerMendLine = 0;
}

// A separator with text, or a line that is one once the blank lines wanted are in:
// the five lines after it decide whether it is the question of a pasted record.
void startPasted(NoteTaker& t, std::int64_t line, std::int64_t above, bool held) {
  t.pastedFrom = line;
  t.pastedAbove = above;
  t.pastedHeld = held;
}

// The lines after it do not make a whole record: a separator with text, as ever.
void giveUpPasted(NoteTaker& t) {
  if (t.pastedHeld) found(t, FindingKind::SeparatorNotBlank, t.pastedFrom, t.pastedAbove);
  t.pastedFrom = 0;
  t.pastedHeld = false;
  t.chainNext = 0;
}

// One of the five lines after a possible pasted question. A record the game would
// keep is the error it reports; one kept once --fix mends its answer line, or one
// found only once the blank lines wanted before it are in, is left to the mends.
void judgePasted(NoteTaker& t, const QuizLine& l) {
  if (l.number - t.pastedFrom < 5) {
    if (!couldBeOption(l.text)) giveUpPasted(t);
    return;
  }
  const bool taken = gameTakesAnswerLine(l.text);
  if (!taken && !plainAnswerLine(l.text)) {
    giveUpPasted(t);
    return;
  }
  if (t.pastedHeld && taken) {
    found(t, FindingKind::MissingBlankLine, t.pastedFrom, t.pastedFrom + 1);
  } else {
    if (t.pastedHeld) found(t, FindingKind::SeparatorNotBlank, t.pastedFrom, t.pastedAbove);
    found(t, FindingKind::BlankLineWanted, t.pastedFrom, t.pastedFrom + 1);
  }
  // The record read from the line after the question is made of the pasted one's
  // lines, and so may be what follows: in the mended file the line after this one
  // is the pasted record's separator.
  t.recordMendable = false;
  t.mendsOff = true;
  t.pastedFrom = 0;
  t.pastedHeld = false;
  t.chainNext = l.number + 1;
}

// Before a line plays its part: the verdicts it settles.
void settleBefore(NoteTaker& t, const QuizLine& l) {
  settleAnswerMend(t, &l.text);
  if (t.pastedFrom != 0) {
    judgePasted(t, l);
  } else if (t.chainNext == l.number) {
    // A blank line parts the pasted record from what follows in both readings alike.
    t.chainNext = 0;
    if (blank(l.text)) {
      t.mendsOff = false;
    } else {
      startPasted(t, l.number, 0, false);
    }
  }
}

void onLine(void* context, const QuizLine& l) {
  NoteTaker& t = *static_cast<NoteTaker*>(context);
  settleBefore(t, l);
  switch (l.role) {
    case LineRole::Blank:
      skipBlankLine(t, l.number);
      return;
    case LineRole::Question:
      noteRecordStart(t, l);
      return;
    case LineRole::Option:
      noteOption(t, l);
      return;
    case LineRole::Answer:
      noteAnswerPosition(t, l);
      return;
    case LineRole::Separator:
      if (blank(l.text)) return;
      // Whether it is a whole record's question is known five lines on; meanwhile
      // nothing is found in the record read from the line after it.
      if (t.pastedFrom == 0) {
        startPasted(t, l.number, l.recordLine, true);
      } else {
        found(t, FindingKind::SeparatorNotBlank, l.number, l.recordLine);
      }
      return;
  }
}

// The record was dropped at its answer position, at `line`. Was that line the
// record's own answer line or separator (reading stays in step), or text from a
// record that has more lines than four options (the next pass begins inside it)?
void noteDrop(NoteTaker& t, std::int64_t line) {
  t.separatorOwed = !t.answerSlotBlank;
  t.misaligned = !t.answerSlotBlank && !t.answerSlotAnswerLike;
  t.fifthOptionLine = t.misaligned ? line : 0;
}

void onProblem(void* context, const Problem& problem, std::string_view field) {
  NoteTaker& t = *static_cast<NoteTaker*>(context);
  // The data or the memory ended while a pasted record was judged. (Its other
  // problems are those of records that reading out of step made.)
  if (t.pastedFrom != 0 && (problem.kind == ProblemKind::OptionsUnreadable ||
                            problem.kind == ProblemKind::AnswerLineUnreadable ||
                            problem.kind == ProblemKind::OutOfMemory)) {
    giveUpPasted(t);
  }
  found(t, findingKind(problem.kind), problem.line, problem.recordLine, field);
  if (problem.kind == ProblemKind::AnswerPrefix || problem.kind == ProblemKind::NoValidAnswers) {
    noteDrop(t, problem.line);
  }
  if (problem.kind == ProblemKind::OutOfMemory) t.outOfMemory = true;
}

void passLoadsOn(void* context, std::int64_t line, std::uint64_t offset) {
  NoteTaker& t = *static_cast<NoteTaker*>(context);
  if (t.out.loads != nullptr) t.out.loads(t.out.context, line, offset);
}

void onFact(void* context, TextFact fact, std::int64_t line) {
  NoteTaker& t = *static_cast<NoteTaker*>(context);
  switch (fact) {
    case TextFact::ByteOrderMark:
      found(t, FindingKind::ByteOrderMark, line, line);
      return;
    case TextFact::FirstNotUtf8:
      found(t, FindingKind::NotUtf8, line, t.recordLine);
      return;
  }
}

// Whether anything but blanks and line ends follows the 0x1A byte; read on while
// it still might.
bool onAfterEnd(void* context, std::int64_t line, std::string_view bytes) {
  NoteTaker& t = *static_cast<NoteTaker*>(context);
  if (t.textAfterEnd) return false;
  t.endOfTextLine = line;
  t.textAfterEnd = bytes.find_first_not_of(" \t\r\n\x1a") != std::string_view::npos;
  return !t.textAfterEnd;
}

}  // namespace

ParseSink noteTakerSink(NoteTaker& taker) {
  return {.context = &taker,
          .problem = onProblem,
          .line = onLine,
          .fact = onFact,
          .afterEnd = onAfterEnd,
          .kept = passLoadsOn,
          .keepQuestions = false};
}

void finishNotes(NoteTaker& t) {
  settleAnswerMend(t, nullptr);
  if (t.pastedFrom != 0) giveUpPasted(t);
  // Loading that stopped for want of memory never reached the end of the text.
  if (t.textAfterEnd && !t.outOfMemory) {
    found(t, FindingKind::TextAfterEnd, t.endOfTextLine, t.recordLine);
  }
}
