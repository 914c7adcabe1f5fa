// Names each row of a table of test cases after its `name` member, so that a
// failure says which row it is: the last argument of INSTANTIATE_TEST_SUITE_P.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
  // The row's own name; GoogleTest asks that it hold letters, digits and _ only.
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};
