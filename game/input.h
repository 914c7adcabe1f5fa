// Reading the prompts' answers from standard input the way formatted extraction
// does: blanks and line ends are skipped, and what is not taken stays for the next read.
#pragma once

#include <string>

enum class CountStatus {
  Number,      // `value` holds the number read
  NotANumber,  // nothing was taken: the next character cannot begin a number
  OutOfRange,  // a sign without a digit, or too large for int; those characters are taken
  EndOfInput,  // no more input (or a read error)
};

struct CountReading {
  CountStatus status;
  int value;
};

// Reads an optionally signed decimal integer; stops at the first character that
// cannot continue it, which stays unread.
CountReading readCount();

// Reads one blank-delimited word, of any length, and keeps its first two
// characters in `token`: enough to tell "q" or a single letter from anything
// longer, without holding a gigabyte of input that has no blank in it.
// False at the end of input.
bool readToken(std::string& token);

// Reads one non-blank character. False at the end of input.
bool readChar(char& c);

// Ends the line the prompt was on and says goodbye, for a prompt that met the end
// of its input: nothing more can be answered.
[[noreturn]] void leaveAtEndOfInput();
