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
  // A text kept: where it is in the blocks (null: the slot is free) and its hash,
  // whole, so that a larger table is filled from the slots alone. Its line and size
  // are kept in the blocks, just before it.
  struct Slot {
    const char* text = nullptr;
    std::uint64_t hash = 0;
  };
  using Slots = std::vector<Slot, QuizPageAllocator<Slot>>;
  Slots slots{};  // open addressing, a power of two of them
  std::size_t count = 0;
  std::vector<QuizStorage> blocks{};  // the last one is filled from its `size` on
};

// The hash by which `text` is looked for.
std::uint64_t seenHash(std::string_view text);

// Asks for the slot where a text of `hash` would be looked for, ahead of the look:
// at a million texts the table is far larger than the cache, and the look would
// otherwise wait on memory. Changes nothing.
void lookAhead(const SeenTexts& seen, std::uint64_t hash);

// True when a text equal to `text` (of `hash`, from seenHash) was seen before, with
// its line in `firstLine`; else false, once `text` is kept with `line`. Throws
// std::bad_alloc when memory runs out.
bool seenBefore(SeenTexts& seen, std::string_view text, std::uint64_t hash, std::int64_t line,
                std::int64_t& firstLine);
