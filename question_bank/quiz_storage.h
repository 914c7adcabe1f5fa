// The memory a loaded quiz lives in: one block for the whole file's text, and the
// list of where its questions stand. A bank of a million questions needs hundreds of
// megabytes at once, which each platform hands out its own best way
// (quiz_storage_posix.cpp, quiz_storage_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

// A block of at least `bytes` bytes for a loaded quiz: large ones laid out for fast
// first touch where the platform allows (huge pages on Linux), small ones from the
// heap. Null when the memory cannot be had.
char* takeQuizPages(std::size_t bytes);

// takeQuizPages, every byte zero: fresh pages are, and are not written to again.
char* takeZeroedQuizPages(std::size_t bytes);

// Gives back a block from takeQuizPages, with the `bytes` it was asked for.
void giveQuizPages(char* block, std::size_t bytes);

// One block of bytes, given back in one piece when its owner drops it. Moving it
// keeps every address in it, so views into it stay good in its new owner.
struct QuizStorage {
  struct Release {
    std::size_t bytes = 0;
    void operator()(char* block) const { giveQuizPages(block, bytes); }
  };
  std::unique_ptr<char, Release> block{nullptr, Release{}};
  std::size_t capacity = 0;  // bytes the block holds
  std::size_t size = 0;      // bytes of it in use, from the start

  QuizStorage() = default;
  QuizStorage(QuizStorage&&) = default;
  QuizStorage& operator=(QuizStorage&&) = default;
};

// The bytes of `storage` in use.
inline std::string_view bytesOf(const QuizStorage& storage) {
  return {storage.block.get(), storage.size};
}

// Gives `storage` a block of at least `bytes` bytes, keeping the `size` bytes in use
// (a larger block has them copied). False, with `storage` as it was, when the memory
// cannot be had.
bool growQuizStorage(QuizStorage& storage, std::size_t bytes);

// Gives `storage` a new block of at least `bytes` bytes, all zero, none in use, in
// place of any it had. False, with `storage` as it was, when the memory cannot be
// had.
bool newZeroedQuizStorage(QuizStorage& storage, std::size_t bytes);

// A standard allocator on takeQuizPages, for a list as long as a bank's questions:
// a million places fill their pages faster as a few huge pages than as thousands of
// small ones, each faulted in on its own.
template <typename T>
struct QuizPageAllocator {
  using value_type = T;

  QuizPageAllocator() = default;
  template <typename U>
  QuizPageAllocator(const QuizPageAllocator<U>&) {}

  // Throws std::bad_alloc, as every allocator does, when the memory cannot be had.
  T* allocate(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    char* block = takeQuizPages(n * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return reinterpret_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t n) {
    giveQuizPages(reinterpret_cast<char*>(block), n * sizeof(T));
  }

  template <typename U>
  bool operator==(const QuizPageAllocator<U>&) const {
    return true;
  }
};
