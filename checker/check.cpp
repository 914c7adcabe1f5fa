#include "checker/check.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "checker/causes.h"
#include "checker/findings.h"
#include "question_bank/question_texts.h"
#include "question_bank/quiz_file.h"
#include "text/diagnostic.h"

namespace {

// Records read out of step one after another, reported as one error: each of them
// is a consequence of the mistake before the first, not a mistake of its own.
struct OutOfStepRun {
  std::int64_t firstLine = 0;  // 0: none open
  std::int64_t lastLine = 0;
  std::int64_t causeLine = 0;  // the error that put reading out of step
  std::int64_t loaded = 0;     // questions made of mismatched lines that load
};

struct Checker {
  DiagnosticSink out;
  FileCheck& check;
  RecordProblems record{};
  OutOfStepRun run{};
  std::int64_t lastCauseLine = 0;  // why the record before this one was dropped
  // What concerns the file, each kind met at most once, waiting for its place in
  // line order among the records' diagnostics.
  std::vector<Diagnostic> fileDiagnostics{};
  QuestionTexts questionTexts{};  // of the questions that load, to spot one given twice
  MendSink mends{};               // where what --fix may mend goes
};

void handMend(Checker& c, const Mend& mend) {
  if (c.mends.mend != nullptr) c.mends.mend(c.mends.context, mend);
}

void hand(Checker& c, const Diagnostic& d) {
  switch (d.severity) {
    case Severity::Error:
      ++c.check.errors;
      break;
    case Severity::Warning:
      ++c.check.warnings;
      break;
    case Severity::Note:
      ++c.check.notes;
      break;
  }
  if (c.out.emit != nullptr) c.out.emit(c.out.context, d);
}

// Hands out the file's diagnostics up to `line`, in line order.
void handFileDiagnostics(Checker& c, std::int64_t line) {
  auto& waiting = c.fileDiagnostics;
  sortByLine(waiting);
  std::size_t handed = 0;
  while (handed < waiting.size() && waiting[handed].line <= line) hand(c, waiting[handed++]);
  waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(handed));
}

void emit(Checker& c, const Diagnostic& d) {
  if (d.line > 0) handFileDiagnostics(c, d.line);
  hand(c, d);
}

void closeRun(Checker& c) {
  OutOfStepRun& run = c.run;
  if (run.firstLine == 0) return;
  std::string message = "lines " + std::to_string(run.firstLine) + " to " +
                        std::to_string(run.lastLine) +
                        " are read out of step because of the error at line " +
                        std::to_string(run.causeLine) + "; mend that one and check again";
  if (run.loaded > 0) {
    message += " (" + std::to_string(run.loaded) +
               (run.loaded == 1 ? " question made of mismatched lines loads"
                                : " questions made of mismatched lines load") +
               " from them)";
  }
  emit(c, {run.firstLine, Severity::Error, message});
  run = {};
}

// Ready for the next record, keeping the room its lists took.
void clearRecord(RecordProblems& record) {
  record.firstLine = 0;
  record.loaded = false;
  record.outOfStep = false;
  record.sameTextAt = 0;
  record.kept.clear();
  record.counts.clear();
}

// The record is complete: report it, or fold it into the run read out of step.
void finishRecord(Checker& c) {
  RecordProblems& record = c.record;
  if (record.firstLine == 0) return;
  if (record.loaded) record.sameTextAt = sameQuestionBefore(c.questionTexts);
  if (record.outOfStep) {
    OutOfStepRun& run = c.run;
    if (run.firstLine == 0) {
      run.firstLine = record.firstLine;
      run.causeLine = c.lastCauseLine;
    }
    run.lastLine = record.firstLine;
    for (const Finding& p : record.kept) run.lastLine = std::max(run.lastLine, p.line);
    run.loaded += record.loaded ? 1 : 0;
  } else {
    closeRun(c);
    std::int64_t primaryLine = 0;
    // Most records load with nothing to say about them.
    if (!record.kept.empty() || record.sameTextAt != 0) {
      for (const Diagnostic& d : explainRecord(record, primaryLine)) emit(c, d);
    }
    c.lastCauseLine = primaryLine;
    if (c.mends.mend != nullptr) {
      for (const Mend& mend : recordMends(record)) handMend(c, mend);
    }
  }
  clearRecord(record);
}

