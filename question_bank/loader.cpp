#include <cstring>
#include <iostream>
#include <new>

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

struct Loading {
  Messages messages;
  LoadedQuiz quiz;
};

void reportProblem(void* context, const Problem& problem, std::string_view) {
  writeMessage(static_cast<Loading*>(context)->messages, problem.kind);
}

// The parser gets the whole file in one piece, so the first line of every record it
// keeps is a view into the text: its offset there is the question's place.
void keepPlace(void* context, std::int64_t, std::string_view firstLine) {
  LoadedQuiz& quiz = static_cast<Loading*>(context)->quiz;
  if (firstLine.data() == nullptr) return;  // not in the text: there is no place to keep
  quiz.questions.push_back(static_cast<QuestionPlace>(firstLine.data() - quiz.text.block.get()));
}

// Parses the bytes read into `loading.quiz`, noting where each question stands.
// After a read that did not get the whole file in, the questions read so far are
// kept and the reason for the rest is told last, as when memory runs out mid-way.
void indexQuestions(Loading& loading, WholeRead read) {
  ParseSink sink{.context = &loading, .problem = reportProblem};
  sink.kept = keepPlace;
  sink.keepQuestions = false;
  QuizParser parser = newQuizParser(std::pmr::get_default_resource(), sink);
  LoadedQuiz& quiz = loading.quiz;
  try {
    // Room for as many questions as the text could hold: only the pages that
    // places are written to are ever touched, and the list never moves.
    quiz.questions.reserve(quiz.text.size / kShortestRecord + 1);
  } catch (const std::bad_alloc&) {
    // It grows as it goes instead.
  }
  try {
    feedQuizBytes(parser, {quiz.text.block.get(), quiz.text.size});
    quiz.textIsUtf8 = read == WholeRead::NoMemory
                          ? abandonQuiz(parser).validUtf8
                          : finishQuiz(parser, read == WholeRead::ReadError).validUtf8;
  } catch (const std::bad_alloc&) {
    // More questions than memory holds: keep what loaded and say why the rest did
    // not, rather than die.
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
    const WholeRead read = readWholeQuizFile(file, loading.quiz.text);
    closeQuizFile(file);
    indexQuestions(loading, read);
  }
  flush(loading.messages);
  return std::move(loading.quiz);
}
