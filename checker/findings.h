// What the checker learns from the game's parser as it reads: the game's own
// problems, and notes on what the parser only reports as lines (a blank option, a
// line beginning "Correct:" where an option belongs, blank lines beyond one
// separator, records read out of step, text after Ctrl-Z...). The parser says
// what part each line plays; the notes that help name a mistake's cause are
// worked out here, so the game's grammar carries nothing only the checker needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/mends.h"
#include "question_bank/quiz_parser.h"

enum class FindingKind {
  // The game's problems, as the parser reports them (see ProblemKind).
  CannotOpen,
  OptionsUnreadable,
  AnswerLineUnreadable,
  AnswerPrefix,
  InvalidAnswerField,  // detail: the field
  NoValidAnswers,
  OutOfMemory,
  // Notes: facts that help name a cause; they never change what loads.
  RepeatedLetter,        // an answer letter given more than once (detail: the letter)
  IgnoredField,          // a field after an invalid one, skipped (detail: the field)
  BlankOption,           // a blank option line (count: 0 for A ... 3 for D)
  SeparatorNotBlank,     // the line after a loaded record's answer line holds text
  ExtraBlankLines,       // blank lines skipped before a record beyond one separator
                         // (line: the first of them; count: how many)
  AnswerLineAsOption,    // a line beginning "Correct:" (any case) read as an option
                         // (count: the options before it; detail: its first 9 bytes)
  AnswerLineAsQuestion,  // a line beginning "Correct:" (any case) read as a question
                         // (detail: its first 9 bytes)
  FifthOption,           // a dropped record's answer position held text and the line
                         // after it is an answer line (line: the answer position)
  OutOfStep,             // the record begins right after a dropped one whose answer
                         // position held text: probably in the middle of a record
  MissingBlankLine,      // the text after a kept record's answer line is the question of a
                         // whole record: a blank line is missing before it (line: that
                         // question; recordLine: the record read from the line after it)
  BlankLineWanted,       // --fix puts a blank line before this line: a record pasted to the
                         // one above, whose answer line is mended too or which follows
                         // another such record (line: its question)
  MendableAnswerLine,    // an answer line the game refuses or complains about, with one
                         // plain reading (detail: the line as the game reads it)
  LetteredOptions,       // the four options begin with their own letters A to D, in order
                         // (line: option A; detail: its letter as written, "A)"; count: 1
                         // when the record stands where the mended file has it)
  TextAfterEnd,          // text follows a 0x1A byte (line: where that byte is)
  ByteOrderMark,         // a UTF-8 byte order mark starts the file (line: 1)
  NotUtf8,               // the text is neither ASCII nor UTF-8 (line: the first such byte's)
};

struct Finding {
  FindingKind kind;
  std::int64_t line;        // line where it was found (for an early end: the last line read)
  std::int64_t recordLine;  // first line of the record it belongs to
  std::string detail{};     // the offending field or letter (its first 64 bytes)
  std::int64_t count = 0;   // a number some kinds carry (see above)
};

// Where findings go, in the order they are met, with each record's question and
// each record the game keeps.
struct FindingSink {
  void* context = nullptr;
  void (*finding)(void* context, const Finding& finding) = nullptr;
  // A record begins at `line` with this question (valid only during the call).
  void (*question)(void* context, std::string_view text, std::int64_t line) = nullptr;
  // The record beginning at `line` loads; its question begins `offset` bytes into
  // the file.
  void (*loads)(void* context, std::int64_t line, std::uint64_t offset) = nullptr;
};

// How reading stands between the parser's events, as far as the notes need it.
struct NoteTaker {
  FindingSink out;
  std::int64_t recordLine = 0;  // first line of the record being read
  // Whether the line where the record's answer line belongs was blank or looked
  // like an answer line: if the record is dropped, where that leaves reading.
  bool answerSlotBlank = false;
  bool answerSlotAnswerLike = false;
  std::int64_t blankRun = 0;         // blank lines skipped since the last record
  std::int64_t blankRunStart = 0;    // the first of them
  bool separatorOwed = false;        // the next blank line is a dropped record's separator
  bool misaligned = false;           // the last record was dropped on a line of text
  std::int64_t fifthOptionLine = 0;  // that line, while the line after it is awaited
  std::int64_t endOfTextLine = 0;    // the line holding the 0x1A byte, once met
  bool textAfterEnd = false;         // something other than blanks and line ends follows it
  bool outOfMemory = false;          // loading stopped for want of memory
  // What the mends need. A separator holding text may be the question of a record
  // pasted to the one above: its line while the five lines after it are judged, the
  // record it parts from the one above, and whether it is the game's separator (its
  // SeparatorNotBlank finding then waits for the verdict).
  std::int64_t pastedFrom = 0;
  std::int64_t pastedAbove = 0;
  bool pastedHeld = false;
  // The separator of a pasted record once the blank line wanted is in, and whether
  // reading since such a record differs from that of the mended file.
  std::int64_t chainNext = 0;
  bool mendsOff = false;
  bool recordInStep = false;    // the record being read is not read out of step
  bool recordMendable = false;  // it stands where the mended file has it
  OptionLetter letters[4]{};    // the record's options' own letters
  std::string answerMend{};     // its answer line as the game reads it, when to be mended
  std::int64_t answerMendLine = 0;
};

// A parser sink that hands `taker.out` every finding as it is met. The parser
// makes no question: the checker only counts them and looks at their first line.
ParseSink noteTakerSink(NoteTaker& taker);

// After the parser has finished: the findings that only the end of the file settles.
void finishNotes(NoteTaker& taker);
