// The question texts of a bank's records, to spot a question given twice (allowed,
// but seldom meant: a copy-and-paste slip); the checker and the converter's quiz.txt
// writer both point it out. Each distinct text is kept once, with the line of its
// first record, and found again through a table of their hashes: SipHash-2-4 under
// a key drawn at random for each bank, so that no file can be made whose texts
// share one hash, which would make every look a walk past all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct QuestionTexts {
  // Each text kept, with the line its first record begins at and its hash. The
  // texts stand one after another in blocks that never move, so that neither
  // they nor the list are copied as they grow.
  struct Kept {
    const char* text;
    std::size_t size;
    std::int64_t line;
    std::uint64_t hash;
  };
  std::vector<std::unique_ptr<char[]>> blocks{};
  char* next = nullptr;  // where the last block's free bytes begin
  std::size_t room = 0;  // and how many there are
  std::deque<Kept> kept{};
  // The table: a power of two of slots, under half of them taken, each free
  // (`entry` 0) or the high half of a text's hash and its place in `kept`, plus
  // one. A text is looked for from the slot the low bits of its hash name on.
  struct Slot {
    std::uint32_t hash;
    std::uint32_t entry;
  };
  std::vector<Slot> slots{};
  // SipHash-2-4's key, drawn at random when the first text is kept.
  std::uint64_t key[2] = {0, 0};
  // The question of the record being read, until that record is kept.
  std::string held{};
  std::int64_t heldLine = 0;
  bool holding = false;
  // The question of the record kept last, until it is looked for.
  std::string keptText{};
  std::int64_t keptLine = 0;
  bool lookDue = false;
};

// Holds `text`, the question of a record beginning at `line`, until that record is
// kept (it loads, or is written) or the next one is held. Throws std::bad_alloc when
// memory runs out.
void holdQuestion(QuestionTexts& texts, std::string_view text, std::int64_t line);

// The record whose question is held is kept: so is its question, to be looked for
// among those before it by sameQuestionBefore (which is done first for the one kept
// before, if it was not yet). Throws std::bad_alloc when memory runs out.
void keepHeldQuestion(QuestionTexts& texts);

// The question kept last (once, before the next is kept): the line of the first
// question before it with the same text, else 0, and it is remembered. Throws
// std::bad_alloc when memory runs out.
std::int64_t sameQuestionBefore(QuestionTexts& texts);

// The SipHash-2-4 of `bytes` under the 128-bit key `k0`, `k1`.
std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view bytes);
