/*
 * Builds quiz text from a seeded random sequence and can save it to a file. Each record draws its
 * question, four options and answer letters in turn from one shared generator, so adding, removing
 * or reordering a draw changes all the text after it.
 */
#include "bench/bank_generator.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

// splitmix64: tiny, fast, and the same on every platform and library.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Both ends are included, and high must not be below low.
  int between(int low, int high) { return low + static_cast<int>(next() % (high - low + 1)); }
};

constexpr std::array<std::string_view, 32> kWords = {
    "which",  "value",   "system", "memory",  "network", "planet", "number", "river",
    "answer", "compile", "linker", "thread",  "process", "energy", "orbit",  "vector",
    "string", "pointer", "signal", "kernel",  "option",  "stream", "buffer", "record",
    "prime",  "square",  "ocean",  "element", "history", "region", "letter", "format"};

void appendText(std::string& out, Random& random, int length) {
  const std::size_t start = out.size();
  while (out.size() - start < static_cast<std::size_t>(length)) {
    if (out.size() != start) out += ' ';
    out += kWords[random.next() % kWords.size()];
  }
  // The last word is cut to reach the exact length, which must be at least 1 for back() below.
  out.resize(start + static_cast<std::size_t>(length));
  if (out.back() == ' ') out.back() = 'x';  // keep the line's end visible
}

}  // namespace

std::string generateBank(std::int64_t questions, std::uint64_t seed) {
  Random random{seed};
  std::string out;
  // Records average about 179 bytes, so this usually spares regrowth.
  out.reserve(static_cast<std::size_t>(questions) * 190);
  for (std::int64_t i = 0; i < questions; ++i) {
    if (i != 0) out += '\n';
    appendText(out, random, random.between(40, 79));
    out += "?\n";
    for (int option = 0; option < 4; ++option) {
      appendText(out, random, random.between(10, 40));
      out += '\n';
    }
    const int first = random.between(0, 3);
    out += "Correct: ";
    out += static_cast<char>('A' + first);
    if (random.next() % 3 == 0) {
      out += ", ";
      // Adding 1 to 3 modulo 4 never gives the first letter again: D (3) plus 2 is 5, which wraps
      // to 1, B.
      out += static_cast<char>('A' + (first + random.between(1, 3)) % 4);
    }
    out += '\n';
  }
  return out;
}

bool writeBank(const std::string& path, std::int64_t questions, std::uint64_t seed) {
  const std::string text = generateBank(questions, seed);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose comes first so that the file is closed even after a short write; it also reports a
  // failed final flush.
  return std::fclose(file) == 0 && written;
}
