#include "question_bank/quiz_file.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace {

// Reads the open `file` through one buffer into `parser`.
ParseResult readAndParse(QuizFile& file, QuizParser& parser) {
  // Small files need no large buffer (a fresh one costs page faults on every load).
  constexpr std::size_t kMaxBuffer = 256 * 1024;
  const std::size_t bufferSize =
      file.sizeKnown ? static_cast<std::size_t>(std::min<std::uint64_t>(kMaxBuffer, file.size + 1))
                     : kMaxBuffer;
  const std::unique_ptr<char[]> buffer(new char[bufferSize]);
  bool readFailed = false;
  for (;;) {
    const std::int64_t got = readQuizFile(file, buffer.get(), bufferSize);
    if (got < 0) readFailed = true;
    if (got <= 0) break;
    if (!feedQuizBytes(parser, {buffer.get(), static_cast<std::size_t>(got)})) break;
  }
  return finishQuiz(parser, readFailed);
}

}  // namespace

WholeRead readWholeQuizFile(QuizFile& file, QuizStorage& storage) {
  // One byte more than the file's size: the read that finds the end then needs no
  // larger block, and a file that grew since it was opened shows it by filling it.
  constexpr std::uint64_t kLargest = std::numeric_limits<std::size_t>::max() / 2;
  storage.size = 0;
  bool fits = file.size < kLargest && growQuizStorage(storage, file.size + 1);
  if (!fits) {
    // The questions before the part that does not fit can still be played: take
    // the largest block there is, halving down to a small one.
    constexpr std::size_t kSmallest = 64 * 1024;
    std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(file.size, kLargest));
    while (bytes > kSmallest && !growQuizStorage(storage, bytes)) bytes /= 2;
  }
  for (;;) {
    if (storage.size == storage.capacity && (!fits || storage.capacity >= kLargest ||
                                             !growQuizStorage(storage, storage.capacity * 2))) {
      return WholeRead::NoMemory;
    }
    const std::int64_t got =
        readQuizFile(file, storage.block.get() + storage.size, storage.capacity - storage.size);
    if (got < 0) return WholeRead::ReadError;
    if (got == 0) return WholeRead::Complete;
    storage.size += static_cast<std::size_t>(got);
  }
}

ParseResult parseQuizFile(const std::string& filename, ParseSink sink) {
  QuizFile file;
  if (!openQuizFile(filename, file)) {
    if (sink.problem != nullptr) sink.problem(sink.context, {ProblemKind::CannotOpen, 0, 0}, {});
    return {};
  }
  return parseOpenQuizFile(file, sink);
}

ParseResult parseOpenQuizFile(QuizFile& file, ParseSink sink) {
  QuizParser parser = newQuizParser(std::pmr::get_default_resource(), sink);
  try {
    ParseResult result = readAndParse(file, parser);
    closeQuizFile(file);
    return result;
  } catch (const std::bad_alloc&) {
    // A line of gigabytes, or more questions than memory holds: keep what loaded
    // and say why the rest did not, rather than die.
    closeQuizFile(file);
    return abandonQuiz(parser);
  }
}
