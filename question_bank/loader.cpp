#include <cstring>
#include <iostream>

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

void writeMessage(void* context, const Problem& problem, std::string_view) {
  Messages& messages = *static_cast<Messages*>(context);
  const std::string_view text = problemMessage(problem.kind);
  if (messages.used + text.size() > sizeof messages.bytes) flush(messages);
  std::memcpy(messages.bytes + messages.used, text.data(), text.size());
  messages.used += text.size();
}

}  // namespace

LoadedQuiz loadQuiz(const std::string& filename) {
  QuizStorage storage;
  Messages messages;
  ParseResult parsed = parseQuizFile(filename, &storage, {&messages, writeMessage});
  flush(messages);
  // Built from the list, not assigned to: a list moved into a new one keeps the
  // storage's memory, one assigned to an older list would be copied out of it.
  return {std::move(storage), std::move(parsed.questions), parsed.validUtf8};
}
