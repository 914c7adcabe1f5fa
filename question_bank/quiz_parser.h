// The quiz file's grammar, apart from any reporting: turns the bytes of a quiz
// file into questions plus a list of problems with their line numbers. The game's
// loader prints fixed messages from the list; other front ends print their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/question_bank.h"

enum class ProblemKind {
  CannotOpen,            // the file is missing, unreadable or not a regular file
  OptionsUnreadable,     // the data ended (or failed) inside a record's question or options
  AnswerLineUnreadable,  // the data ended right before a record's answer line
  AnswerPrefix,          // answer line does not begin with "Correct: "; record dropped
  InvalidAnswerField,    // a field is not one letter A-D; later fields ignored
  NoValidAnswers,        // the answer list gave no letter; record dropped
  OutOfMemory,           // a line or the list outgrew the memory there is; loading stopped
  // Notes: what loads, but an author surely did not mean. Reported only when asked for.
  RepeatedLetter,     // an answer letter given twice (detail: the letter)
  IgnoredField,       // a field after an invalid one, skipped (detail: the field)
  BlankText,          // a blank question or option in a loaded record (detail: which)
  SeparatorNotBlank,  // the line after a loaded record's answer line holds text
};

// True for the kinds that only the notes ask for; the game prints none of them.
bool isNote(ProblemKind kind);

struct Problem {
  ProblemKind kind;
  std::int64_t line;        // line where it was found (for an early end: the last line read)
  std::int64_t recordLine;  // first line of the record it belongs to
  std::string detail{};     // the offending field or letter, where there is one
};

struct ParseResult {
  QuestionList questions;
  // Errors in line order; with notes on, a record's notes follow its errors.
  std::vector<Problem> problems;
  std::vector<std::int64_t> questionLines{};  // with notes: first line of each loaded question
};

// Parser state between lines. Plain data: make it with newQuizParser, drive it with
// feedQuizBytes and finishQuiz.
struct QuizParser {
  enum class Expect { Text, Option, Answer, Separator, AfterDrop };

  std::pmr::memory_resource* memory =
      std::pmr::get_default_resource();  // where questions and their strings are made
  ParseResult result;
  Question current;
  Expect expect = Expect::Text;
  std::int64_t line = 0;        // lines taken so far
  std::int64_t recordLine = 0;  // first line of `current`
  std::string partial{};        // a line whose end has not arrived yet
  std::vector<int> answers{};   // scratch for the answer list being read
  bool stopped = false;         // a 0x1A byte was met: nothing after it is text
  // Set when a record starts with a blank line: problems found from here on are
  // withdrawn if nothing but blank lines follows up to the end.
  bool inBlankTail = false;
  std::size_t blankTailProblems = 0;
  bool withNotes = false;  // also report the note kinds and each question's line
};

// A parser at the start of a file, building its questions in `memory`.
QuizParser newQuizParser(std::pmr::memory_resource* memory = std::pmr::get_default_resource(),
                         bool withNotes = false);

// Feeds the next bytes of the file. Lines end at LF; the CR of a CR LF pair is
// dropped; a 0x1A byte ends the text. Returns false once nothing more is wanted.
bool feedQuizBytes(QuizParser& parser, std::string_view bytes);

// Ends the data (readFailed: it ended on a read error) and returns the result.
ParseResult finishQuiz(QuizParser& parser, bool readFailed = false);

// Parses a whole file held in memory.
ParseResult parseQuizText(std::string_view bytes,
                          std::pmr::memory_resource* memory = std::pmr::get_default_resource(),
                          bool withNotes = false);

// The game's own message for a problem, line end included (empty for notes).
std::string_view problemMessage(ProblemKind kind);
