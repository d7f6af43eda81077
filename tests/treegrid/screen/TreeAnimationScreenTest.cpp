// The tree's animations as a person sees them: every step reaches the X server before
// the next one starts, the first step of a collapse erases the strip it uncovers in the
// columns' colours, the call returns with the final layout, and once the event loop has
// run the screen shows exactly what the tree renders. The probe program runs each
// animation on an X server of this test's own and reads the screen between the steps.
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XSession.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

using Facts = std::map<std::string, int>;

Facts RunProbe(const QString& display, const char* scenario) {
  QProcess probe;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  probe.setProcessEnvironment(environment);
  const veltrum::testing::ProgramOutcome outcome = veltrum::testing::RunProgram(
      probe, QStringLiteral(TREE_FRAME_PROBE), {QString::fromLatin1(scenario)}, std::chrono::seconds(60));
  EXPECT_EQ(outcome.ExitCode, 0) << scenario << ": " << outcome.Errors;
  Facts facts;
  std::istringstream lines(outcome.Output);
  std::string name;
  int value = 0;
  while (lines >> name >> value) facts[name] = value;
  return facts;
}

TEST(TreeAnimationOnScreen, EveryStepReachesTheScreenAndTheEndIsWhole) {
  const veltrum::testing::TempFolder folder;
  const veltrum::testing::TXSession server(QString::fromStdString(folder.Path()), {});
  ASSERT_FALSE(server.Display().isEmpty()) << server.Error().toStdString();
  struct Case {
    const char* scenario;
    int leastSteps;     // the steps the animation has at the least
    const char* check;  // the scenario's own fact that must be 1
  };
  // A node of eight 18-pixel rows slides over 144 steps; each column slides in 32.
  for (const Case& c : {Case{"expand", 100, "final"}, Case{"collapse", 100, "strip"}, Case{"column", 32, "widths"}}) {
    SCOPED_TRACE(c.scenario);
    Facts facts = RunProbe(server.Display(), c.scenario);
    EXPECT_GE(facts["steps"], c.leastSteps);
    // Every step moves rows with text: each frame differs from the one before.
    EXPECT_EQ(facts["distinct"], facts["steps"]);
    EXPECT_EQ(facts[c.check], 1);
    EXPECT_EQ(facts["final"], 1);
  }
}

}  // namespace
