// make_bank QUESTIONS [SEED] [FILE]: writes a generated quiz bank (default file quiz.txt).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bank_generator.h"

// Exits 2 on bad arguments and 1 when the file cannot be written.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: %s QUESTIONS [SEED] [FILE]\n", argv[0]);
    return 2;
  }
  char* end = nullptr;
  const long long questions = std::strtoll(argv[1], &end, 10);
  // strtoll stops at the first character it cannot use, so "10k" leaves end at 'k' and is refused;
  // a negative count would become a huge size in generateBank's reserve.
  if (*end != '\0' || questions < 0) {
    std::fprintf(stderr, "make_bank: QUESTIONS must be a whole number\n");
    return 2;
  }
  const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  const std::string path = argc > 3 ? argv[3] : "quiz.txt";
  if (!writeBank(path, questions, seed)) {
    std::fprintf(stderr, "make_bank: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
