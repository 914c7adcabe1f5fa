#include "question_bank/quiz_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The window parseOpenQuizFile reads through, a piece at a time. Small files need
// no large one (a fresh one costs page faults on every read).
constexpr std::size_t kWindow = 256 * 1024;

// Room for the next bytes in a window that holds only the line not yet ended: the
// window itself at first, twice as much when one line fills it.
bool makeWindowRoom(void*, QuizStorage& window, const QuizFile& file) {
  if (window.size < window.capacity) return true;
  if (window.capacity == 0) {
    return growQuizStorage(
        window, file.sizeKnown
                    ? static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, file.size + 1))
                    : kWindow);
  }
  return window.capacity < std::numeric_limits<std::size_t>::max() / 2 &&
         growQuizStorage(window, window.capacity * 2);
}

// The parser has had every whole line: only the line not yet ended stays, at the
// start of the window. The room a long line took is not kept for the rest of the
// file.
void slideWindow(void*, const QuizParser&, QuizStorage& window, std::size_t fedUntil) {
  const std::size_t unfed = window.size - fedUntil;
  QuizStorage smaller;
  if (window.capacity > kWindow && unfed < kWindow && growQuizStorage(smaller, kWindow)) {
    std::memcpy(smaller.block.get(), window.block.get() + fedUntil, unfed);
    smaller.size = unfed;
    window = std::move(smaller);
    return;
  }
  std::memmove(window.block.get(), window.block.get() + fedUntil, unfed);
  window.size = unfed;
}

}  // namespace

ReadEnd readQuizText(QuizFile& file, QuizStorage& text, QuizParser& parser, TextKeeper keeper) {
  std::size_t fedUntil = 0;  // bytes of the text fed to the parser
  // Feeds the text read but its last `unfed` bytes, and lets the keeper let go of
  // what it no longer wants; false once the parser wants nothing more.
  const auto feedAllBut = [&](std::size_t unfed) {
    const std::size_t until = text.size - unfed;
    const bool more = feedQuizBytes(parser, bytesOf(text).substr(fedUntil, until - fedUntil));
    if (keeper.fed != nullptr) keeper.fed(keeper.context, parser, text, until);
    fedUntil = text.size - unfed;
    return more;
  };
  ReadEnd end = ReadEnd::Complete;
  for (;;) {
    if (!keeper.makeRoom(keeper.context, text, file)) {
      end = ReadEnd::NoMemory;
      break;
    }
    const std::size_t room = std::min(keeper.piece, text.capacity - text.size);
    const std::int64_t got = readQuizFile(file, text.block.get() + text.size, room);
    if (got <= 0) {
      if (got < 0) end = ReadEnd::ReadError;
      break;
    }
    const std::string_view piece(text.block.get() + text.size, static_cast<std::size_t>(got));
    const std::size_t carried = text.size - fedUntil;  // the line the piece goes on with
    text.size += piece.size();
    const std::size_t lastLineFeed = piece.rfind('\n');
    if (lastLineFeed == std::string_view::npos) continue;  // the line goes on
    if (carried >= keeper.piece) {
      const std::size_t firstLineFeed = piece.find('\n');
      if (firstLineFeed != lastLineFeed && !feedAllBut(piece.size() - firstLineFeed - 1)) {
        return ReadEnd::Complete;
      }
    }
    // Nothing after a 0x1A byte is text.
    if (!feedAllBut(piece.size() - lastLineFeed - 1)) return ReadEnd::Complete;
  }
  // The last line, which no line feed ended (or which the read stopped inside).
  feedLastQuizBytes(parser, bytesOf(text).substr(fedUntil));
  return end;
}

ParseResult endQuiz(QuizParser& parser, ReadEnd end) {
  if (end == ReadEnd::NoMemory) return abandonQuiz(parser);
  return finishQuiz(parser, end == ReadEnd::ReadError);
}

ParseResult parseQuizFile(const std::string& filename, ParseSink sink) {
  QuizFile file;
  if (!openQuizFile(filename, file)) {
    if (sink.problem != nullptr) sink.problem(sink.context, {ProblemKind::CannotOpen, 0, 0}, {});
    return {};
  }
  ParseResult result = parseOpenQuizFile(file, sink);
  closeQuizFile(file);
  return result;
}

ParseResult parseOpenQuizFile(QuizFile& file, ParseSink sink) {
  QuizParser parser = newQuizParser(std::pmr::get_default_resource(), sink);
  QuizStorage window;
  try {
    return endQuiz(
        parser, readQuizText(file, window, parser,
                             {.makeRoom = makeWindowRoom, .fed = slideWindow, .piece = kWindow}));
  } catch (const std::bad_alloc&) {
    // A line of gigabytes, or more questions than memory holds: keep what loaded
    // and say why the rest did not, rather than die.
    return abandonQuiz(parser);
  }
}
