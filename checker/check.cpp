#include "checker/check.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "question_bank/quiz_file.h"
#include "question_bank/quiz_parser.h"

namespace {

std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(text);
  out += '"';
  return out;
}

std::string dropped(const Problem& p) {
  return "; the record starting at line " + std::to_string(p.recordLine) + " is dropped";
}

Diagnostic describe(const Problem& p) {
  switch (p.kind) {
    case ProblemKind::AnswerPrefix:
      return {p.line, true, "answer line must begin with \"Correct: \"" + dropped(p)};
    case ProblemKind::InvalidAnswerField:
      return {p.line, true, "answer field " + quoted(p.detail) + " is not a single letter A to D"};
    case ProblemKind::NoValidAnswers:
      return {p.line, true, "no answer letter A to D on the answer line" + dropped(p)};
    case ProblemKind::OptionsUnreadable:
      return {p.line, true,
              "the file ends before the record starting at line " + std::to_string(p.recordLine) +
                  " has its four options; the record is dropped"};
    case ProblemKind::AnswerLineUnreadable:
      return {p.line, true,
              "the file ends before the answer line of the record starting at line " +
                  std::to_string(p.recordLine) + "; the record is dropped"};
    case ProblemKind::OutOfMemory:
      return {p.line, true, "not enough memory to load the rest of the file"};
    case ProblemKind::RepeatedLetter:
      return {p.line, false, "answer letter " + p.detail + " is given twice"};
    case ProblemKind::IgnoredField:
      return {p.line, false,
              "answer field " + quoted(p.detail) + " after an invalid one is ignored"};
    case ProblemKind::BlankText:
      return {p.line, false, p.detail + " is blank"};
    case ProblemKind::SeparatorNotBlank:
      return {p.line, false, "the line after an answer line should be blank; its text is skipped"};
    case ProblemKind::CannotOpen:
      break;
  }
  return {p.line, true, "cannot be read"};
}

bool dropsARecord(ProblemKind kind) {
  return kind == ProblemKind::AnswerPrefix || kind == ProblemKind::NoValidAnswers ||
         kind == ProblemKind::OptionsUnreadable || kind == ProblemKind::AnswerLineUnreadable ||
         kind == ProblemKind::OutOfMemory;
}

}  // namespace

FileCheck checkQuizFile(const std::string& path) {
  FileCheck check;
  const ParseResult parsed = parseQuizFile(path, nullptr, true);
  if (!parsed.problems.empty() && parsed.problems.front().kind == ProblemKind::CannotOpen) {
    check.readable = false;
    check.readError = openFailureReason(path);
    return check;
  }
  check.questionsLoaded = static_cast<std::int64_t>(parsed.questions.size());
  for (const Problem& problem : parsed.problems) {
    check.diagnostics.push_back(describe(problem));
    check.recordDropped = check.recordDropped || dropsARecord(problem.kind);
  }
  // The same question twice is allowed but seldom meant: a copy-and-paste slip.
  std::unordered_map<std::string_view, std::int64_t> firstLine;
  for (std::size_t i = 0; i < parsed.questions.size(); ++i) {
    const std::string_view text = parsed.questions[i].text;
    const auto [seen, added] = firstLine.try_emplace(text, parsed.questionLines[i]);
    if (!added) {
      check.diagnostics.push_back(
          {parsed.questionLines[i], false,
           "the same question text is at line " + std::to_string(seen->second)});
    }
  }
  std::stable_sort(check.diagnostics.begin(), check.diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  if (check.questionsLoaded == 0)
    check.diagnostics.push_back({0, true, "no question loads from this file"});
  return check;
}

int checkStatus(const FileCheck& check) {
  if (!check.readable) return 2;
  return (check.recordDropped || check.questionsLoaded == 0) ? 1 : 0;
}
