#include "question_bank/question_texts.h"

#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <new>
#include <random>
#include <utility>

namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;
};

void sipRound(SipState& s) {
  s.v0 += s.v1;
  s.v1 = std::rotl(s.v1, 13) ^ s.v0;
  s.v0 = std::rotl(s.v0, 32);
  s.v2 += s.v3;
  s.v3 = std::rotl(s.v3, 16) ^ s.v2;
  s.v0 += s.v3;
  s.v3 = std::rotl(s.v3, 21) ^ s.v0;
  s.v2 += s.v1;
  s.v1 = std::rotl(s.v1, 17) ^ s.v2;
  s.v2 = std::rotl(s.v2, 32);
}

void compress(SipState& s, std::uint64_t word) {
  s.v3 ^= word;
  sipRound(s);
  sipRound(s);
  s.v0 ^= word;
}

// The little-endian word of the `count` bytes at `bytes` (at most eight).
std::uint64_t littleEndianWord(const char* bytes, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return word;
}

// A key no file can know: the system's random source, with the time and an
// address mixed in, in case that source is not random.
std::uint64_t randomKeyWord(const void* where, int which) {
  std::random_device device;
  const std::uint64_t drawn = (std::uint64_t{device()} << 32) ^ device();
  const auto now =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto address = reinterpret_cast<std::uintptr_t>(where);
  return sipHash24(drawn, now ^ (address << 1) ^ static_cast<std::uint64_t>(which), {});
}

}  // namespace

std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) compress(s, littleEndianWord(bytes.data() + at, 8));
  const std::uint64_t last = littleEndianWord(bytes.data() + at, bytes.size() - at) |
                             (std::uint64_t{bytes.size() & 0xFF} << 56);
  compress(s, last);
  s.v2 ^= 0xFF;
  for (int round = 0; round < 4; ++round) sipRound(s);
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

namespace {

std::string_view textOf(const QuestionTexts::Kept& kept) {
  return {kept.text, kept.size};
}

// A copy of `text` after the texts kept before it; a text longer than a block
// gets one of its own.
const char* copyOf(QuestionTexts& t, std::string_view text) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  if (text.size() > t.room) {
    const std::size_t size = std::max(kBlock, text.size());
    t.blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
    t.next = t.blocks.back().get();
    t.room = size;
  }
  char* const copy = t.next;
  std::copy(text.begin(), text.end(), copy);
  t.next += text.size();
  t.room -= text.size();
  return copy;
}

// The slot the text whose hash is `hash` is looked for from, among `slots`.
std::size_t slotOf(std::uint64_t hash, std::size_t slots) {
  return static_cast<std::size_t>(hash) & (slots - 1);
}

// What a slot keeps of a hash: its high half, the low bits having named the slot.
std::uint32_t tagOf(std::uint64_t hash) {
  return static_cast<std::uint32_t>(hash >> 32);
}

// Twice the slots (or the first ones), every text placed anew.
void growTable(QuestionTexts& t) {
  std::vector<QuestionTexts::Slot> larger(t.slots.empty() ? 1024 : t.slots.size() * 2,
                                          QuestionTexts::Slot{0, 0});
  const std::size_t mask = larger.size() - 1;
  for (std::size_t index = 0; index < t.kept.size(); ++index) {
    std::size_t i = slotOf(t.kept[index].hash, larger.size());
    while (larger[i].entry != 0) i = (i + 1) & mask;
    larger[i] = {tagOf(t.kept[index].hash), static_cast<std::uint32_t>(index + 1)};
  }
  t.slots.swap(larger);
}

}  // namespace

void holdQuestion(QuestionTexts& t, std::string_view text, std::int64_t line) {
  t.held.assign(text);
  t.heldLine = line;
  t.holding = true;
}

void keepHeldQuestion(QuestionTexts& t) {
  if (t.lookDue) sameQuestionBefore(t);
  if (!t.holding) return;
  std::swap(t.keptText, t.held);
  t.keptLine = t.heldLine;
  t.holding = false;
  t.lookDue = true;
}

std::int64_t sameQuestionBefore(QuestionTexts& t) {
  if (!t.lookDue) return 0;
  t.lookDue = false;
  if (t.slots.empty()) {
    t.key[0] = randomKeyWord(&t, 0);
    t.key[1] = randomKeyWord(&t, 1);
  }
  // A slot's place in t.kept has 32 bits: four thousand million texts, far more
  // than any memory holds with their records.
  if (t.kept.size() == UINT32_MAX) throw std::bad_alloc();
  if ((t.kept.size() + 1) * 2 > t.slots.size()) growTable(t);
  const std::uint64_t hash = sipHash24(t.key[0], t.key[1], t.keptText);
  const std::size_t mask = t.slots.size() - 1;
  std::size_t i = slotOf(hash, t.slots.size());
  for (; t.slots[i].entry != 0; i = (i + 1) & mask) {
    if (t.slots[i].hash != tagOf(hash)) continue;
    const QuestionTexts::Kept& kept = t.kept[t.slots[i].entry - 1];
    if (kept.hash == hash && textOf(kept) == t.keptText) return kept.line;
  }
  t.kept.push_back({copyOf(t, t.keptText), t.keptText.size(), t.keptLine, hash});
  t.slots[i] = {tagOf(hash), static_cast<std::uint32_t>(t.kept.size())};
  return 0;
}
