// The quiz file's grammar, apart from reading and reporting: turns the bytes of a
// quiz file into questions and hands each problem, with its line number, to a
// sink the moment it is met. The game's loader writes a fixed message per problem,
// the checker its own diagnostics; nothing is kept in between, so memory follows
// the questions, never the problems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/question_bank.h"
#include "question_bank/text_encoding.h"

enum class ProblemKind {
  CannotOpen,            // the file is missing, unreadable or not a regular file
  OptionsUnreadable,     // the data ended (or failed) inside a record's question or options
  AnswerLineUnreadable,  // the data ended right before a record's answer line
  AnswerPrefix,          // answer line does not begin with "Correct: "; record dropped
  InvalidAnswerField,    // a field is not one letter A-D; later fields ignored
  NoValidAnswers,        // the answer list gave no letter; record dropped
  OutOfMemory,           // a line or the list outgrew the memory there is; loading stopped
  // Notes, every kind from here on: facts that help name a mistake's cause. Reported
  // only when asked for; they never change what loads or which kinds above are reported.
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
  TextAfterEnd,          // text follows a 0x1A byte (line: where that byte is)
  ByteOrderMark,         // a UTF-8 byte order mark starts the file (line: 1)
  NotUtf8,               // the text is neither ASCII nor UTF-8 (line: the first such byte's)
};

// True for the kinds that only the notes ask for; the game prints none of them.
bool isNote(ProblemKind kind);

struct Problem {
  ProblemKind kind;
  std::int64_t line;        // line where it was found (for an early end: the last line read)
  std::int64_t recordLine;  // first line of the record it belongs to
  std::string detail{};     // with notes only: the offending field or letter (its first 64 bytes)
  std::int64_t count = 0;   // a number some kinds carry (see above)
};

// Where the parser sends what it meets, as it meets it. Any member may be left empty.
struct ParseSink {
  void* context = nullptr;
  // Every problem, in line order (a note may name a line just before the one read).
  void (*problem)(void* context, const Problem& problem) = nullptr;
  // Every question as it is accepted, with its first line, before it joins the list.
  void (*question)(void* context, const Question& question, std::int64_t line) = nullptr;
  bool keepQuestions = true;  // false: questions are only counted and shown to `question`
};

// A sink that appends every problem to `problems`, for text already in memory.
ParseSink collectInto(std::vector<Problem>& problems);

struct ParseResult {
  QuestionList questions;
  std::int64_t questionCount = 0;  // questions accepted, kept or not
  // The text (after a byte order mark, up to a 0x1A byte) is valid UTF-8; plain
  // ASCII is. Else the line of the first byte that is not ASCII or part of UTF-8.
  bool validUtf8 = true;
  std::int64_t firstNonUtf8Line = 0;
  bool byteOrderMark = false;  // a UTF-8 byte order mark was taken off the start
  // For parseQuizText only (its input is in memory already; other entry points hand
  // these to their sink instead): every problem, and with notes the first line of
  // each loaded question.
  std::vector<Problem> problems{};
  std::vector<std::int64_t> questionLines{};
};

// Parser state between lines. Plain data: make it with newQuizParser, drive it with
// feedQuizBytes and finishQuiz.
struct QuizParser {
  enum class Expect { Text, Option, Answer, Separator };

  std::pmr::memory_resource* memory =
      std::pmr::get_default_resource();  // where questions and their strings are made
  ParseSink sink;
  bool withNotes = false;  // also report the note kinds and the details
  ParseResult result;
  // The record being read. After a dropped record its strings are written over, so
  // a file of bad records costs no more memory than one record.
  Question current;
  std::size_t optionCount = 0;  // options of `current` read so far
  Expect expect = Expect::Text;
  std::int64_t line = 0;        // lines taken so far
  std::int64_t recordLine = 0;  // first line of `current`
  std::string partial{};        // a line whose end has not arrived yet
  std::vector<int> answers{};   // scratch for the answer list being read
  bool stopped = false;         // a 0x1A byte was met: nothing after it is text
  bool atStart = true;          // no byte has been taken as text yet
  std::size_t markBytes = 0;    // bytes of a byte order mark met at the start so far
  Utf8Check utf8{};
  // For the notes: how reading stands between records.
  std::int64_t blankRun = 0;         // blank lines skipped since the last record
  std::int64_t blankRunStart = 0;    // the first of them
  bool separatorOwed = false;        // the next blank line is a dropped record's separator
  bool misaligned = false;           // the last record was dropped on a line of text
  std::int64_t fifthOptionLine = 0;  // that line, while the line after it is awaited
  std::int64_t endOfTextLine = 0;    // the line holding the 0x1A byte, once met
  bool textAfterEnd = false;         // something other than blanks and line ends follows it
};

// A parser at the start of a file, building its questions in `memory` and telling
// `sink` what it meets.
QuizParser newQuizParser(std::pmr::memory_resource* memory = std::pmr::get_default_resource(),
                         ParseSink sink = {}, bool withNotes = false);

// Feeds the next bytes of the file. A UTF-8 byte order mark at the very start is
// not text; lines end at LF; the CR of a CR LF pair is dropped; a 0x1A byte ends
// the text. Returns false once nothing more is wanted.
bool feedQuizBytes(QuizParser& parser, std::string_view bytes);

// Ends the data (readFailed: it ended on a read error) and returns the result.
ParseResult finishQuiz(QuizParser& parser, bool readFailed = false);

// After an allocation failed while reading: gives back the record in progress,
// reports OutOfMemory and returns what was accepted. Allocates nothing.
ParseResult abandonQuiz(QuizParser& parser);

// Parses a whole file held in memory, collecting its problems in the result.
ParseResult parseQuizText(std::string_view bytes,
                          std::pmr::memory_resource* memory = std::pmr::get_default_resource(),
                          bool withNotes = false);

// The game's own message for a problem, line end included (empty for notes).
std::string_view problemMessage(ProblemKind kind);
