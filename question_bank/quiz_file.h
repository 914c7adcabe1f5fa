// Reading a quiz file from disk into the parser. Opening and reading are the
// platform's side of the seam (quiz_file_posix.cpp, quiz_file_windows.cpp); the
// reading loop that feeds the parser is shared (quiz_file.cpp), so every file
// loads the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "question_bank/quiz_parser.h"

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

void closeQuizFile(QuizFile& file);

// Why `filename` cannot be opened as a quiz file, in the system's words.
std::string openFailureReason(const std::string& filename);

// Reads and parses a file through a fixed-size buffer, making its questions in heap
// memory, handing each problem to `sink` as it is met. A path that cannot be opened
// or is not a regular file gives a single CannotOpen problem. When memory runs out,
// loading stops with an OutOfMemory problem and keeps what loaded.
ParseResult parseQuizFile(const std::string& filename, ParseSink sink = {});

// parseQuizFile on an open `file`, which it closes.
ParseResult parseOpenQuizFile(QuizFile& file, ParseSink sink = {});
