#include "question_bank/quiz_file.h"

#include <algorithm>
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
