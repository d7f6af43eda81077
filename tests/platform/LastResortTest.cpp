// The last word when memory ran out: a std::bad_alloc that nobody caught, on any thread,
// ends the process with 1 and "Out of memory" on standard error and in the debug log,
// instead of an abort; any other error nobody caught is still the fault it is.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/DebugLog.h"
#include "platform/LastResort.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::platform {
namespace {

TEST(LastResortDeathTest, AnUncaughtOutOfMemoryEndsTheRunWithOneAndSaysSo) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes the log this process then reads
  const veltrum::testing::TempFolder folder;
  const std::string config = folder / "config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  InitDebugLog();
  EXPECT_EXIT(
      {
        DebugLogEnabled = true;
        DebugLog("start");
        PrepareLastResort();
        std::thread([] { throw std::bad_alloc(); }).join();
      },
      ::testing::ExitedWithCode(1), "^Veltrum: Out of memory\n$");
  const std::string log = veltrum::testing::ReadFile(DebugLogFileName());
  EXPECT_NE(log.find(" L0 Out of memory\r\n"), std::string::npos) << log;
  EXPECT_DEATH(
      {
        PrepareLastResort();
        std::thread([] { throw std::logic_error("a fault"); }).join();
      },
      "a fault");
}

}  // namespace
}  // namespace veltrum::platform
