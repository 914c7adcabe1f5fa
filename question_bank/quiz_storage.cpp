/*
 * Swaps a storage's block for a new one, taken before the old is given back, so both exist for a
 * moment and failure changes nothing.
 */
#include "question_bank/quiz_storage.h"

#include <cstring>

bool growQuizStorage(QuizStorage& storage, std::size_t bytes) {
  if (bytes <= storage.capacity) return true;
  char* block = takeQuizPages(bytes);
  if (block == nullptr) return false;
  if (storage.size > 0) std::memcpy(block, storage.block.get(), storage.size);
  // Frees the old block with its own Release's byte count, so the copy must come first.
  storage.block = std::unique_ptr<char, QuizStorage::Release>(block, QuizStorage::Release{bytes});
  storage.capacity = bytes;
  return true;
}

bool newZeroedQuizStorage(QuizStorage& storage, std::size_t bytes) {
  char* block = takeZeroedQuizPages(bytes);
  if (block == nullptr) return false;
  storage.block = std::unique_ptr<char, QuizStorage::Release>(block, QuizStorage::Release{bytes});
  storage.capacity = bytes;
  // Nothing was copied over, so no bytes count as used.
  storage.size = 0;
  return true;
}
