// Scoring a selection of choices as QTI 1.2's response processing does: conditions
// in order, each that holds setting the score, the first that holds without
// continue="Yes" ending it.
#include "formats/qti/qti_scoring.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "text/text.h"

namespace {

// A score as far as it was set: a value, or the variable's maximum (Blackboard's
// "SCORE.max"), which is full whatever the declared maximum says.
struct Score {
  double value = 0;
  bool full = false;
};

bool readNumber(std::string_view text, double& value) {
  text = trimBlanks(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool equalCaseless(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool isMaximum(std::string_view value) {
  value = trimBlanks(value);
  return value.size() >= 4 && equalCaseless(value.substr(value.size() - 4), ".max");
}

bool isScoreVariable(const Scoring& scoring, const SetVariable& set) {
  return set.variable.empty() || equalCaseless(trimBlanks(set.variable), scoring.variable);
}

// What the choices `selected` (flags by choice) make of the test `node`.
struct Selection {
  const Scoring& scoring;
  const std::vector<std::string>& idents;
  const std::vector<bool>& selected;
  bool anyHeld = false;  // an earlier condition held
};

bool holds(const Selection& s, int node);

bool holdsEqual(const Selection& s, const TestNode& n) {
  const std::string_view value = trimBlanks(n.value);
  for (std::size_t i = 0; i < s.idents.size(); ++i) {
    const std::string_view ident = trimBlanks(s.idents[i]);
    if (s.selected[i] && (n.caseSensitive ? ident == value : equalCaseless(ident, value))) {
      return true;
    }
  }
  return false;
}

bool holds(const Selection& s, int node) {
  const TestNode& n = s.scoring.nodes[static_cast<std::size_t>(node)];
  const auto child = [&s](int c) { return holds(s, c); };
  switch (n.kind) {
    case TestKind::All:
      return std::all_of(n.children.begin(), n.children.end(), child);
    case TestKind::Any:
      return std::any_of(n.children.begin(), n.children.end(), child);
    case TestKind::Not:
      return !std::all_of(n.children.begin(), n.children.end(), child);
    case TestKind::Equal:
      return holdsEqual(s, n);
    case TestKind::Other:
      return !s.anyHeld;
    case TestKind::Unanswered:
      return std::none_of(s.selected.begin(), s.selected.end(), [](bool b) { return b; });
    case TestKind::Unknown:
      break;
  }
  return false;
}

void apply(Score& score, const SetVariable& set) {
  double value = 0;
  const bool maximum = isMaximum(set.value);
  if (!maximum && !readNumber(set.value, value)) return;
  const std::string_view action = trimBlanks(set.action);
  if (action.empty() || equalCaseless(action, "Set")) {
    score = {value, maximum};
  } else if (equalCaseless(action, "Add")) {
    score.full = score.full && value >= 0;
    score.value += value;
  } else if (equalCaseless(action, "Subtract")) {
    score.full = score.full && value <= 0;
    score.value -= value;
  }
}

Score scoreOf(const Scoring& scoring, const std::vector<std::string>& idents,
              const std::vector<bool>& selected) {
  Score score;
  double initial = 0;
  if (readNumber(scoring.defaultValue, initial)) score.value = initial;
  Selection s{scoring, idents, selected};
  for (const ResponseCondition& condition : scoring.conditions) {
    if (!holds(s, condition.test)) continue;
    s.anyHeld = true;
    for (const SetVariable& set : condition.sets) {
      if (isScoreVariable(scoring, set)) apply(score, set);
    }
    if (!condition.continues) break;
  }
  return score;
}

// Whether a condition's score goes up when it holds.
bool raisesScore(const Scoring& scoring, const ResponseCondition& condition) {
  return std::any_of(condition.sets.begin(), condition.sets.end(), [&](const SetVariable& set) {
    double value = 0;
    return isScoreVariable(scoring, set) &&
           (isMaximum(set.value) || (readNumber(set.value, value) && value > 0));
  });
}

// Marks in `required` the choices that `node` requires selected (under an even
// number of <not>s).
void markRequired(const Scoring& scoring, const std::vector<std::string>& idents, int node,
                  bool negated, std::vector<bool>& required) {
  const TestNode& n = scoring.nodes[static_cast<std::size_t>(node)];
  if (n.kind == TestKind::Equal && !negated) {
    for (std::size_t i = 0; i < idents.size(); ++i) {
      if (equalCaseless(trimBlanks(idents[i]), trimBlanks(n.value))) required[i] = true;
    }
  }
  for (int child : n.children) {
    markRequired(scoring, idents, child, negated != (n.kind == TestKind::Not), required);
  }
}

std::vector<int> indicesOf(const std::vector<bool>& flags) {
  std::vector<int> indices;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (flags[i]) indices.push_back(static_cast<int>(i));
  }
  return indices;
}

}  // namespace

std::vector<int> rightChoices(const Scoring& scoring, const std::vector<std::string>& idents,
                              bool everyRight) {
  const std::size_t count = idents.size();
  std::vector<Score> alone(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<bool> one(count, false);
    one[i] = true;
    alone[i] = scoreOf(scoring, idents, one);
  }
  std::vector<bool> required(count, false);
  for (const ResponseCondition& condition : scoring.conditions) {
    if (raisesScore(scoring, condition)) {
      markRequired(scoring, idents, condition.test, false, required);
    }
  }
  const Score together = scoreOf(scoring, idents, required);
  // The full score: the declared maximum, else the best any selection tried earns.
  double full = 0;
  if (!readNumber(scoring.maxValue, full) || full <= 0) {
    full = together.value;
    for (const Score& s : alone) full = std::max(full, s.value);
  }
  const auto isFull = [full](const Score& s) { return s.full || (full > 0 && s.value >= full); };
  if (everyRight && isFull(together) && !indicesOf(required).empty()) return indicesOf(required);
  std::vector<bool> right(count, false);
  for (std::size_t i = 0; i < count; ++i) right[i] = isFull(alone[i]);
  return indicesOf(right);
}
