#pragma once
// The name gtest gives a table case: its description, spaces as underscores.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n = info.param.name;
  std::replace(n.begin(), n.end(), ' ', '_');
  return n;
}
