// The feature bits of a memory balloon, as sysfs gives them, read for free page
// reporting (bit 5).
#include "platform/FreePageReporting.h"

#include <gtest/gtest.h>

namespace veltrum::platform {
namespace {

TEST(FreePageReporting, ReadsTheReportingBitOfABalloon) {
  const struct {
    const char* features;
    bool reports;
  } cases[] = {
      {"0110010100000000000000000000000010000000000000000000000000000000", true},
      {"0110000100000000000000000000000010000000000000000000000000000000", false},
      {"000001", true},
      {"00000", false},  // too short to hold the bit
      {"", false},
      {"11111x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(BalloonReportsFreePages(c.features), c.reports) << c.features;
}

}  // namespace
}  // namespace veltrum::platform
