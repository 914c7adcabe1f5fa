// The memory a loaded quiz's text lives in: one block for the whole file. Each
// platform provides its own in quiz_storage_posix.cpp or quiz_storage_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// One block of bytes, given back in one piece when its owner drops it. Moving it
// keeps every address in it, so views into it stay good in its new owner.
struct QuizStorage {
  struct Release {
    std::size_t bytes = 0;
    bool mapped = false;                 // from the system's mapping call, not the heap
    void operator()(char* block) const;  // gives the block back
  };
  std::unique_ptr<char, Release> block{nullptr, Release{}};
  std::size_t capacity = 0;  // bytes the block holds
  std::size_t size = 0;      // bytes of it in use, from the start

  QuizStorage() = default;
  QuizStorage(QuizStorage&&) = default;
  QuizStorage& operator=(QuizStorage&&) = default;
};

// Gives `storage` a block of at least `bytes` bytes, keeping the `size` bytes in use
// (a larger block has them copied). False, with `storage` as it was, when the memory
// cannot be had. Large blocks are laid out for fast first touch where the platform
// allows (huge pages on Linux).
bool growQuizStorage(QuizStorage& storage, std::size_t bytes);
