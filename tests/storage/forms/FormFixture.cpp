#include "FormFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/pure/FileNames.h"
#include "platform/toolkit/WidgetDestruction.h"
#include "storage/VlWndProcHook.h"

namespace veltrum::storage::testing {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<QApplication>& App() {
  static std::unique_ptr<QApplication> app;
  return app;
}

// Ends the application before static destruction, while Qt's own globals still exist.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { App().reset(); }
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);  // gtest owns it

}  // namespace

QApplication& Application(bool twoScreens) {
  std::unique_ptr<QApplication>& app = App();
  if (!app) {
    const TempFolder configFolder;  // read while the platform starts, removed after
    if (twoScreens) {
      const std::string config = configFolder / "screens.json";
      WriteFile(config, R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": true,
        "screens": [
          {"name": "Left", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
          {"name": "Right", "x": 1920, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
        ]})");
      setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    } else {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    static int argc = 1;
    static char name[] = "storage_form_tests";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    TVlWndProcHook::SetWidgetDestructionTest(&toolkit::IsWidgetInDestructor);  // as the program does
  }
  return *app;
}

std::unique_ptr<TVlAppIniFileStorage> OpenStore(const fs::path& file) {
  auto store = std::make_unique<TVlAppIniFileStorage>();
  store->SetLocation(flCustom);
  store->SetFileName(platform::DecodeFileName(file.string()));
  return store;
}

std::string Section(const std::string& content, const std::string& name) {
  const size_t start = content.find("[" + name + "]\n");
  if (start == std::string::npos) return {};
  const size_t end = content.find("\n\n", start);
  return content.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

const std::vector<std::u16string>& MainStoredProps() {
  static const std::vector<std::u16string> props = {
      u"actDisplayBytes.Checked", u"actDisplayDynamic.Checked", u"actDisplayGB.Checked",
      u"actDisplayKB.Checked", u"actDisplayMB.Checked", u"actRunAsAdmin.Checked",
      u"cbDontShowWarning.Checked", u"rbMatchFilename.Checked", u"rbMatchPath.Checked",
      u"actCheckForUpdates.Checked", u"panTreemap.Height", u"panExt.Width",
      u"actShowAllocatedSize.Checked", u"actAutoScan.Checked", u"actShowFreeSpace.Checked",
      u"cbShowFolders.Checked", u"actDisplayTB.Checked", u"actShowTreemapFilenames.Checked"};
  return props;
}

TestMainForm::TestMainForm() {
  setObjectName("frmVeltrumMain");
  for (const char* name : {"actDisplayBytes", "actDisplayDynamic", "actDisplayGB", "actDisplayKB",
                           "actDisplayMB", "actRunAsAdmin", "actCheckForUpdates", "actShowAllocatedSize",
                           "actAutoScan", "actShowFreeSpace", "actDisplayTB", "actShowTreemapFilenames"}) {
    (new toolkit::TVlAction(this))->setObjectName(name);
  }
  for (const char* name : {"cbDontShowWarning", "cbShowFolders"}) {
    (new toolkit::TVlCheckBox(this))->setObjectName(name);
  }
  auto* radios = new QWidget(this);  // the radio buttons sit one level down, in a group
  for (const char* name : {"rbMatchFilename", "rbMatchPath"}) {
    (new toolkit::TVlRadioButton(radios))->setObjectName(name);
  }
  for (const char* name : {"panTreemap", "panExt"}) (new toolkit::TVlPanel(this))->setObjectName(name);
  panel("panTreemap")->SetHeight(200);
  panel("panExt")->SetWidth(300);
  action("actDisplayDynamic")->setChecked(true);
  action("actCheckForUpdates")->setChecked(true);
  action("actShowFreeSpace")->setChecked(true);
  check("cbShowFolders")->setChecked(true);
  radio("rbMatchFilename")->setChecked(true);
  setGeometry(100, 120, 640, 480);

  fstore = new TVlFormStorage(this);
  fstore->setObjectName("fstore");
  fstore->SetAppStoragePath(u"frmVeltrumMain\\");
  fstore->SetOptions(PlacementOptions({fpState, fpLocation}));
  fstore->SetStoredProps(MainStoredProps());
}

toolkit::TVlAction* TestMainForm::action(const char* name) const { return findChild<toolkit::TVlAction*>(name); }
toolkit::TVlCheckBox* TestMainForm::check(const char* name) const { return findChild<toolkit::TVlCheckBox*>(name); }
toolkit::TVlRadioButton* TestMainForm::radio(const char* name) const {
  return findChild<toolkit::TVlRadioButton*>(name);
}
toolkit::TVlPanel* TestMainForm::panel(const char* name) const { return findChild<toolkit::TVlPanel*>(name); }

}  // namespace veltrum::storage::testing
