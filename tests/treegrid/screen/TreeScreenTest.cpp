// The tree where only a real X server shows the truth (the probe program runs each
// scenario on an X server of this test's own):
// - its animations as a person sees them: every step reaches the screen before the next
//   one starts, the first step of a collapse erases the strip it uncovers in the
//   columns' colours, the call returns with the final layout, and once the event loop has
//   run the screen shows exactly what the tree renders;
// - the toolkit's own drag of another control, which Qt runs only on a real platform, and
//   what a handler raising during it leaves.
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XSession.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

using Facts = std::map<std::string, int>;

class TreeOnScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<veltrum::testing::TempFolder>();
    server_ = std::make_unique<veltrum::testing::TXSession>(QString::fromStdString(folder_->Path()),
                                                            veltrum::testing::TXSession::Options{});
  }
  static void TearDownTestSuite() {
    server_.reset();
    folder_.reset();
  }
  void SetUp() override { ASSERT_FALSE(server_->Display().isEmpty()) << server_->Error().toStdString(); }

  static Facts RunProbe(const char* scenario) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    server_->ShowIn(environment);
    probe.setProcessEnvironment(environment);
    const veltrum::testing::ProgramOutcome outcome = veltrum::testing::RunProgram(
        probe, QStringLiteral(TREE_SCREEN_PROBE), {QString::fromLatin1(scenario)}, std::chrono::seconds(60));
    EXPECT_EQ(outcome.ExitCode, 0) << scenario << ": " << outcome.Errors;
    Facts facts;
    std::istringstream lines(outcome.Output);
    std::string name;
    int value = 0;
    while (lines >> name >> value) facts[name] = value;
    return facts;
  }

  static std::unique_ptr<veltrum::testing::TempFolder> folder_;
  static std::unique_ptr<veltrum::testing::TXSession> server_;
};

std::unique_ptr<veltrum::testing::TempFolder> TreeOnScreen::folder_;
std::unique_ptr<veltrum::testing::TXSession> TreeOnScreen::server_;

TEST_F(TreeOnScreen, EveryAnimationStepReachesTheScreenAndTheEndIsWhole) {
  struct Case {
    const char* scenario;
    int leastSteps;     // the steps the animation has at the least
    const char* check;  // the scenario's own fact that must be 1
  };
  // A node of eight 18-pixel rows slides over 144 steps; each column slides in 32.
  for (const Case& c : {Case{"expand", 100, "final"}, Case{"collapse", 100, "strip"}, Case{"column", 32, "widths"}}) {
    SCOPED_TRACE(c.scenario);
    Facts facts = RunProbe(c.scenario);
    EXPECT_GE(facts["steps"], c.leastSteps);
    // Every step moves rows with text: each frame differs from the one before.
    EXPECT_EQ(facts["distinct"], facts["steps"]);
    EXPECT_EQ(facts[c.check], 1);
    EXPECT_EQ(facts["final"], 1);
  }
}

// The toolkit's drag (no data) goes through the same drag-over decisions as a drag with
// data: the handlers get the dragged tree as the source and copy to start from (copy or
// move allowed, from another control); the drop lands on the node the last move left,
// with no data object and no formats, and the tree is done with the drag afterwards.
// It reaches the tree also when the tree takes no drops with data.
TEST_F(TreeOnScreen, TheToolkitsOwnDragReachesTheHandlersWithTheDraggedTreeAsSource) {
  const Facts expected{{"over-source", 1}, {"over-effect", 1}, {"drop-source", 1}, {"drop-data", 0},
                       {"drop-formats", 0}, {"drop-effect", 1},  {"drop-target", 1}, {"after", 1}};
  for (const char* scenario : {"toolkit-drop", "toolkit-drop-without-ole"}) {
    EXPECT_EQ(RunProbe(scenario), expected) << scenario;
  }
}

// A handler that raises during the toolkit's drag, at whichever step, leaves the tree done
// with the drag and no drop target drawn on screen; what it raised reaches the
// application's exception handler from the event loop, never through the drag's delivery,
// and the next drag is taken as ever.
TEST_F(TreeOnScreen, AHandlerRaisingDuringTheToolkitsDragLeavesNoDragBehind) {
  Facts expected{{"again", 1}};
  for (const std::string step : {"enter", "move", "leave", "drop"}) {
    for (const auto& [fact, value] : Facts{{"-after", 1}, {"-screen", 1}, {"-handed", 1}, {"-escaped", 0}})
      expected[step + fact] = value;
  }
  EXPECT_EQ(RunProbe("toolkit-drop-raising"), expected);
}

}  // namespace
