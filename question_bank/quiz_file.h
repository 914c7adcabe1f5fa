// Reading a quiz file from disk into the parser. Opening and reading are the
// platform's side of the seam (quiz_file_posix.cpp, quiz_file_windows.cpp); the
// reading loop that feeds the parser is shared (quiz_file.cpp): the game's loader
// and the checker both read through it, so a file reads the same in every program
// on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "question_bank/quiz_parser.h"
#include "question_bank/quiz_storage.h"

// An open quiz file: the platform's handle and the size it had when opened.
struct QuizFile {
  std::intptr_t handle = -1;
  std::uint64_t size = 0;
  bool sizeKnown = true;  // false for standard input: read until it ends
};

// Opens `filename` (UTF-8 on Windows) for reading in binary, if it is a regular
// file. False, with nothing left open, for a missing or unreadable path, a
// directory, a FIFO or a device; never blocks.
bool openQuizFile(const std::string& filename, QuizFile& file);

// Opens standard input to be read in binary as a quiz file, whatever it is (a file,
// a pipe, a terminal); closing it leaves standard input itself open. False, with
// the system's reason in `why`, when the program has no standard input.
bool openStandardInput(QuizFile& file, std::string& why);

// Reads up to `capacity` bytes into `buffer`: the count read, 0 at the end of the
// file, -1 on a read error.
std::int64_t readQuizFile(QuizFile& file, char* buffer, std::size_t capacity);

// Reads `size` bytes at `offset` of an open file, leaving the place where reading
// goes on as it was. False when they cannot all be read: the file is shorter now,
// a read failed, or it is no disk file (standard input from a pipe).
bool readQuizFileAt(QuizFile& file, std::uint64_t offset, char* buffer, std::size_t size);

void closeQuizFile(QuizFile& file);

// Why `filename` cannot be opened as a quiz file, in the system's words.
std::string openFailureReason(const std::string& filename);

// How reading a quiz file into the parser ended.
enum class ReadEnd { Complete, ReadError, NoMemory };

// What a caller of the reading loop does with the text read: where the room for
// the next bytes comes from, and what becomes of bytes the parser has had.
struct TextKeeper {
  void* context = nullptr;
  // Room at the end of `text` for more of `file`; false when no more can be had.
  bool (*makeRoom)(void* context, QuizStorage& text, const QuizFile& file) = nullptr;
  // The parser has had the bytes of `text` before `fedUntil`: lets go of those it
  // no longer wants, moving what follows down. Left empty, the text keeps them all.
  void (*fed)(void* context, const QuizParser& parser, QuizStorage& text,
              std::size_t fedUntil) = nullptr;
  std::size_t piece = std::size_t{1} << 20;  // the most bytes read at a time
};

// The reading loop: reads `file` into `text` a piece at a time and feeds `parser`
// each piece's whole lines while the read has just brought them into the cache, so
// the parser never copies a line. A line longer than a piece is fed on its own, so
// that `keeper` can give back the room it took before the lines after it are
// parsed. Stops once the parser wants nothing more, else at the end of the file, at
// a read error or when `keeper` finds no room; however it stops, the parser has
// been fed every byte read, the last line as a view into `text`, which is to stay
// as it is until endQuiz. Throws what the parser's sink throws (std::bad_alloc when
// memory runs out there).
ReadEnd readQuizText(QuizFile& file, QuizStorage& text, QuizParser& parser, TextKeeper keeper);

// Ends `parser` as reading ended: finishQuiz, telling it of a read error, or
// abandonQuiz when memory ran out.
ParseResult endQuiz(QuizParser& parser, ReadEnd end);

// Reads and parses a file through the reading loop, in a window that holds only
// the line not yet ended (a line longer than the window makes it grow), making its
// questions in heap memory, handing each problem to `sink` as it is met. A path
// that cannot be opened or is not a regular file gives a single CannotOpen
// problem. When memory runs out, loading stops with an OutOfMemory problem and
// keeps what loaded.
ParseResult parseQuizFile(const std::string& filename, ParseSink sink = {});

// parseQuizFile on an open `file`, which stays open for the caller to close: what
// the sink learnt of the file may still be read back from it.
ParseResult parseOpenQuizFile(QuizFile& file, ParseSink sink = {});
