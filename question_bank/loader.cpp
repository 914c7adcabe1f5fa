#include <algorithm>
#include <cstring>
#include <iostream>
#include <limits>
#include <new>
#include <vector>

#include "question_bank/question_bank.h"
#include "question_bank/quiz_file.h"
#include "question_bank/quiz_parser.h"

namespace {

// The messages are written as the problems are met, through a small fixed buffer:
// a file of a million bad records would otherwise cost a million writes. Nothing
// else is written while a file loads, so the order of the output is kept, and the
// buffer never grows, so a problem costs no memory (not even when the problem is
// that memory ran out).
struct Messages {
  char bytes[4096];
  std::size_t used = 0;
};

void flush(Messages& messages) {
  std::cerr.write(messages.bytes, static_cast<std::streamsize>(messages.used));
  messages.used = 0;
}

void writeMessage(Messages& messages, ProblemKind kind) {
  const std::string_view text = problemMessage(kind);
  if (messages.used + text.size() > sizeof messages.bytes) flush(messages);
  std::memcpy(messages.bytes + messages.used, text.data(), text.size());
  messages.used += text.size();
}

// The shortest record that loads: five line ends and "Correct: A\n".
constexpr std::size_t kShortestRecord = 16;

// Bytes that no question holds (bad records, blank lines) are let go once this
// many lie together; fewer are not worth moving the text for. So a file of bad
// records costs about a piece of memory, and one of good records moves no byte.
constexpr std::size_t kLetGoFrom = 4096;

// Bytes of the text to let go: [from, to), and the first question after them.
struct Gap {
  std::size_t from;
  std::size_t to;
  std::size_t nextQuestion;
};

struct Loading {
  Messages messages;
  LoadedQuiz quiz;
  // Bytes fed to the parser and let go since; every byte still to come lies after
  // them, so an offset the parser gives less this is a place in the text.
  std::uint64_t dropped = 0;
  std::vector<Gap> gaps;  // found while the piece being parsed was
};

// Where the record at `place` ends: after its sixth line end, or `limit` if that
// comes first (a record can end at the end of the text).
std::size_t recordEnd(const LoadedQuiz& quiz, std::size_t place, std::size_t limit) {
  const std::string_view text = bytesOf(quiz.text).substr(0, limit);
  std::size_t pos = place;
  for (int line = 0; line < 6 && pos < limit; ++line) {
    const std::size_t lineFeed = text.find('\n', pos);
    pos = lineFeed == std::string_view::npos ? limit : lineFeed + 1;
  }
  return pos;
}

// The bytes after the last question kept (or from the start) up to `to`, if there
// are enough to let go.
void noteGap(Loading& loading, std::size_t to) {
  const LoadedQuiz& quiz = loading.quiz;
  std::size_t from = 0;
  if (!quiz.questions.empty()) {
    const auto last = static_cast<std::size_t>(quiz.questions.back());
    if (to - last < kLetGoFrom) return;  // no record is that short with that many to spare
    from = recordEnd(quiz, last, to);
  }
  if (to - from >= kLetGoFrom) loading.gaps.push_back({from, to, quiz.questions.size()});
}

// Closes the gaps noted, moving what follows each one down, the places of the
// questions there with it.
void letGo(Loading& loading) {
  if (loading.gaps.empty()) return;
  LoadedQuiz& quiz = loading.quiz;
  char* text = quiz.text.block.get();
  std::size_t shift = 0;
  for (std::size_t i = 0; i < loading.gaps.size(); ++i) {
    const Gap& gap = loading.gaps[i];
    const bool last = i + 1 == loading.gaps.size();
    const std::size_t until = last ? quiz.text.size : loading.gaps[i + 1].from;
    const std::size_t questionsUntil =
        last ? quiz.questions.size() : loading.gaps[i + 1].nextQuestion;
    shift += gap.to - gap.from;
    std::memmove(text + gap.to - shift, text + gap.to, until - gap.to);
    for (std::size_t q = gap.nextQuestion; q < questionsUntil; ++q) quiz.questions[q] -= shift;
  }
  quiz.text.size -= shift;
  loading.dropped += shift;
  loading.gaps.clear();
}

void reportProblem(void* context, const Problem& problem, std::string_view) {
  writeMessage(static_cast<Loading*>(context)->messages, problem.kind);
}

// The parser was fed the text's own bytes, so a kept record's offset, less what was
// let go before it, is where the question stands.
void keepPlace(void* context, std::int64_t, std::uint64_t offset) {
  Loading& loading = *static_cast<Loading*>(context);
  const auto place = static_cast<std::size_t>(offset - loading.dropped);
  noteGap(loading, place);
  loading.quiz.questions.push_back(place);
}

// Room for the next bytes of the file in `storage`: the file's size and one byte
// more at first (the read that finds the end then needs no more), twice as much
// when it grows while being read. A file larger than the memory there is gets the
// largest block that can be had, so the questions before the part that does not
// fit can still be played. False when no more room can be had.
bool makeRoom(void*, QuizStorage& storage, const QuizFile& file) {
  constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max() / 2;
  if (storage.size < storage.capacity) return true;
  if (storage.capacity == 0) {
    const std::uint64_t expected = file.sizeKnown ? file.size : 0;
    if (expected < kLargest && growQuizStorage(storage, static_cast<std::size_t>(expected) + 1)) {
      return true;
    }
    constexpr std::size_t kSmallest = 64 * 1024;
    std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(expected, kLargest));
    while (bytes > kSmallest && !growQuizStorage(storage, bytes)) bytes /= 2;
    return storage.capacity > 0 || growQuizStorage(storage, kSmallest);
  }
  return storage.capacity < kLargest && growQuizStorage(storage, storage.capacity * 2);
}

