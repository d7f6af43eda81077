#include "platform/DebugLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    InitDebugLog();
  }
  void TearDown() override { DebugLogEnabled = false; }
  std::string ReadLog() const { return testing::ReadFile(DebugLogFileName()); }
  testing::TempFolder folder_;
  const fs::path root_ = folder_ / "config";  // made only by the log
};

TEST_F(DebugLogTest, DisabledLogCreatesNothing) {
  DebugLog("nothing");
  EXPECT_FALSE(fs::exists(root_));
}

TEST_F(DebugLogTest, FirstLineCreatesTheFolderChainAndLinesHaveTheirForm) {
  DebugLogEnabled = true;
  EXPECT_EQ(DebugLogFolder(), (root_ / "Veltrum3/DebugLogs").string());
  EXPECT_TRUE(std::regex_match(fs::path(DebugLogFileName()).filename().string(),
                               std::regex(R"(veltrumlog\d{14}\.log)")));
  DebugLog("first");
  DebugLog(u"zweite \u00e4", 3);
  DebugLog("two\nlines");
  const std::string log = ReadLog();
  EXPECT_TRUE(std::regex_match(log, std::regex(R"(\d{8} \d{6} L0 first\r\n)"
                                               R"(\d{8} \d{6} L3 zweite \xC3\xA4\r\n)"
                                               R"(\d{8} \d{6} L0 two\nlines\r\n)")))
      << log;
}

// Runs started within one second share their start time: each writes a file of its
// own, the first under the time's name, the next under the first free name after it.
TEST_F(DebugLogTest, RunsStartedInOneSecondEachWriteAFileOfTheirOwn) {
  DebugLogEnabled = true;
  const std::string started = DebugLogFileName();
  ASSERT_TRUE(started.ends_with(".log"));
  const std::string stem = started.substr(0, started.size() - 4);
  fs::create_directories(DebugLogFolder());
  const std::vector<std::string> others = {started, stem + "-2.log"};
  for (const std::string& other : others) testing::WriteFile(other, "another run's line\r\n");

  DebugLog("this run's line");
  DebugLog("and its next");
  EXPECT_EQ(DebugLogFileName(), stem + "-3.log");
  EXPECT_TRUE(std::regex_match(ReadLog(), std::regex(R"(\d{8} \d{6} L0 this run's line\r\n)"
                                                     R"(\d{8} \d{6} L0 and its next\r\n)")))
      << ReadLog();
  for (const std::string& other : others) EXPECT_EQ(testing::ReadFile(other), "another run's line\r\n") << other;
}

TEST_F(DebugLogTest, LinesFromManyThreadsNeverInterleave) {
  DebugLogEnabled = true;
  std::vector<std::jthread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 1000; ++i) DebugLog("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  }
  threads.clear();
  std::istringstream lines(ReadLog());
  std::string line;
  int count = 0;
  const std::regex form(R"(\d{8} \d{6} L0 thread \d line \d+\r)");
  while (std::getline(lines, line)) {
    ASSERT_TRUE(std::regex_match(line, form)) << line;
    ++count;
  }
  EXPECT_EQ(count, 8000);
}

TEST_F(DebugLogTest, UnwritableFolderNeverThrows) {
  DebugLogEnabled = true;
  fs::create_directories(root_);
  testing::WriteFile(root_ / "Veltrum3", "a file where the folder should be");
  EXPECT_NO_THROW(DebugLog("lost"));
}

}  // namespace
}  // namespace veltrum::platform
