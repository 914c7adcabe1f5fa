/*
 * Takes answers off std::cin only as far as needed, so whatever ends a count or a word stays for
 * the next read. The reads share that stream, and their order decides who gets what: from "10abc",
 * readCount returns 10 and readToken then finds "abc". End of input comes back as a status or
 * false, and leaveAtEndOfInput then ends the program.
 */
#include "game/input.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <iostream>

#include "game/farewell.h"

namespace {

bool isSpace(int c) {
  return std::isspace(c) != 0;
}
bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

}  // namespace

CountReading readCount() {
  std::cout.flush();
  std::istream& in = std::cin;
  int c = in.peek();
  while (c != EOF && isSpace(c)) {
    in.get();
    c = in.peek();
  }
  if (c == EOF) return {CountStatus::EndOfInput, 0};
  const bool hasSign = c == '+' || c == '-';
  const bool negative = c == '-';
  if (hasSign) {
    in.get();
    c = in.peek();
  }
  // A lone sign is reported at once instead of waiting for a word to drop, which
  // would look like a hang to someone who just typed "-" and Enter.
  if (c == EOF || !isDigit(c))
    return {hasSign ? CountStatus::OutOfRange : CountStatus::NotANumber, 0};
  std::int64_t magnitude = 0;
  bool tooLarge = false;
  while (c != EOF && isDigit(c)) {
    in.get();
    if (!tooLarge) {
      magnitude = magnitude * 10 + (c - '0');
      // One more than INT_MAX is let through, since 2147483648 fits an int after a minus sign.
      // Beyond that, digits are still taken but no longer added, so `magnitude` cannot overflow.
      tooLarge = magnitude > std::int64_t{INT_MAX} + 1;
    }
    c = in.peek();
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (tooLarge || value > INT_MAX || value < INT_MIN) return {CountStatus::OutOfRange, 0};
  return {CountStatus::Number, static_cast<int>(value)};
}

bool readToken(std::string& token) {
  constexpr std::size_t kKept = 2;
  std::cout.flush();
  std::istream& in = std::cin;
  token.clear();
  int c = in.peek();
  while (c != EOF && isSpace(c)) {
    in.get();
    c = in.peek();
  }
  if (c == EOF) return false;
  while (c != EOF && !isSpace(c)) {
    in.get();
    if (token.size() < kKept) token += static_cast<char>(c);
    c = in.peek();
  }
  return true;
}

bool readChar(char& c) {
  return static_cast<bool>(std::cin >> c);
}

void leaveAtEndOfInput() {
  std::cout << "\n";
  farewell(FarewellForm::Full);
}
