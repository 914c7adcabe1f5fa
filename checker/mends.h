// What the checker may mend in a quiz file (--fix), each only where a line has one
// reading: an answer line written as people write one but not as the game reads
// it, a blank line missing between two records, and options that carry their own
// letters. The rules for the lines are here; findings.cpp finds where they apply
// as the parser reads, and fix.cpp applies them to the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RecordProblems;

// The answer line as the game reads it ("Correct: A, C"), when `line` is plainly an
// answer line: labelled "Correct:" in any case, with or without the space after it,
// or "Answer:", "Answers:", "Correct answer:", "Correct answers:"; blanks before
// it; letters A to D in either case, parted by commas, blanks, "and", "&", ";" or
// "/"; a letter given twice; a full stop after the last. Nothing when it names no
// letter, a letter past D, or anything else.
std::optional<std::string> plainAnswerLine(std::string_view line);

// Whether the game keeps a record with `line` as its answer line: "Correct: " and a
// letter A to D before any field that is not one.
bool gameTakesAnswerLine(std::string_view line);

// An option's own letter at its start: "A) ", "A. ", "a) " or "(A) ", with at least
// one blank after it and text after that.
struct OptionLetter {
  char letter = 0;         // as written; 0: none
  char style = 0;          // ')' for "A)", '.' for "A.", '(' for "(A)"
  std::size_t length = 0;  // the letter, its marks and the blanks after them
};

OptionLetter optionLetterOf(std::string_view option);

// Whether a record's four options carry their own letters A to D, in order, all
// written alike.
bool lettersInOrder(const OptionLetter (&letters)[4]);

// How an option's letter is written in `style` ("A)", "(d)", "C."), for messages.
std::string letterMark(char letter, char style);

enum class MendKind {
  AnswerLine,     // the answer line is written anew (text: as the game reads it)
  BlankLine,      // a blank line goes in before `line`
  OptionLetters,  // the letters come off the four options from `line` on
};

struct Mend {
  MendKind kind;
  std::int64_t line;
  std::string text{};
};

// Where mends go as the checker finds them.
struct MendSink {
  void* context = nullptr;
  void (*mend)(void* context, const Mend& mend) = nullptr;
};

// The mends a finished record calls for, judged by what was found in it.
std::vector<Mend> recordMends(const RecordProblems& record);
