#include "question_bank/question_texts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace {

// An entry's head: the text's line and its size, eight bytes each. The text
// follows, padded so that the next entry begins on an eight-byte boundary; or,
// where texts are read back from a source, where the text stands there.
constexpr std::size_t kEntryHead = 2 * sizeof(std::uint64_t);
constexpr std::size_t kSourceEntry = kEntryHead + sizeof(std::uint64_t);

// How much of a text read back from the source is compared at a time, and how many
// texts at most are read back to tell whether a question was given before.
constexpr std::size_t kReadBack = 4096;
constexpr int kMostReadBack = 16;

// Blocks are large enough to be laid out in huge pages (quiz_storage.h), which on
// these machines are many times cheaper to fault in than as small pages; only the
// pages written to are ever taken. A longer text gets a block of its own size.
constexpr std::size_t kBlock = std::size_t{8} << 20;

// The table is doubled before it is half full, so a look finds a free slot soon.
// Small, it comes from the heap; past a megabyte it is laid out in huge pages too.
constexpr std::size_t kFirstSlots = 1024;
constexpr std::size_t kHeapSlots = 65536;
constexpr std::size_t kFirstPagedSlots = 524288;

std::size_t entryBytes(std::size_t textSize) {
  return (kEntryHead + textSize + 7) & ~std::size_t{7};
}

std::uint64_t entryWord(const char* entry, int word) {
  std::uint64_t value;
  std::memcpy(&value, entry + word * sizeof value, sizeof value);
  return value;
}

std::string_view entryText(const char* entry) {
  return {entry + kEntryHead, static_cast<std::size_t>(entryWord(entry, 1))};
}

bool readsBack(const QuestionTexts& t) {
  return t.source.read != nullptr;
}

// Whether the entry's text, read back from the source, is `text`. `readsLeft`
// bounds the texts read back for one question: distinct texts of one size and one
// hash only come from a file made to have them, and each costs a read.
bool sourceHolds(QuestionTexts& t, const char* entry, std::string_view text, int& readsLeft) {
  if (entry == t.recalledEntry) return text == std::string_view(t.recalled, text.size());
  if (readsLeft == 0) return false;
  --readsLeft;
  const std::uint64_t offset = entryWord(entry, 2);
  char piece[kReadBack];
  for (std::size_t at = 0; at < text.size(); at += kReadBack) {
    const std::size_t size = std::min(kReadBack, text.size() - at);
    if (!t.source.read(t.source.context, offset + at, piece, size) ||
        std::memcmp(piece, text.data() + at, size) != 0) {
      return false;
    }
  }
  if (text.size() <= QuestionTexts::kRecalled) {
    if (!text.empty()) std::memcpy(t.recalled, text.data(), text.size());
    t.recalledEntry = entry;
  }
  return true;
}

// Whether the entry kept before holds `text`. Sizes are told apart from the head.
bool sameText(QuestionTexts& t, const char* entry, std::string_view text, int& readsLeft) {
  if (entryWord(entry, 1) != text.size()) return false;
  if (!readsBack(t)) return entryText(entry) == text;
  return sourceHolds(t, entry, text, readsLeft);
}

// A block of its own for an entry of `bytes` that the last one has no room for. A
// last block that keeps nothing (it only ever held the questions of records that
// were dropped) gives way to it.
[[gnu::noinline]] char* newBlockFor(QuestionTexts& t, std::size_t bytes) {
  QuizStorage block;
  if (t.spare.capacity >= std::max(kBlock, bytes)) {
    // Pages the table had already taken: fresh ones cost the system far more to
    // hand out than to write over.
    block = std::exchange(t.spare, QuizStorage{});  // a moved-from one keeps its sizes
    block.size = 0;
  } else if (!growQuizStorage(block, std::max(kBlock, bytes))) {
    throw std::bad_alloc();
  }
  if (!t.blocks.empty() && t.blocks.back().size == 0) {
    t.blocks.back() = std::move(block);
  } else {
    t.blocks.push_back(std::move(block));
  }
  return t.blocks.back().block.get();
}

QuestionTexts::Slot* slotsOf(const QuestionTexts& t) {
  return reinterpret_cast<QuestionTexts::Slot*>(t.table.block.get());
}

// Where the held entry goes: right after the last block's kept entries.
char* roomFor(QuestionTexts& t, std::size_t bytes) {
  if (!t.blocks.empty()) {
    const QuizStorage& last = t.blocks.back();
    if (last.capacity - last.size >= bytes) return last.block.get() + last.size;
  }
  return newBlockFor(t, bytes);
}

// Twice the slots (or the first ones), every kept entry placed anew. Taken in
// the order of the old slots, they land in the new ones nearly in order too (a
// slot's hash places it where it was, or as far again), so the table is written
// as it is read, not at random.
[[gnu::noinline]] void growTable(QuestionTexts& t) {
  std::size_t slots = t.slots == 0 ? kFirstSlots : t.slots * 2;
  if (t.slots >= kHeapSlots) slots = std::max(slots, kFirstPagedSlots);
  // Zeroed as it comes: a large table's fresh pages are, and are not written twice.
  QuizStorage larger;
  if (!newZeroedQuizStorage(larger, slots * sizeof(QuestionTexts::Slot))) throw std::bad_alloc();
  auto* to = reinterpret_cast<QuestionTexts::Slot*>(larger.block.get());
  const std::size_t mask = slots - 1;
  const QuestionTexts::Slot* from = slotsOf(t);
  for (std::size_t k = 0; k < t.slots; ++k) {
    if (from[k].entry == nullptr) continue;
    std::size_t i = from[k].hash & mask;
    while (to[i].entry != nullptr) i = (i + 1) & mask;
    to[i] = from[k];
  }
  if (t.table.capacity >= kBlock) t.spare = std::exchange(t.table, QuizStorage{});
  t.table = std::move(larger);
  t.slots = slots;
}

