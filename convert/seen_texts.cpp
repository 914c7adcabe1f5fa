#include "convert/seen_texts.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

constexpr std::size_t kFirstSlots = 64;
// Blocks grow from small, for the many writers that see a question or two, to a
// megabyte, for a bank's.
constexpr std::size_t kFirstBlock = std::size_t{1} << 12;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;
// A text this long gets a block of its own, so that blocks stay mostly full.
constexpr std::size_t kOwnBlock = kLargestBlock / 16;

// Where `hash` is, or would go, in `slots`: the first slot from its home on that
// holds it or is free.
SeenTexts::Slot& slotFor(std::vector<SeenTexts::Slot>& slots, std::uint64_t hash,
                         std::string_view text) {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    SeenTexts::Slot& slot = slots[i];
    if (slot.text == nullptr) return slot;
    if (slot.hash == hash && std::string_view(slot.text, slot.size) == text) return slot;
  }
}

// Twice the slots, each text moved to its place among them.
void grow(SeenTexts& seen) {
  std::vector<SeenTexts::Slot> slots(seen.slots.empty() ? kFirstSlots : seen.slots.size() * 2);
  for (const SeenTexts::Slot& slot : seen.slots) {
    if (slot.text != nullptr) slotFor(slots, slot.hash, {slot.text, slot.size}) = slot;
  }
  seen.slots.swap(slots);
}

// A copy of `text` in the blocks.
const char* keep(SeenTexts& seen, std::string_view text) {
  if (text.size() >= kOwnBlock) {
    seen.blocks.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
    std::memcpy(seen.blocks.back().get(), text.data(), text.size());
    return seen.blocks.back().get();
  }
  if (seen.free == nullptr || seen.room < text.size()) {
    // The last block's room is given up; it is less than one long text.
    const std::size_t size = std::min(kLargestBlock, std::max(kFirstBlock, seen.lastBlock * 2));
    seen.blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
    seen.free = seen.blocks.back().get();
    seen.room = size;
    seen.lastBlock = size;
  }
  char* copy = seen.free;
  std::memcpy(copy, text.data(), text.size());
  seen.free += text.size();
  seen.room -= text.size();
  return copy;
}

}  // namespace

bool seenBefore(SeenTexts& seen, std::string_view text, std::int64_t line,
                std::int64_t& firstLine) {
  // At most three quarters full, so that a free slot is never far.
  if ((seen.count + 1) * 4 > seen.slots.size() * 3) grow(seen);
  const std::uint64_t hash = std::hash<std::string_view>{}(text);
  SeenTexts::Slot& slot = slotFor(seen.slots, hash, text);
  if (slot.text != nullptr) {
    firstLine = slot.line;
    return true;
  }
  slot = {hash, keep(seen, text), text.size(), line};
  ++seen.count;
  return false;
}
