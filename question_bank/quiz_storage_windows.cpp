// On Windows a loaded quiz's text lives on the ordinary heap: the huge-page mapping
// is a Linux measure, and the heap serves files of any size well enough.
#include <cstdlib>
#include <cstring>

#include "question_bank/quiz_storage.h"

void QuizStorage::Release::operator()(char* block) const {
  std::free(block);
}

bool growQuizStorage(QuizStorage& storage, std::size_t bytes) {
  if (bytes <= storage.capacity) return true;
  char* block = static_cast<char*>(std::malloc(bytes));
  if (block == nullptr) return false;
  if (storage.size > 0) std::memcpy(block, storage.block.get(), storage.size);
  storage.block = std::unique_ptr<char, QuizStorage::Release>(block, QuizStorage::Release{bytes});
  storage.capacity = bytes;
  return true;
}
