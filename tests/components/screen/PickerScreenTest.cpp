// The pickers on a real X server (the probe program runs them there): while the left
// button is held on a half of the combined picker the server keeps the pointer in that
// half, a warp included, and lets it go with the button.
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

TEST(PickersOnScreen, TheServerHoldsThePointerInAHalfWhileTheButtonIsHeld) {
  const veltrum::testing::TempFolder folder;
  const veltrum::testing::TXSession server(QString::fromStdString(folder.Path()), {});
  ASSERT_FALSE(server.Display().isEmpty()) << server.Error().toStdString();
  QProcess probe;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  server.ShowIn(environment);
  probe.setProcessEnvironment(environment);
  const veltrum::testing::ProgramOutcome outcome =
      veltrum::testing::RunProgram(probe, QStringLiteral(PICKER_SCREEN_PROBE), {}, std::chrono::seconds(60));
  ASSERT_EQ(outcome.ExitCode, 0) << outcome.Errors;
  std::map<std::string, int> facts;
  std::istringstream lines(outcome.Output);
  std::string name;
  int value = 0;
  while (lines >> name >> value) facts[name] = value;
  for (const char* half : {"square", "bar"}) {
    SCOPED_TRACE(half);
    for (const char* fact : {"pressed", "held", "dragged", "free"})
      EXPECT_EQ(facts[std::string(half) + "-" + fact], 1) << fact << "\n" << outcome.Output;
  }
}

}  // namespace
