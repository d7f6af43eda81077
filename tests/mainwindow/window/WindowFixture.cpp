#include "WindowFixture.h"

#include <QImage>
#include <QLayout>
#include <QPushButton>
#include <QtCore/qtestsupport_core.h>

#include <filesystem>
#include <memory>

#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/SelectMultipleDialog.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/ModalDialogs.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/shared/Theme.h"
#include "scan/FolderMon.h"
#include "tests/support/FileContents.h"
#include "tests/support/Shots.h"

namespace veltrum::mainwindow::test {

namespace {

std::unique_ptr<QApplication>& ApplicationObject() {
  static std::unique_ptr<QApplication> application;
  return application;
}

// Ends the application before the program's exit handlers run, while the input devices
// QTest registered still exist.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { ApplicationObject().reset(); }
};
// Google Test owns registered environments.
::testing::Environment* const kApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

QApplication& Application() {
  static int argc = 1;
  static char name[] = "mainwindow_tests";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QApplication>& application = ApplicationObject();
  if (!application) application = std::make_unique<QApplication>(argc, argv);
  return *application;
}

QSize ContentsMinimumAt(TfrmVeltrumMain& window, int width) {
  window.resize(width, 600);
  QCoreApplication::processEvents();  // the resize arrives, and the layout takes it in
  return window.layout()->totalMinimumSize();
}

int ScriptedMessages::MessageBoxOrDialog(const TMessageRequest& request) {
  Requests.push_back(request);
  if (WhileAsking) WhileAsking();
  if (Answers.empty()) return mrOk;
  const int answer = Answers.front();
  Answers.pop_front();
  return answer;
}

void WindowTest::SetUp() {
  Application();
  Startup() = TStartupValues{};
  Startup().DefaultLanguageCode = QStringLiteral("en");
  Startup().InterfaceLanguage = QStringLiteral("en");
  SetDesktopDarkSource([] { return false; });
  SetMessageDialogBackend(&messages_);
  // The scan's pickers answer "cancelled" unless a test scripts them: no file dialog opens.
  TScanPickers cancelled;
  cancelled.SelectFolder = [](QWidget*, const QString&, const QString&) { return QString(); };
  cancelled.OpenFile = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
  SetScanPickers(cancelled);
  seams_ = {};
  seams_.Launcher = &launcher_;
  seams_.MakeHttpClient = [] { return std::make_unique<SilentHttpClient>(); };
  // An address of the tests' own, whatever update address this build has.
  seams_.UpdateEndpoint = QStringLiteral("http://127.0.0.1:1/check?v=4.05");
  seams_.Today = [] { return 45000; };
  seams_.RegisterExplorerMenu = [this](bool install, platform::TMessageText&) {
    explorerMenuCalls_.push_back(install);
    return true;
  };
  seams_.RunMenu = [](QMenu&, const QPoint&) -> QAction* { return nullptr; };
  seams_.SetClipboardText = [this](const QString& text) { clipboard_ = text; };
  seams_.Executable = "/opt/veltrum/bin/veltrum";
  InstallDesktopSeams();
}

void WindowTest::TearDown() {
  SetDesktopSeams({});
  SetScanPickers({});
  SetMessageDialogBackend(nullptr);
  SetDesktopDarkSource({});
}

int ScanEveryListedTarget(TfrmVeltrumMain& window) {
  int shown = 0;
  SetModalRunner([&shown](QDialog& dialog) {
    ++shown;
    auto& multiple = static_cast<TfrmSelectMultiple&>(dialog);
    multiple.SelectAll(true);
    multiple.confirmChoice();
    return dialog.result();
  });
  window.cbDrive->setCurrentIndex(FindTargetByType(window.ScanTargets(), DT_MULTIPLE));
  window.btnScan->click();
  SetModalRunner({});
  return shown;
}

bool WaitUntilWatched(scan::TFolderMon& monitor, const std::string& folder) {
  bool seen = false;
  const scan::TFolderChangeEvent handler = monitor.OnFolderChange;
  monitor.OnFolderChange = [&seen, handler](scan::TFolderMon& sender, const scan::TFolderItemInfo& item) {
    if (item.Name.ends_with(u".probe")) seen = true;
    if (handler) handler(sender, item);
  };
  for (int attempt = 0; attempt < 100 && !seen; ++attempt) {
    veltrum::testing::WriteFileOfSize(folder + "/.probe", 1);
    std::filesystem::remove(folder + "/.probe");
    if (QTest::qWaitFor([&] { return seen; }, 50)) break;
  }
  monitor.OnFolderChange = handler;
  return seen;
}

std::unique_ptr<TfrmVeltrumMain> WindowTest::MakeWindow() { return std::make_unique<TfrmVeltrumMain>(IniFileName()); }

void WindowTest::WriteIni(const std::string& text) const { veltrum::testing::WriteFile(IniFileName(), text); }

std::string WindowTest::ReadIni() const {
  return std::filesystem::exists(IniFileName()) ? veltrum::testing::ReadFile(IniFileName()) : std::string();
}

std::string WindowTest::SaveShot(const QImage& image, const std::string& name) {
  return veltrum::testing::SaveTestShot(image, QString::fromStdString(name)).toStdString();
}

}  // namespace veltrum::mainwindow::test
