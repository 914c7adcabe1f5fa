// The quiz file's grammar, apart from reading and reporting: turns the bytes of a
// quiz file into questions and tells a sink what it meets the moment it meets it:
// each line with the part it plays in its record, each record kept (a question) or
// dropped (the problem that drops it), the problems the game reports, and a few
// facts about the bytes. The game's loader writes a fixed message per problem; a
// tool that wants to say more (the checker's causes) draws its own conclusions
// from the same events. Nothing is kept in between, so memory follows the
// questions, never the problems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/question_bank.h"
#include "text/encoding.h"
#include "text/text.h"

// The problems the game reports, each with its own message (problemMessage).
enum class ProblemKind {
  CannotOpen,            // the file is missing, unreadable or not a regular file
  OptionsUnreadable,     // the data ended (or failed) inside a record's question or options;
                         // the record is dropped
  AnswerLineUnreadable,  // the data ended right before a record's answer line; record dropped
  AnswerPrefix,          // answer line does not begin with "Correct: "; record dropped
  InvalidAnswerField,    // a field is not one letter A-D; later fields ignored
  NoValidAnswers,        // the answer list gave no letter; record dropped
  OutOfMemory,           // a line or the list outgrew the memory there is; loading stopped
};

struct Problem {
  ProblemKind kind;
  std::int64_t line;        // line where it was found (for an early end: the last line read)
  std::int64_t recordLine;  // first line of the record it belongs to
};

// The part a line plays, as the grammar reads it.
enum class LineRole {
  Question,   // a record's first line: its question text
  Option,     // one of a record's four options
  Answer,     // the line where a record's answer line belongs, whatever it holds
  Separator,  // the line after a kept record's answer line, passed over whatever it holds
  Blank,      // a blank line where a record would begin, passed over
};

struct QuizLine {
  LineRole role;
  std::int64_t number;      // 1 for the file's first line
  std::int64_t recordLine;  // first line of its record (a blank line: of the record before
                            // it, 0 if none)
  std::string_view text;    // without its line end; valid only during the call
  std::size_t option = 0;   // for an option: 0 for A ... 3 for D
};

// Facts about the bytes rather than the lines.
enum class TextFact {
  ByteOrderMark,  // a UTF-8 byte order mark was taken off the start (line: 1)
  FirstNotUtf8,   // the text's first byte that is neither ASCII nor part of UTF-8 is on
                  // this line; told once, when that line has been read
};

// Where the parser sends what it meets, as it meets it, in line order. Any member
// may be left empty.
struct ParseSink {
  void* context = nullptr;
  // Every problem the game reports. `field`, for InvalidAnswerField, is the field
  // that is not a letter (blanks taken off), else empty; valid only during the call.
  void (*problem)(void* context, const Problem& problem, std::string_view field) = nullptr;
  // Every record kept, as a question with its first line, before it joins the list.
  void (*question)(void* context, const Question& question, std::int64_t line) = nullptr;
  // Every line, before the parser acts on it, so a line's problems follow it.
  void (*line)(void* context, const QuizLine& line) = nullptr;
  void (*fact)(void* context, TextFact fact, std::int64_t line) = nullptr;
  // The bytes after a 0x1A byte, which ends the text (`line`: where that byte is),
  // piece by piece while it returns true. Without it, reading stops at that byte.
  bool (*afterEnd)(void* context, std::int64_t line, std::string_view bytes) = nullptr;
  // Every record kept, with its first line's number and where that line begins: the
  // count of bytes given to feedQuizBytes before it (a byte order mark included).
  // No question is made for it: a loader that keeps the bytes it fed learns here
  // where each question stands without copying a byte.
  void (*kept)(void* context, std::int64_t line, std::uint64_t offset) = nullptr;
  // false: questions are only counted and shown to `question` and `kept`; with
  // neither `question` nor keepQuestions, no question is made at all.
  bool keepQuestions = true;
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
  // these to their sink instead): every problem.
  std::vector<Problem> problems{};
};

