// What was found about one record, kept within a fixed bound, and the
// diagnostics that name its mistakes' causes: a record dropped because an option
// is missing is reported as that, not as the answer-line error it leads to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/check.h"
#include "checker/findings.h"

// At most this many problems of one kind are kept per record; the rest are counted.
inline constexpr std::int64_t kKeptPerKind = 5;

struct KindCount {
  FindingKind kind;
  std::int64_t count;
};

struct RecordProblems {
  std::int64_t firstLine = 0;  // 0: no record yet
  bool loaded = false;
  bool outOfStep = false;         // it begins where the record before it left reading out of step
  std::int64_t sameTextAt = 0;    // the line of an earlier question with the same text
  std::vector<Finding> kept;      // in the order met, at most kKeptPerKind of each kind
  std::vector<KindCount> counts;  // every problem of each kind met
};

// Adds `problem` to `record`, keeping it only while its kind is under the bound.
void keepProblem(RecordProblems& record, const Finding& problem);

// True when the problem is the game's reason to drop a record (or, for a missing
// blank line, to lose one).
bool dropsARecord(FindingKind kind);

// True for what concerns the file rather than a record: the encoding, the end of the
// text, memory. Reported even where the records around it are read out of step.
bool concernsFile(FindingKind kind);

// The diagnostics for a finished record, in line order. `primaryLine` is set to
// the line of the error that explains why it was dropped (0 if it loads).
std::vector<Diagnostic> explainRecord(const RecordProblems& record, std::int64_t& primaryLine);

// The diagnostic for what concerns the file, such as the end of text or memory.
Diagnostic explainFileProblem(const Finding& problem);