// The text set aside was kept before: its room goes back, and a question held
// after it moves down into it.
void giveBack(QuestionTexts& t) {
  QuizStorage& block = t.blocks[t.setAsideBlock];
  if (t.holding && t.setAsideBlock + 1 == t.blocks.size()) {
    std::memmove(block.block.get() + t.setAsideAt, block.block.get() + block.size, t.heldBytes);
  }
  block.size = t.setAsideAt;
}

// The hash of `text`, eight bytes at a time: three instructions a word and a final
// mix, where a general purpose hash costs several times as much on lines of a few
// dozen bytes. Every bit of the result depends on every byte; texts with equal
// hashes are told apart by their bytes.
std::uint64_t hashOf(std::string_view text) {
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
  std::uint64_t hash = text.size() * kOdd;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    hash = (hash + word) * kOdd;
  }
  if (at < text.size()) {
    // The last few bytes as a word, padded with zeros: on a little-endian machine
    // the last eight bytes of a text that has them, shifted, in one load.
    const std::size_t left = text.size() - at;
    std::uint64_t tail = 0;
    if (std::endian::native == std::endian::little && text.size() >= 8) {
      std::memcpy(&tail, text.data() + text.size() - 8, sizeof tail);
      tail >>= 8 * (8 - left);
    } else {
      for (std::size_t i = 0; i < left; ++i) {
        tail |= std::uint64_t{static_cast<unsigned char>(text[at + i])} << (8 * i);
      }
    }
    hash = (hash + tail) * kOdd;
  }
  hash ^= hash >> 32;
  hash *= kOdd;
  return hash ^ (hash >> 29);
}

// Asks for the memory at `address` ahead of its use: the slot a question will be
// looked for in is fetched while the rest of its record is read, rather than
// waited for once the record loads.
void fetchAhead(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

}  // namespace

void holdQuestion(QuestionTexts& t, std::string_view text, std::int64_t line) {
  t.holding = false;
  const bool back = readsBack(t);
  if (back) t.heldText.assign(text);
  const std::size_t bytes = back ? kSourceEntry : entryBytes(text.size());
  char* entry = roomFor(t, bytes);
  const std::uint64_t hash = hashOf(text);
  if (!back && !text.empty()) std::memcpy(entry + kEntryHead, text.data(), text.size());
  const std::uint64_t size = text.size();
  std::memcpy(entry, &line, sizeof line);
  std::memcpy(entry + sizeof line, &size, sizeof size);
  t.heldBytes = bytes;
  t.heldHash = hash;
  t.holding = true;
  if (t.slots != 0) fetchAhead(slotsOf(t) + (hash & (t.slots - 1)));
}

void fetchAheadFor(const QuestionTexts& t, std::string_view text) {
  if (t.slots != 0) fetchAhead(slotsOf(t) + (hashOf(text) & (t.slots - 1)));
}

void keepHeldQuestion(QuestionTexts& t, std::uint64_t offset) {
  if (!t.settled) sameQuestionBefore(t);
  if (!t.holding) return;
  // The table has room for it before it is looked for, which then allocates nothing.
  const bool grown = (t.inTable + 1) * 2 > t.slots;
  if (grown) growTable(t);
  QuizStorage& last = t.blocks.back();
  if (readsBack(t)) {
    std::memcpy(last.block.get() + last.size + kEntryHead, &offset, sizeof offset);
    std::swap(t.heldText, t.setAsideText);
  }
  t.setAsideBlock = t.blocks.size() - 1;
  t.setAsideAt = last.size;
  t.setAsideHash = t.heldHash;
  last.size += t.heldBytes;
  t.holding = false;
  t.settled = false;
  if (grown) fetchAhead(slotsOf(t) + (t.setAsideHash & (t.slots - 1)));
}

std::int64_t sameQuestionBefore(QuestionTexts& t) {
  if (t.settled) return 0;
  t.settled = true;
  const char* entry = t.blocks[t.setAsideBlock].block.get() + t.setAsideAt;
  const std::uint64_t hash = t.setAsideHash;
  const std::string_view text = readsBack(t) ? std::string_view(t.setAsideText) : entryText(entry);
  const std::size_t mask = t.slots - 1;
  int readsLeft = kMostReadBack;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    QuestionTexts::Slot& slot = slotsOf(t)[i];
    if (slot.entry == nullptr) {
      slot = {hash, entry};
      ++t.inTable;
      return 0;
    }
    if (slot.hash == hash && sameText(t, slot.entry, text, readsLeft)) {
      const auto line = static_cast<std::int64_t>(entryWord(slot.entry, 0));
      giveBack(t);
      return line;
    }
  }
}
