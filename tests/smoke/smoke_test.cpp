#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

// The figures of the program depend on IEEE double arithmetic evaluated
// exactly as written; guard against a build that widens intermediates.
TEST(Toolchain, DoubleArithmeticIsStrictIeee) {
  volatile double a = 1500.0;
  volatile double b = 1.15;
  EXPECT_EQ(static_cast<int>(a * b), 1724);
  volatile double c = 80.0;
  volatile double d = 2.8;
  EXPECT_EQ(static_cast<int>(c * d), 224);
}
