#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "game/core/saturating_add.h"

namespace {

TEST(SaturatingAdd, StopsAtTheIntLimitsAndIsExactInBetween) {
  struct Case {
    int value;
    std::int64_t added;
    int expected;
  };
  const Case cases[] = {
      {0, 1, 1},
      {16777216, 1, 16777217},  // past the last float that counts every coin
      {INT_MAX - 1, 1, INT_MAX},
      {INT_MAX, 1, INT_MAX},
      {INT_MAX - 10, 50, INT_MAX},
      {0, std::int64_t{INT_MAX} * INT_MAX, INT_MAX},  // a payment of many coins worth many each
      {INT_MIN, -1, INT_MIN},
      {INT_MIN, 1, INT_MIN + 1},
      {5, -7, -2},
  };
  for (const Case& c : cases) EXPECT_EQ(SaturatingAdd(c.value, c.added), c.expected) << c.value << " + " << c.added;
}

}  // namespace
