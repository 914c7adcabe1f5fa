// The question texts a writer has written, each with the line it came from, so that
// a text written twice is pointed out: each text is held once, packed in blocks,
// and found again through a table of hashes, so a bank of a million questions
// costs little more than its question texts. Large blocks and tables are the game's
// own kind of memory (huge pages, few faults), small ones the heap's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "question_bank/quiz_storage.h"

struct SeenTexts {
  // A text kept: where it is in the blocks (null: the slot is free), part of its
  // hash, its size. Its line is kept in the blocks, just before it.
  struct Slot {
    const char* text = nullptr;
    std::uint32_t hash = 0;
    std::uint32_t size = 0;  // as much of it as fits; the text itself says the rest
  };
  using Slots = std::vector<Slot, QuizPageAllocator<Slot>>;
  Slots slots{};  // open addressing, a power of two of them
  std::size_t count = 0;
  std::vector<QuizStorage> blocks{};  // the last one is filled from its `size` on
};

// True when a text equal to `text` was seen before, with its line in `firstLine`;
// else false, once `text` is kept with `line`.
bool seenBefore(SeenTexts& seen, std::string_view text, std::int64_t line, std::int64_t& firstLine);
