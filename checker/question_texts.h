// The question texts of a file's records that load, to spot a question given twice
// (allowed, but seldom meant: a copy-and-paste slip). Each distinct text is kept
// once, in blocks that never move, and found again through a table of their
// hashes: one look in the table a question, however many there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "question_bank/quiz_storage.h"

struct QuestionTexts {
  // A text kept: its hash, and where it stands (its line, its size, then its bytes).
  struct Slot {
    std::uint64_t hash = 0;
    const char* entry = nullptr;  // null: the slot is free
  };
  struct Block {
    QuizStorage bytes;  // whole entries; `size` is what kept entries take
  };
  std::vector<Block> blocks;                         // the last one is being filled
  std::vector<Slot, QuizPageAllocator<Slot>> slots;  // a power of two of them, or none
  std::size_t kept = 0;                              // texts in the table
  // The question of the record being read, copied after the last kept entry.
  std::size_t heldSize = 0;
  std::uint64_t heldHash = 0;
  bool holding = false;
};

// Holds `text`, the question of a record beginning at `line`, until that record
// loads or the next one begins. Throws std::bad_alloc when memory runs out.
void holdQuestion(QuestionTexts& texts, std::string_view text, std::int64_t line);

// The record whose question is held loads: the line of the first question before
// it with the same text, else 0, and the text is kept. Throws std::bad_alloc when
// memory runs out.
std::int64_t keepHeldQuestion(QuestionTexts& texts);
