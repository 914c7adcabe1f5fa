// On Windows a loaded quiz lives on the ordinary heap: the huge-page mapping is a
// Linux measure, and the heap serves blocks of any size well enough.
#include <cstdlib>

#include "question_bank/quiz_storage.h"

char* takeQuizPages(std::size_t bytes) {
  return static_cast<char*>(std::malloc(bytes));
}

char* takeZeroedQuizPages(std::size_t bytes) {
  return static_cast<char*>(std::calloc(bytes, 1));
}

void giveQuizPages(char* block, std::size_t) {
  std::free(block);
}
