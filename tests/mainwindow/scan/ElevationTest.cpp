// The warning bar and the elevation commands of a window without raw-volume rights.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "../window/WindowFixture.h"
#include "platform/Elevation.h"

namespace veltrum::mainwindow {
namespace {

class FakeElevation : public platform::ElevationService {
 public:
  bool CanReadRawVolumes() override { return false; }
  std::optional<int> RunElevated(const std::string& executable, const std::vector<std::string>& arguments) override {
    calls.push_back(arguments);
    (void)executable;
    return answer;
  }
  std::vector<std::vector<std::string>> calls;
  std::optional<int> answer;
};

class ElevationTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    platform::SetElevation(&elevation_);
  }
  void TearDown() override {
    platform::SetElevation(nullptr);
    test::WindowTest::TearDown();
  }
  FakeElevation elevation_;
};

TEST_F(ElevationTest, DontShowAgainLeavesTheRestartButtonAlone) {
  auto window = MakeWindow();
  window->show();
  EXPECT_TRUE(window->panWarning->isVisible());
  EXPECT_TRUE(window->lblWarning->isVisible());
  window->cbDontShowWarning->click();
  EXPECT_FALSE(window->lblWarning->isVisible());
  EXPECT_FALSE(window->cbDontShowWarning->isVisible());
  EXPECT_TRUE(window->btnRestart->isVisible());
}

TEST_F(ElevationTest, RefusedRestartKeepsTheWindowASuccessfulOneClosesIt) {
  auto window = MakeWindow();
  window->show();
  window->actRunAsAdmin->setChecked(false);
  window->actRunAsAdmin->trigger();  // now checked: restart at once
  ASSERT_EQ(elevation_.calls.size(), 1u);
  EXPECT_TRUE(window->isVisible());  // refused: still running, bar and all
  EXPECT_TRUE(window->panWarning->isVisible());

  elevation_.answer = 0;
  window->btnRestart->click();
  ASSERT_EQ(elevation_.calls.size(), 2u);
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace veltrum::mainwindow
