// On Linux a million questions would otherwise fault in well over 100 000 small
// pages one by one: the list lives in one mapping advised for transparent huge pages.
#include "question_bank/quiz_storage.h"

#include <sys/mman.h>

#include <cstdint>

#include "question_bank/question_bank.h"

namespace {

// Transparent huge pages are 2 MiB and only fill 2 MiB-aligned ranges.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void QuizStorage::Release::operator()(void* mapping) const {
  munmap(mapping, bytes);
}

std::pmr::memory_resource* prepareQuizStorage(QuizStorage& storage, std::uint64_t fileBytes) {
  storage.arena.reset();
  storage.mapping.reset();
  // Room for a list reserved at its largest possible length, plus the strings of a
  // typical bank (about 1.8 times the file). Untouched pages cost nothing, as the
  // mapping is made without reserving swap; a stranger file that needs more just
  // continues in ordinary heap memory.
  const std::uint64_t wanted =
      questionBound(fileBytes) * sizeof(Question) + fileBytes * 2 + (std::uint64_t{1} << 20);
  const std::size_t bytes = static_cast<std::size_t>(wanted) + kHugePage;
  void* mapping = wanted < SIZE_MAX / 2 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                                        : MAP_FAILED;
  if (mapping == MAP_FAILED) {
    storage.arena =
        std::make_unique<std::pmr::monotonic_buffer_resource>(std::pmr::new_delete_resource());
    return storage.arena.get();
  }
  storage.mapping = {mapping, QuizStorage::Release{bytes}};
  const auto address = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (address + kHugePage - 1) & ~(kHugePage - 1);
  void* start = reinterpret_cast<void*>(aligned);
  const std::size_t usable = bytes - (aligned - address);
  madvise(start, usable, MADV_HUGEPAGE);  // a hint: without it the pages are just smaller
  storage.arena = std::make_unique<std::pmr::monotonic_buffer_resource>(
      start, usable, std::pmr::new_delete_resource());
  return storage.arena.get();
}