// What the parser may still want is kept, and what no question holds is let go.
void letGoAfterFeeding(void* context, const QuizParser& parser, QuizStorage&, std::size_t) {
  Loading& loading = *static_cast<Loading*>(context);
  noteGap(loading, static_cast<std::size_t>(neededFrom(parser) - loading.dropped));
  letGo(loading);
}

// Reads and parses `file` into `loading.quiz`, noting where each question stands.
// After a read that did not get the whole file in, the questions read so far are
// kept and the reason for the rest is told last, as when memory runs out mid-way.
void loadOpenFile(Loading& loading, QuizFile& file) {
  ParseSink sink{.context = &loading, .problem = reportProblem};
  sink.kept = keepPlace;
  sink.keepQuestions = false;
  QuizParser parser = newQuizParser(std::pmr::get_default_resource(), sink);
  LoadedQuiz& quiz = loading.quiz;
  // The text's block comes first: the list's room is only worth having beside it,
  // and under a memory limit taking it first would leave no room for the text.
  makeRoom(nullptr, quiz.text, file);
  try {
    // Room for as many questions as the file could hold: only the pages that places
    // are written to are ever touched, and the list never moves.
    quiz.questions.reserve(static_cast<std::size_t>(file.size / kShortestRecord + 1));
  } catch (const std::bad_alloc&) {
    // It grows as it goes instead.
  }
  try {
    const ReadEnd end =
        readQuizText(file, quiz.text, parser, {&loading, makeRoom, letGoAfterFeeding});
    quiz.textIsUtf8 = endQuiz(parser, end).validUtf8;
    letGo(loading);
  } catch (const std::bad_alloc&) {
    // More questions than memory holds: keep what loaded and say why the rest did
    // not, rather than die.
    loading.gaps.clear();
    quiz.textIsUtf8 = abandonQuiz(parser).validUtf8;
  }
}

}  // namespace

LoadedQuiz loadQuiz(const std::string& filename) {
  Loading loading;
  QuizFile file;
  if (!openQuizFile(filename, file)) {
    writeMessage(loading.messages, ProblemKind::CannotOpen);
  } else {
    loadOpenFile(loading, file);
    closeQuizFile(file);
  }
  flush(loading.messages);
  return std::move(loading.quiz);
}
