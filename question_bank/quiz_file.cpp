#include "question_bank/quiz_file.h"

#include <algorithm>
#include <memory>
#include <new>

#include "question_bank/quiz_storage.h"

namespace {

// Reads the open `file` through one buffer into `parser`.
ParseResult readAndParse(QuizFile& file, QuizStorage* storage, QuizParser& parser) {
  // In the mapping the list is reserved at its largest possible length: its pages
  // are only touched as questions arrive, and it never moves.
  if (storage != nullptr && storage->mapping && parser.sink.keepQuestions) {
    parser.result.questions.reserve(questionBound(file.size));
  }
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

ParseResult parseQuizFile(const std::string& filename, QuizStorage* storage, ParseSink sink) {
  QuizFile file;
  if (!openQuizFile(filename, file)) {
    if (sink.problem != nullptr) sink.problem(sink.context, {ProblemKind::CannotOpen, 0, 0}, {});
    return {};
  }
  return parseOpenQuizFile(file, storage, sink);
}

ParseResult parseOpenQuizFile(QuizFile& file, QuizStorage* storage, ParseSink sink) {
  QuizParser parser = newQuizParser(storage != nullptr ? prepareQuizStorage(*storage, file.size)
                                                       : std::pmr::get_default_resource(),
                                    sink);
  // Results are moved, never assigned: assigning would copy every question out of
  // the storage's memory into the heap.
  try {
    ParseResult result = readAndParse(file, storage, parser);
    closeQuizFile(file);
    return result;
  } catch (const std::bad_alloc&) {
    // A line of gigabytes, or more questions than memory holds: keep what loaded
    // and say why the rest did not, rather than die.
    closeQuizFile(file);
    return abandonQuiz(parser);
  }
}
