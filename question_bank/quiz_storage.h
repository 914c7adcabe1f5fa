// Sizing the memory a loaded quiz lives in (QuizStorage is declared in the chief header).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>

#include "question_bank/question_bank.h"

// The most questions a file of `fileBytes` bytes can hold.
std::size_t questionBound(std::uint64_t fileBytes);

// Sets up `storage` for a file of `fileBytes` bytes, dropping whatever it held,
// and returns the memory to load into. Falls back to heap memory if no mapping
// can be had.
std::pmr::memory_resource* prepareQuizStorage(QuizStorage& storage, std::uint64_t fileBytes);
