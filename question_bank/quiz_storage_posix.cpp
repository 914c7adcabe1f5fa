// On Linux a file of hundreds of megabytes would be read into well over 100 000
// fresh small pages, each faulted in and cleared one by one: a large block is its
// own mapping, advised for transparent huge pages.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "question_bank/quiz_storage.h"

namespace {

// Transparent huge pages are 2 MiB and only fill 2 MiB-aligned ranges.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Small blocks come from the heap: a mapping of its own costs more than it saves.
constexpr std::size_t kMapAbove = std::size_t{4} << 20;

bool mapped(std::size_t bytes) {
  return bytes > kMapAbove && bytes < SIZE_MAX - kHugePage;
}

// Whole huge pages, so that the last one is a huge page too.
std::size_t mappedSize(std::size_t bytes) {
  return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// A new mapping for a large block: its pages are zero until written.
char* newMapping(std::size_t bytes) {
  void* mapping = mmap(nullptr, mappedSize(bytes), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  // A hint: without it the pages are just smaller.
  madvise(mapping, mappedSize(bytes), MADV_HUGEPAGE);
  return static_cast<char*>(mapping);
}

}  // namespace

char* takeQuizPages(std::size_t bytes) {
  return mapped(bytes) ? newMapping(bytes) : static_cast<char*>(std::malloc(bytes));
}

char* takeZeroedQuizPages(std::size_t bytes) {
  return mapped(bytes) ? newMapping(bytes) : static_cast<char*>(std::calloc(bytes, 1));
}

void giveQuizPages(char* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (mapped(bytes)) {
    munmap(block, mappedSize(bytes));
  } else {
    std::free(block);
  }
}
