#include "question_bank/quiz_storage.h"

std::size_t questionBound(std::uint64_t fileBytes) {
  // The shortest record that loads is five line ends and "Correct: A\n": 16 bytes.
  return static_cast<std::size_t>(fileBytes / 16 + 1);
}
