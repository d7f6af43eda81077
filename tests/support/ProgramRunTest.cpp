// A program run to its end: exit code, both outputs, the deadline.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace veltrum::testing {
namespace {

using namespace std::chrono_literals;

const QString kShell = QStringLiteral("/bin/sh");

TEST(ProgramRun, GivesTheExitCodeAndBothOutputs) {
  QProcess process;
  const ProgramOutcome outcome =
      RunProgram(process, kShell, {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")}, 10s);
  EXPECT_EQ(outcome.ExitCode, 3);
  EXPECT_EQ(outcome.Output, "out\n");
  EXPECT_EQ(outcome.Errors, "err\n");
}

TEST(ProgramRun, TheEnvironmentIsTheUsersFoldersOnly) {
  QProcess process;
  process.setProcessEnvironment(UserEnvironment({QStringLiteral("/h"), QStringLiteral("/c"), QStringLiteral("/d"),
                                                 QStringLiteral("/r")}));
  const ProgramOutcome outcome = RunProgram(process, QStringLiteral("/usr/bin/env"), {}, 10s);
  EXPECT_EQ(outcome.ExitCode, 0);
  const QStringList lines = QString::fromStdString(outcome.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), 6) << outcome.Output;
  for (const char* expected : {"HOME=/h", "XDG_CONFIG_HOME=/c", "XDG_DATA_HOME=/d", "XDG_RUNTIME_DIR=/r",
                               "LANG=C.UTF-8"}) {
    EXPECT_TRUE(lines.contains(QLatin1String(expected))) << expected << "\n" << outcome.Output;
  }
}

TEST(ProgramRun, OneThatOutlivesTheDeadlineFailsTheTestAndIsKilled) {
  QProcess process;
  ProgramOutcome outcome;
  ::testing::TestPartResultArray failures;
  {
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    outcome = RunProgram(process, kShell, {QStringLiteral("-c"), QStringLiteral("sleep 30")}, 200ms);
  }
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("the program did not end in time"),
            std::string::npos);
  EXPECT_EQ(outcome.ExitCode, -1);
  EXPECT_EQ(process.state(), QProcess::NotRunning);
}

}  // namespace
}  // namespace veltrum::testing
