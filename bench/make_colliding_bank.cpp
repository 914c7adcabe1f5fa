// make_colliding_bank N KIND FORMAT FILE: N questions whose texts are made to
// share a hash, for the benchmark that holds the memory of question texts to
// linear time on any bank (bench/colliding_banks.py). KIND:
//   ordinary  distinct texts of the same shape, sharing nothing: the yardstick;
//   unkeyed   texts sharing all 64 bits of the unkeyed multiply-and-add hash the
//             memory of texts once used (one word at a time, h = (h + w) * m,
//             then a mix), which anyone could build a file against;
//   keyed     texts sharing their hash's low 16 bits, and so the slot of every
//             table of up to 65 536 slots, under the SipHash-2-4 the memory of
//             texts uses now, but with the key 0: the best a file can do without
//             the key, which the programs draw at random on every run.
// FORMAT is quiz.txt (for the checker) or aiken (for the converter's --from).
// Every text is 24 printable ASCII bytes, "Question" and 16 more.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "question_bank/question_texts.h"

namespace {

constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;

// The inverse of kOdd modulo 2^64, by Newton's iteration.
std::uint64_t inverseOfOdd() {
  std::uint64_t inverse = kOdd;
  for (int i = 0; i < 5; ++i) inverse *= 2 - kOdd * inverse;
  return inverse;
}

std::uint64_t wordOf(std::string_view eight) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(eight[i]);
  return word;
}

std::string bytesOf(std::uint64_t word) {
  std::string eight(8, '\0');
  for (int i = 0; i < 8; ++i) eight[i] = static_cast<char>(word >> (8 * i));
  return eight;
}

bool printable(std::string_view bytes) {
  for (const char c : bytes) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return bytes.back() != ' ';
}

// The second word of the `n`th text: n in base 95, as printable bytes.
std::string counterWord(std::uint64_t n) {
  std::string eight(8, ' ');
  for (int i = 7; i >= 0; --i, n /= 95) eight[i] = static_cast<char>(' ' + n % 95);
  return eight;
}

// The unkeyed hash's state after three words, before its final mix (a bijection,
// so texts equal here share the whole hash).
std::uint64_t unkeyedState(std::uint64_t w1, std::uint64_t w2, std::uint64_t w3) {
  std::uint64_t h = 24 * kOdd;
  for (const std::uint64_t w : {w1, w2, w3}) h = (h + w) * kOdd;
  return h;
}

const std::string kFirst = "Question";

// Texts for `kind`, handed to `onText` one at a time.
template <typename OnText>
bool makeTexts(std::uint64_t count, const std::string& kind, OnText&& onText) {
  if (kind == "ordinary") {
    for (std::uint64_t n = 0; n < count; ++n) onText(kFirst + counterWord(n) + "ordinary");
    return true;
  }
  if (kind == "unkeyed") {
    const std::uint64_t inverse = inverseOfOdd();
    const std::uint64_t w1 = wordOf(kFirst);
    const std::uint64_t target = unkeyedState(w1, wordOf(counterWord(0)), wordOf("unkeyed."));
    for (std::uint64_t n = 0, made = 0; made < count; ++n) {
      const std::uint64_t w2 = wordOf(counterWord(n));
      const std::uint64_t w3 = target * inverse - (unkeyedState(w1, w2, 0) * inverse);
      const std::string third = bytesOf(w3);
      if (!printable(third)) continue;
      onText(kFirst + counterWord(n) + third);
      ++made;
    }
    return true;
  }
  if (kind == "keyed") {
    constexpr std::uint64_t kLow = 0xFFFF;
    const std::uint64_t target = sipHash24(0, 0, kFirst + counterWord(0) + "keyed(0)") & kLow;
    for (std::uint64_t n = 0, made = 0; made < count; ++n) {
      const std::string text = kFirst + counterWord(n) + "keyed(0)";
      if ((sipHash24(0, 0, text) & kLow) != target) continue;
      onText(text);
      ++made;
    }
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: make_colliding_bank N ordinary|unkeyed|keyed quiz.txt|aiken FILE\n";
    return 2;
  }
  const std::uint64_t count = std::stoull(argv[1]);
  const std::string format = argv[3];
  std::ofstream out(argv[4], std::ios::binary);
  const auto write = [&](const std::string& text) {
    if (format == "aiken") {
      out << text << "\nA. Alpha\nB. Bravo\nC. Charlie\nD. Delta\nANSWER: A\n\n";
    } else {
      out << text << "\nAlpha\nBravo\nCharlie\nDelta\nCorrect: A\n\n";
    }
  };
  if ((format != "aiken" && format != "quiz.txt") || !makeTexts(count, argv[2], write)) {
    std::cerr << "make_colliding_bank: unknown kind or format\n";
    return 2;
  }
  return out ? 0 : 1;
}
