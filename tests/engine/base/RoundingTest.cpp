/*
 * Tests Round, which turns an Extended into a 64-bit integer with ties going to the even
 * neighbour, against fixed cases and, where present, a table of expected results. Values that have
 * no int64 result must throw EInvalidOp.
 */
#include "engine/base/Rounding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include <fstream>
#include <sstream>
#include <string>
#include "engine/base/Exception.h"

namespace kiv {

TEST(Rounding, HalvesGoToEven) {
  const std::pair<Extended, int64_t> cases[] = {
      {0.5L, 0},      {1.5L, 2},
      {2.5L, 2},      {-0.5L, 0},
      {-1.5L, -2},    {-2.5L, -2},
      {2.4999L, 2},   {2.5001L, 3},
      {-2.5001L, -3}, {-9223372036854775808.0L, INT64_MIN}};
  for (auto [v, r] : cases) {
    SCOPED_TRACE(static_cast<double>(v));
    EXPECT_EQ(Round(v), r);
  }
  // 2^63 is one more than INT64_MAX, whereas -2^63, the last case above, still fits.
  EXPECT_THROW(Round(9223372036854775808.0L), EInvalidOp);
  EXPECT_THROW(Round(std::numeric_limits<Extended>::quiet_NaN()), EInvalidOp);
}

TEST(Rounding, AgreesWithTheOracleTable) {
  std::ifstream in(KIV_SHARED_DIR "/oracle/round.tsv");
  if (!in) GTEST_SKIP() << "oracle tables not present";
  std::string line;
  std::getline(in, line);  // header
  int rows = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string value, expected;
    std::getline(fields, value, '\t');
    std::getline(fields, expected, '\t');
    SCOPED_TRACE(line);
    // The table's values are doubles, as its runtime read them.
    const Extended v = std::strtod(value.c_str(), nullptr);
    // An expected field that starts with EXCEPTION means Round must throw; otherwise it holds the
    // integer.
    if (expected.rfind("EXCEPTION", 0) == 0) {
      EXPECT_THROW(Round(v), EInvalidOp);
    } else {
      EXPECT_EQ(Round(v), std::stoll(expected));
    }
    ++rows;
  }
  // Without this, a table holding only its header would pass with nothing checked.
  EXPECT_GT(rows, 0);
}

}  // namespace kiv
