// Writes well-formed quiz files of any size for benchmarks: realistic line
// lengths, one or two correct letters, the same bytes for the same seed.
#pragma once

#include <cstdint>
#include <string>

// The text of a bank of `questions` records (questions of 40-80 characters,
// options of 10-40), deterministic for `seed`.
std::string generateBank(std::int64_t questions, std::uint64_t seed);

// Writes generateBank(questions, seed) to `path`. False if it cannot be written.
bool writeBank(const std::string& path, std::int64_t questions, std::uint64_t seed);