// Parser state between lines. Plain data: make it with newQuizParser, drive it with
// feedQuizBytes and finishQuiz.
struct QuizParser {
  enum class Expect { Text, Option, Answer, Separator };

  std::pmr::memory_resource* memory =
      std::pmr::get_default_resource();  // where questions and their strings are made
  ParseSink sink;
  ParseResult result;
  // The record being read, when questions are made (see keepQuestions). After a
  // dropped record its strings are written over, so a file of bad records costs no
  // more memory than one record.
  Question current;
  bool makeQuestions = true;
  // Where lines begin, counted in bytes fed: the text being split and its offset,
  // the line that has not ended yet, the first line of the record being read.
  std::string_view text{};
  std::uint64_t textOffset = 0;
  std::uint64_t fed = 0;           // bytes given to feedQuizBytes so far
  std::uint64_t partialStart = 0;  // where the line held in `lines` begins
  std::uint64_t recordOffset = 0;
  std::size_t optionCount = 0;  // options of `current` read so far
  Expect expect = Expect::Text;
  std::int64_t line = 0;        // lines taken so far
  std::int64_t recordLine = 0;  // first line of `current`
  LineSplitter lines{};         // holds a line whose end has not arrived yet
  // The last line, that no LF ends, where it lies in bytes given to
  // feedLastQuizBytes, which stay put until the end: taken from there, not copied.
  std::string_view heldLine{};
  bool lastBytesStay = false;  // feedLastQuizBytes was called
  std::vector<int> answers{};  // scratch for the answer list being read
  bool stopped = false;        // a 0x1A byte was met: nothing after it is text
  bool atStart = true;         // no byte has been taken as text yet
  std::size_t markBytes = 0;   // bytes of a byte order mark met at the start so far
  Utf8Check utf8{};
};

// A parser at the start of a file, building its questions in `memory` and telling
// `sink` what it meets.
QuizParser newQuizParser(std::pmr::memory_resource* memory = std::pmr::get_default_resource(),
                         ParseSink sink = {});

// Feeds the next bytes of the file. A UTF-8 byte order mark at the very start is
// not text; lines end at LF; the CR of a CR LF pair is dropped; a 0x1A byte ends
// the text. Returns false once nothing more is wanted.
bool feedQuizBytes(QuizParser& parser, std::string_view bytes);

// feedQuizBytes for the data's last bytes, which stay where they are until
// finishQuiz or abandonQuiz returns: a last line that no LF ends is then read where
// it lies instead of copied (it may be a line of gigabytes).
bool feedLastQuizBytes(QuizParser& parser, std::string_view bytes);

// Where the bytes fed so far may still be needed from: the first line of a record
// being read, else the line that has not ended yet, else the end of what was fed.
// The bytes before it that no kept record holds will never be asked for again, so a
// loader that keeps what it fed can let them go.
std::uint64_t neededFrom(const QuizParser& parser);

// Ends the data (readFailed: it ended on a read error) and returns the result.
ParseResult finishQuiz(QuizParser& parser, bool readFailed = false);

// After an allocation failed while reading: gives back the record in progress,
// reports OutOfMemory and returns what was accepted. Allocates nothing.
ParseResult abandonQuiz(QuizParser& parser);

// Parses a whole file held in memory, collecting its problems in the result.
ParseResult parseQuizText(std::string_view bytes,
                          std::pmr::memory_resource* memory = std::pmr::get_default_resource());

// The game's own message for a problem, line end included.
std::string_view problemMessage(ProblemKind kind);

// The answer line, for tools that read it closer than the game: it begins with
// these nine bytes, and a list of fields separated by commas follows.
inline constexpr std::string_view kAnswerPrefix = "Correct: ";

// Takes the answer list's next field from `pos` on into `field`, blanks taken off
// both ends, and moves `pos` past it. False when no field is left: a comma at the
// very end opens none, two commas in a row make an empty one.
bool nextAnswerField(std::string_view list, std::size_t& pos, std::string_view& field);

// The option a field names, 0 for A ... 3 for D (one letter, either case), or -1.
int answerIndex(std::string_view field);
