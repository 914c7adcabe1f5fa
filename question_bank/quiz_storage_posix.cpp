// On Linux a file of hundreds of megabytes would be read into well over 100 000
// fresh small pages, each faulted in and cleared one by one: a large block is its
// own mapping, advised for transparent huge pages.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "question_bank/quiz_storage.h"

namespace {

// Transparent huge pages are 2 MiB and only fill 2 MiB-aligned ranges.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Small files take a block from the heap: a mapping of its own costs more than it saves.
constexpr std::size_t kMapAbove = std::size_t{4} << 20;

char* mapBlock(std::size_t bytes) {
  void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  madvise(mapping, bytes, MADV_HUGEPAGE);  // a hint: without it the pages are just smaller
  return static_cast<char*>(mapping);
}

}  // namespace

void QuizStorage::Release::operator()(char* block) const {
  if (mapped) {
    munmap(block, bytes);
  } else {
    std::free(block);
  }
}

bool growQuizStorage(QuizStorage& storage, std::size_t bytes) {
  if (bytes <= storage.capacity) return true;
  QuizStorage::Release release{bytes, false};
  char* block = nullptr;
  if (bytes > kMapAbove && bytes < SIZE_MAX - kHugePage) {
    // Whole huge pages, so that the last one is a huge page too.
    release.bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    release.mapped = true;
    block = mapBlock(release.bytes);
  }
  if (block == nullptr) {
    release = {bytes, false};
    block = static_cast<char*>(std::malloc(bytes));
  }
  if (block == nullptr) return false;
  if (storage.size > 0) std::memcpy(block, storage.block.get(), storage.size);
  storage.block = std::unique_ptr<char, QuizStorage::Release>(block, release);
  storage.capacity = release.bytes;
  return true;
}
