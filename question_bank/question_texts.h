// The question texts of a bank's records, to spot a question given twice (allowed,
// but seldom meant: a copy-and-paste slip); the checker and the converter's quiz.txt
// writer both point it out. Each distinct text is kept once, in blocks that never
// move, and found again through a table of their hashes: one look in the table a
// question, however many there are. At a million questions the table is far
// larger than the cache, so the look for a question is best made a record after it
// is kept, when the slot it needs has had the time to come from memory.
//
// A text that can be read again where it stands in the file (TextSource) is not
// kept at all, only where it stands: a question is then read back from the file
// only when another has its hash, and a bank costs a few dozen bytes a question.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/quiz_storage.h"

// Where kept texts can be read again: `read` puts the `size` bytes at `offset` of
// the file being read into `into`, or returns false when it cannot.
struct TextSource {
  void* context = nullptr;
  bool (*read)(void* context, std::uint64_t offset, char* into, std::size_t size) = nullptr;
};

struct QuestionTexts {
  // Set before the first question is held: texts are kept as where they stand in
  // the source, not copied.
  TextSource source{};
  // A text kept: its hash, and where its entry stands (its line and size, eight
  // bytes each, then its bytes, or where they stand in the source).
  struct Slot {
    std::uint64_t hash;
    const char* entry;  // null: the slot is free
  };
  // Entries in the order their records loaded; the last block is being filled,
  // and `size` is what kept entries take.
  std::vector<QuizStorage> blocks;
  QuizStorage table;        // the slots: a power of two of them, or none
  QuizStorage spare;        // a large table given up as the table grew, for the next block
  std::size_t slots = 0;    // how many
  std::size_t inTable = 0;  // texts in the table
  // The question of the record being read, written after the last kept entry.
  std::size_t heldBytes = 0;
  std::uint64_t heldHash = 0;
  bool holding = false;
  // The last question kept, not looked for yet: its block and where it begins.
  std::size_t setAsideBlock = 0;
  std::size_t setAsideAt = 0;
  std::uint64_t setAsideHash = 0;
  bool settled = true;
  // With a source: the texts of the question held and of the one set aside, and the
  // last text found again in the source (when short), so that a question given many
  // times is not read back each time.
  std::string heldText{};
  std::string setAsideText{};
  static constexpr std::size_t kRecalled = 256;
  const char* recalledEntry = nullptr;
  char recalled[kRecalled]{};
};

// Holds `text`, the question of a record beginning at `line`, until that record is
// kept (it loads, or is written) or the next one is held. Throws std::bad_alloc when
// memory runs out.
void holdQuestion(QuestionTexts& texts, std::string_view text, std::int64_t line);

// A record with `text` for its question is to come a few records on: the table's
// slot for it is fetched from memory meanwhile. Only a hint; changes nothing.
void fetchAheadFor(const QuestionTexts& texts, std::string_view text);

// The record whose question is held is kept: so is its question, to be looked for
// among those before it by sameQuestionBefore; `offset` is where its text stands in
// the source, if there is one. Throws std::bad_alloc when memory runs out.
void keepHeldQuestion(QuestionTexts& texts, std::uint64_t offset = 0);

// The question kept last (once, before the next is kept): the line of the first
// question before it with the same text, else 0. Allocates nothing. A text that
// cannot be read back from the source is taken for another; so is one behind more
// than a few others of the same size and hash, which only a file made so has.
std::int64_t sameQuestionBefore(QuestionTexts& texts);