void beginRecordAt(Checker& c, std::int64_t line) {
  if (c.record.firstLine == line) return;
  finishRecord(c);
  c.record.firstLine = line;
}

void onFinding(void* context, const Finding& problem) {
  Checker& c = *static_cast<Checker*>(context);
  // Only a mend: where the checker reads out of step, or where a mend of its own
  // comes first, which the report names.
  if (problem.kind == FindingKind::BlankLineWanted) {
    handMend(c, {MendKind::BlankLine, problem.line});
    return;
  }
  if (dropsARecord(problem.kind) || problem.kind == FindingKind::OutOfMemory) {
    c.check.recordDropped = true;
  }
  if (concernsFile(problem.kind)) {
    c.fileDiagnostics.push_back(explainFileProblem(problem));
    return;
  }
  beginRecordAt(c, problem.recordLine);
  if (problem.kind == FindingKind::OutOfStep) c.record.outOfStep = true;
  keepProblem(c.record, problem);
}

void onQuestion(void* context, std::string_view text, std::int64_t line) {
  holdQuestion(static_cast<Checker*>(context)->questionTexts, text, line);
}

void onLoads(void* context, std::int64_t line, std::uint64_t) {
  Checker& c = *static_cast<Checker*>(context);
  beginRecordAt(c, line);
  c.record.loaded = true;
  ++c.check.questionsLoaded;
  keepHeldQuestion(c.questionTexts);
}

// Reports what is left once the parser has read the whole file.
void finishCheck(Checker& checker) {
  finishRecord(checker);
  closeRun(checker);
  handFileDiagnostics(checker, INT64_MAX);
  if (checker.check.questionsLoaded == 0)
    emit(checker, {0, Severity::Error, "no question loads from this file"});
}

// Checks the open `file` to its end into `check`, and closes it.
void checkOpenFile(QuizFile& file, DiagnosticSink sink, FileCheck& check) {
  Checker checker{sink, check};
  NoteTaker notes{{&checker, onFinding, onQuestion, onLoads}};
  parseOpenQuizFile(file, noteTakerSink(notes));
  finishNotes(notes);
  finishCheck(checker);
  closeQuizFile(file);
}

}  // namespace

FileCheck checkQuizFile(const std::string& path, DiagnosticSink sink) {
  FileCheck check;
  QuizFile file;
  if (!openQuizFile(path, file)) {
    check.readable = false;
    check.readError = openFailureReason(path);
    return check;
  }
  checkOpenFile(file, sink, check);
  return check;
}

FileCheck checkStandardInput(DiagnosticSink sink) {
  FileCheck check;
  QuizFile input;
  if (!openStandardInput(input, check.readError)) {
    check.readable = false;
    return check;
  }
  checkOpenFile(input, sink, check);
  return check;
}

FileCheck checkQuizText(std::string_view bytes, DiagnosticSink sink, MendSink mends) {
  FileCheck check;
  Checker checker{sink, check};
  checker.mends = mends;
  NoteTaker notes{{&checker, onFinding, onQuestion, onLoads}};
  QuizParser parser = newQuizParser(std::pmr::get_default_resource(), noteTakerSink(notes));
  feedQuizBytes(parser, bytes);
  finishQuiz(parser);
  finishNotes(notes);
  finishCheck(checker);
  return check;
}

int checkStatus(const FileCheck& check) {
  if (!check.readable) return 2;
  return (check.recordDropped || check.questionsLoaded == 0) ? 1 : 0;
}
