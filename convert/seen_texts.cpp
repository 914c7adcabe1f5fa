#include "convert/seen_texts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

namespace {

constexpr std::size_t kFirstSlots = 64;
// Blocks grow from small, for the many writers that see a question or two, to tens
// of megabytes, for a bank's.
constexpr std::size_t kFirstBlock = std::size_t{1} << 12;
constexpr std::size_t kLargestBlock = std::size_t{1} << 26;

// Before each text in the blocks: its line and its whole size.
struct Header {
  std::int64_t line;
  std::size_t size;
};

Header headerOf(const char* text) {
  Header header;
  std::memcpy(&header, text - sizeof header, sizeof header);
  return header;
}

std::string_view textOf(const SeenTexts::Slot& slot) {
  return {slot.text, headerOf(slot.text).size};
}

// Where `text`, of `hash`, is or would go in `slots`: the first slot from its home on
// that holds it or is free. The table grows before it is full, so one is. Only a
// text of the same hash is read to be compared.
SeenTexts::Slot& slotFor(SeenTexts::Slots& slots, std::uint64_t hash, std::string_view text) {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    SeenTexts::Slot& slot = slots[i];
    if (slot.text == nullptr) return slot;
    if (slot.hash == hash && textOf(slot) == text) return slot;
  }
}

// Twice the slots, each text moved to its place among them by the hash its slot
// keeps: no text is read again. Taken in the order of the old slots, they land in
// the new ones nearly in order too, so the table is written as it is read.
void grow(SeenTexts& seen) {
  SeenTexts::Slots slots(seen.slots.empty() ? kFirstSlots : seen.slots.size() * 2);
  const std::size_t mask = slots.size() - 1;
  for (const SeenTexts::Slot& slot : seen.slots) {
    if (slot.text == nullptr) continue;
    std::size_t i = slot.hash & mask;
    while (slots[i].text != nullptr) i = (i + 1) & mask;
    slots[i] = slot;
  }
  seen.slots.swap(slots);
}

// A copy of `text`, after its header, in the blocks: in the room the last one has,
// else in a new one, twice the last's size (or the text's, if longer).
const char* keep(SeenTexts& seen, std::string_view text, std::int64_t line) {
  std::vector<QuizStorage>& blocks = seen.blocks;
  const std::size_t needed = sizeof(Header) + text.size();
  if (blocks.empty() || blocks.back().capacity - blocks.back().size < needed) {
    const std::size_t last = blocks.empty() ? 0 : blocks.back().capacity;
    const std::size_t size = std::min(kLargestBlock, std::max(kFirstBlock, last * 2));
    QuizStorage block;
    if (!growQuizStorage(block, std::max(size, needed))) throw std::bad_alloc();
    blocks.push_back(std::move(block));
  }
  QuizStorage& block = blocks.back();
  char* header = block.block.get() + block.size;
  const Header kept{line, text.size()};
  std::memcpy(header, &kept, sizeof kept);
  std::memcpy(header + sizeof kept, text.data(), text.size());
  block.size += needed;
  return header + sizeof kept;
}

}  // namespace

std::uint64_t seenHash(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

void lookAhead(const SeenTexts& seen, std::uint64_t hash) {
  if (seen.slots.empty()) return;
#if defined(__GNUC__)
  __builtin_prefetch(&seen.slots[hash & (seen.slots.size() - 1)]);
#endif
}

bool seenBefore(SeenTexts& seen, std::string_view text, std::uint64_t hash, std::int64_t line,
                std::int64_t& firstLine) {
  // At most three quarters full, so that a free slot is never far.
  if ((seen.count + 1) * 4 > seen.slots.size() * 3) grow(seen);
  SeenTexts::Slot& slot = slotFor(seen.slots, hash, text);
  if (slot.text != nullptr) {
    firstLine = headerOf(slot.text).line;
    return true;
  }
  slot = {keep(seen, text, line), hash};
  ++seen.count;
  return false;
}
