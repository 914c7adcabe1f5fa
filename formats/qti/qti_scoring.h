// An item's response processing as the reader gathers it, and which of its
// choices earn the full score: the conditions are run on a selection as a
// platform scoring the item runs them.
#pragma once

#include <deque>
#include <string>
#include <vector>

// One node of a <conditionvar>'s test.
enum class TestKind {
  All,         // <conditionvar>, <and>: every child holds
  Any,         // <or>: some child holds
  Not,         // <not>: its one child (all of its children) does not hold
  Equal,       // <varequal>: the choice `value` is selected
  Other,       // <other>: no earlier condition held
  Unanswered,  // <unanswered>: nothing is selected
  Unknown,     // any other test (<vargt>, ...): never holds for a choice
};

struct TestNode {
  TestKind kind = TestKind::All;
  std::string value;           // Equal: a choice's ident, as written
  bool caseSensitive = false;  // Equal: case="Yes"
  std::vector<int> children;   // indices into Scoring::nodes
};

// A <setvar>: `action` ("Set", "Add", ...) on `variable` with `value`, as written.
struct SetVariable {
  std::string action;
  std::string variable;
  std::string value;
};

struct ResponseCondition {
  bool continues = false;  // continue="Yes": the conditions after it are tried too
  int test = 0;            // its <conditionvar>, an index into Scoring::nodes
  std::deque<SetVariable> sets;
};

// What an item's <resprocessing> says about its score. Its lists are deques: the
// reader gathers a value into the last of them while more may be added.
struct Scoring {
  bool declared = false;  // a <decvar> for the score was met
  std::string variable = "SCORE";
  std::string maxValue;      // as written; empty when not given
  std::string defaultValue;  // as written; empty when not given
  std::deque<TestNode> nodes;
  std::deque<ResponseCondition> conditions;
};

// The choices (indices into `idents`, the choices' idents in order) whose selection
// earns the full score. With `everyRight` (the learner ticks every right choice),
// the choices the full score requires selected together, when selecting them earns
// it; else, and when that gives none, each choice that earns it alone.
std::vector<int> rightChoices(const Scoring& scoring, const std::vector<std::string>& idents,
                              bool everyRight);
