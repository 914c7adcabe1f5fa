// On Windows a loaded quiz lives in an arena on the ordinary heap: the huge-page
// mapping is a Linux measure, and the heap serves banks of any size well enough.
#include "question_bank/quiz_storage.h"

void QuizStorage::Release::operator()(void*) const {
  // Nothing to give back: this platform never makes a mapping.
}

std::pmr::memory_resource* prepareQuizStorage(QuizStorage& storage, std::uint64_t) {
  storage.arena.reset();
  storage.mapping.reset();
  storage.arena =
      std::make_unique<std::pmr::monotonic_buffer_resource>(std::pmr::new_delete_resource());
  return storage.arena.get();
}
