// The memory a loaded quiz lives in. Each platform provides its own in
// quiz_storage_posix.cpp or quiz_storage_windows.cpp; the loader only asks for a
// memory resource sized for the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>

// Memory for one loaded list: where the platform allows, a single mapping holding
// the list and every string in it, given back in one piece when the owner drops
// it; otherwise an arena on the heap. Moving it keeps every address in it. It is
// never assigned: a list made in the memory it held would be left without any
// (LoadedQuiz holds the two together).
struct QuizStorage {
  struct Release {
    std::size_t bytes = 0;
    void operator()(void* mapping) const;  // gives a mapping back to the system
  };
  std::unique_ptr<void, Release> mapping{nullptr, Release{}};
  std::unique_ptr<std::pmr::monotonic_buffer_resource> arena;

  QuizStorage() = default;
  QuizStorage(QuizStorage&&) = default;
  QuizStorage& operator=(QuizStorage&&) = delete;
};

// The most questions a file of `fileBytes` bytes can hold.
std::size_t questionBound(std::uint64_t fileBytes);

// Sets up `storage` for a file of `fileBytes` bytes, dropping whatever it held,
// and returns the memory to load into. Falls back to heap memory if no mapping
// can be had.
std::pmr::memory_resource* prepareQuizStorage(QuizStorage& storage, std::uint64_t fileBytes);
