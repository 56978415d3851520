// Table cases by name: the name of each instantiated test, for a case type with a Name. Give such a
// type a PrintTo as well, so that the log shows the case instead of the bytes of the parameter.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zz::test {

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.Name);
}

}  // namespace zz::test
