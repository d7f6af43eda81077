// The warning bar and the elevation commands of a window without raw-volume rights.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "../window/WindowFixture.h"
#include "mainwindow/TargetComboBox.h"
#include "mainwindow/WindowSeams.h"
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
  // A window whose selected target is an NTFS drive, the one kind read through its device.
  std::unique_ptr<TfrmVeltrumMain> NtfsDriveWindow() {
    auto window = MakeWindow();
    window->Seams().TargetSources = [] {
      TScanTargetSources sources;
      sources.Drives = {TDriveInfo{"/", QStringLiteral("ROOT"), true}};
      return sources;
    };
    window->RefreshDriveList();
    window->cbDrive->setCurrentIndex(FindTargetByType(window->ScanTargets(), DT_NTFSDRIVE));
    return window;
  }
  FakeElevation elevation_;
};

TEST_F(ElevationTest, DontShowAgainLeavesTheRestartButtonAlone) {
  auto window = NtfsDriveWindow();
  window->show();
  EXPECT_TRUE(window->panWarning->isVisible());
  EXPECT_TRUE(window->lblWarning->isVisible());
  window->cbDontShowWarning->click();
  EXPECT_FALSE(window->lblWarning->isVisible());
  EXPECT_FALSE(window->cbDontShowWarning->isVisible());
  EXPECT_TRUE(window->btnRestart->isVisible());
}

TEST_F(ElevationTest, RefusedRestartKeepsTheWindowASuccessfulOneClosesIt) {
  auto window = NtfsDriveWindow();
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

// The bar speaks of reading a drive's device only while such a drive is selected: a
// folder, or a drive of another file system, scans as well without root.
TEST_F(ElevationTest, TheBarShowsOnlyForATargetThatNeedsTheDevice) {
  auto window = MakeWindow();
  window->Seams().TargetSources = [] {
    TScanTargetSources sources;
    sources.Drives = {TDriveInfo{"/", QString(), false}, TDriveInfo{"/mnt/win", QStringLiteral("WIN"), true}};
    return sources;
  };
  window->RefreshDriveList();
  window->show();
  window->cbDrive->setCurrentIndex(FindTargetByType(window->ScanTargets(), DT_FOLDER));
  EXPECT_FALSE(window->panWarning->isVisible());
  window->cbDrive->setCurrentIndex(FindTargetByType(window->ScanTargets(), DT_DRIVE));
  EXPECT_FALSE(window->panWarning->isVisible());
  window->cbDrive->setCurrentIndex(FindTargetByType(window->ScanTargets(), DT_NTFSDRIVE));
  EXPECT_TRUE(window->panWarning->isVisible());
  EXPECT_TRUE(window->lblWarning->text().contains(QStringLiteral("root")));
  EXPECT_FALSE(window->lblWarning->text().contains(QStringLiteral("Administrator")));
}

}  // namespace
}  // namespace veltrum::mainwindow
