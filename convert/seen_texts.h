// The question texts a writer has written, each with the line it came from, so that
// a text written twice is pointed out: each text is held once, packed in blocks,
// and found again through a table of hashes, so a bank of a million questions
// costs little more than its question texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct SeenTexts {
  struct Slot {
    std::uint64_t hash = 0;
    const char* text = nullptr;  // null: the slot is free
    std::size_t size = 0;
    std::int64_t line = 0;
  };
  std::vector<Slot> slots{};  // open addressing, a power of two of them
  std::size_t count = 0;
  std::vector<std::unique_ptr<char[]>> blocks{};
  char* free = nullptr;  // where the last block has room, and how much
  std::size_t room = 0;
  std::size_t lastBlock = 0;  // the size of the block made last
};

// True when a text equal to `text` was seen before, with its line in `firstLine`;
// else false, once `text` is kept with `line`.
bool seenBefore(SeenTexts& seen, std::string_view text, std::int64_t line, std::int64_t& firstLine);
