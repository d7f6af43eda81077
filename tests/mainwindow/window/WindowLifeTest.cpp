// The window created offscreen: its pages in both appearances, the actions' shortcuts
// and states, the keyboard preview, the message seam and the exception handler.
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <span>
#include <stdexcept>

#include "WindowFixture.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/program/DisabledImages.h"
#include "mainwindow/program/VeltrumApplication.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/ScanTargets.h"
#include "mainwindow/shared/StartupValues.h"
#include "platform/toolkit/CustomImageList.h"
#include "components/VlGradient.h"
#include "mainwindow/shared/StatusLine.h"
#include "storage/VlFormStorage.h"
#include "mainwindow/shared/Theme.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/shared/WindowSettings.h"
#include "mainwindow/window/ActionTable.h"
#include "platform/Elevation.h"
#include "platform/removal/FileDisposal.h"

namespace veltrum::mainwindow::test {
namespace {

struct ExpectedAction {
  const char* name;
  const char* keys;
  bool enabled;
  bool checked;
};

// The designed table: shortcut and initial state of every action.
constexpr ExpectedAction kExpected[] = {
    {"actScan", "F5", true, false}, {"actSelectFolder", "F3", true, false},
    {"actSelectMultiple", "Ctrl+M", true, false}, {"actSelectCSV", "Shift+F3", true, false},
    {"actSelectMFT", "Ctrl+Shift+F3", true, false}, {"actResetTreeExpansion", "F4", false, false},
    {"actSelectParent", "F6", false, false}, {"actReselectChild", "F7", false, false},
    {"actShowFileTypes", "F8", true, true}, {"actShowTreemap", "F9", true, true}, {"actZoom", "F10", false, false},
    {"actUnzoom", "F11", false, false}, {"actExportTreemap", "", false, false}, {"actOpen", "Return", true, false},
    {"actExplorerHere", "Ctrl+E", false, false}, {"actCommandPromptHere", "Ctrl+P", false, false},
    {"actCopyPath", "Ctrl+C", false, false}, {"actDeleteRecycle", "Del", false, false},
    {"actDeleteNoRecycle", "Shift+Del", false, false}, {"actProperties", "", true, false},
    {"actExport", "Ctrl+Alt+E", false, false}, {"actExportVisible", "Ctrl+Alt+C", false, false},
    {"actExportFileTypes", "Ctrl+Alt+X", false, false}, {"actDisplayDynamic", "", true, true},
    {"actDisplayBytes", "", true, false}, {"actDisplayKB", "", true, false}, {"actDisplayMB", "", true, false},
    {"actDisplayGB", "", true, false}, {"actDisplayTB", "", true, false},
    {"actWindowsContextMenu", "", true, true}, {"actRunAsAdmin", "", true, false},
    {"actRestartAsAdmin", "", true, false}, {"actCheckForUpdates", "", true, true},
    {"actCheckForUpdatesNow", "", true, false}, {"actAutoScan", "", true, true},
    {"actShowAllocatedSize", "", true, false}, {"actShowFreeSpace", "", true, false},
    {"actShowTreemapFilenames", "", true, true}, {"actSetColors", "", true, false}, {"actLanguage", "", true, false},
};

using WindowLife = WindowTest;

TEST_F(WindowLife, EveryActionHasItsDesignedShortcutAndInitialState) {
  const auto window = MakeWindow();
  ASSERT_EQ(window->Actions().size(), std::size(kExpected));
  for (const ExpectedAction& expected : kExpected) {
    SCOPED_TRACE(expected.name);
    QAction* action = window->ActionByName(QString::fromLatin1(expected.name));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(expected.keys)));
    EXPECT_EQ(action->isEnabled(), expected.enabled);
    EXPECT_EQ(action->isChecked(), expected.checked);
  }
  int checkedUnits = 0;
  for (QAction* unit : window->DisplayUnits->actions()) checkedUnits += unit->isChecked() ? 1 : 0;
  EXPECT_EQ(checkedUnits, 1);
  window->actDisplayKB->trigger();
  EXPECT_FALSE(window->actDisplayDynamic->isChecked());
  EXPECT_EQ(window->DisplayUnits->checkedAction(), window->actDisplayKB);
}

// Each row's control is the action of the row's name, and a key runs one command only;
// every fixed target entry's command is a row.
TEST_F(WindowLife, EveryRowMakesItsOwnControlWithAKeyOfItsOwn) {
  const auto window = MakeWindow();
  QStringList keys;
  for (const TActionEntry& entry : ActionEntries()) {
    SCOPED_TRACE(entry.Name);
    QAction* made = (*window).*entry.Member;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, window->ActionByName(QString::fromLatin1(entry.Name)));
    EXPECT_FALSE(made->text().isEmpty());
    if (!made->shortcut().isEmpty()) keys << made->shortcut().toString();
  }
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << keys.join(u' ').toStdString();
  for (const TTargetKind& kind : TargetKinds()) {
    if (kind.Command == nullptr) continue;
    EXPECT_NE(ActionEntry(QString::fromLatin1(kind.Command)), nullptr) << kind.Command;
  }
}

// Keys the Linux desktop takes before a program sees them: a text console (Ctrl+Alt+F1..F12),
// workspaces (Ctrl+F1..F12, Ctrl+Alt+arrows), the window manager's (Alt+F1..F12 but Alt+F4,
// which closes the window as Exit does; Alt+Tab, Alt+Space, Alt+Esc), the session's
// (Ctrl+Alt+Del, Ctrl+Alt+Backspace, Ctrl+Alt+L, Ctrl+Alt+Esc, Ctrl+Alt+Tab), the launchers'
// (Ctrl+Alt+T, Ctrl+Alt+F, Ctrl+Alt+D) and every chord with the Super key.
bool ReservedByTheDesktop(const QKeyCombination keys) {
  const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
  const Qt::Key key = keys.key();
  const bool function = key >= Qt::Key_F1 && key <= Qt::Key_F12;
  if (modifiers & Qt::MetaModifier) return true;
  if (modifiers == (Qt::ControlModifier | Qt::AltModifier))
    return function || key == Qt::Key_Delete || key == Qt::Key_Backspace || key == Qt::Key_L ||
           key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_T || key == Qt::Key_F ||
           key == Qt::Key_D || (key >= Qt::Key_Left && key <= Qt::Key_Down);
  if (modifiers == Qt::ControlModifier) return function;
  if (modifiers == Qt::AltModifier)
    return (function && key != Qt::Key_F4) || key == Qt::Key_Tab || key == Qt::Key_Space || key == Qt::Key_Escape;
  return false;
}

TEST_F(WindowLife, NoCommandIsBoundToAKeyTheDesktopReserves) {
  ASSERT_TRUE(ReservedByTheDesktop(QKeySequence(QStringLiteral("Ctrl+Alt+F3"))[0]));
  ASSERT_FALSE(ReservedByTheDesktop(QKeySequence(QStringLiteral("Alt+F4"))[0]));
  const auto window = MakeWindow();
  std::vector<QAction*> commands = window->Actions();
  commands.push_back(window->exitItem);
  for (const QAction* command : commands) {
    for (const QKeySequence& keys : command->shortcuts()) {
      for (int i = 0; i < keys.count(); ++i)
        EXPECT_FALSE(ReservedByTheDesktop(keys[i])) << command->objectName().toStdString() << ": "
                                                     << keys.toString().toStdString();
    }
  }
}

// The window has one minimum, whatever its panels hold, and everything in it fits in
// that size: no control's own minimum pushes the window wider or taller.
TEST_F(WindowLife, OneFixedMinimumThatEverythingFitsIn) {
  const auto window = MakeWindow();
  window->panWarning->setVisible(true);  // as for a user who is not root
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  for (const int width : {1400, 1100, 960}) {
    SCOPED_TRACE(width);
    const QSize contents = ContentsMinimumAt(*window, width);
    EXPECT_EQ(window->minimumSize(), QSize(960, 250));
    EXPECT_LE(contents.width(), width);
    EXPECT_LE(contents.height(), 250);
  }
  window->resize(300, 100);
  EXPECT_EQ(window->size(), QSize(960, 250));
}

TEST_F(WindowLife, HiddenSelectMftItemKeepsItsShortcutLive) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->activateWindow();
  int fired = 0;
  QObject::connect(window->actSelectMFT, &QAction::triggered, [&fired] { ++fired; });
  EXPECT_FALSE(window->selectFileTableItem->isVisible());
  QTest::keyClick(window.get(), Qt::Key_F3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(fired, 1);
}

// The warnings' "Details..." link belongs to the line that has them, not to a passing
// step of work ("Drawing treemap...") shown in its place.
TEST_F(WindowLife, APassingStepShowsWithoutTheWarningsLink) {
  const auto window = MakeWindow();
  window->StatusLine().Show([] { return QStringLiteral("Scan complete"); },
                            {TStatusWarning{platform::TMessageText("Could not read"), {}}});
  EXPECT_TRUE(window->lblStatusDetails->isVisibleTo(window.get()));
  window->StatusLine().ShowInterim(QStringLiteral("Drawing treemap..."));
  EXPECT_FALSE(window->lblStatusDetails->isVisibleTo(window.get()));
  window->StatusLine().Refresh();
  EXPECT_TRUE(window->lblStatusDetails->isVisibleTo(window.get()));
}

// However wide the window, the link follows its line, not the window's far side.
TEST_F(WindowLife, TheWarningsLinkStaysByItsLine) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->StatusLine().Show([] { return QStringLiteral("Scan complete"); },
                            {TStatusWarning{platform::TMessageText("Could not read"), {}}});
  QApplication::processEvents();
  const QLabel& line = *window->lblStatus;
  const int lineEnd = line.mapTo(window.get(), QPoint(line.fontMetrics().horizontalAdvance(line.text()), 0)).x();
  const int link = window->lblStatusDetails->mapTo(window.get(), QPoint(0, 0)).x();
  EXPECT_GE(link, lineEnd);
  EXPECT_LE(link, lineEnd + 20) << "the link floats away from its line";
}

TEST_F(WindowLife, DeleteInTheSearchBoxEditsTextInsteadOfDeleting) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->actDeleteRecycle->setEnabled(true);
  int deletes = 0;
  QObject::connect(window->actDeleteRecycle, &QAction::triggered, [&deletes] { ++deletes; });
  window->pageTabs->setCurrentWidget(window->tsFiles);
  window->edFileSearch->setText(QStringLiteral("abc"));
  window->edFileSearch->setFocus();
  window->edFileSearch->setCursorPosition(0);
  QTest::keyClick(window->edFileSearch, Qt::Key_Delete);
  EXPECT_EQ(window->edFileSearch->text(), QStringLiteral("bc"));
  EXPECT_EQ(deletes, 0);
}

TEST_F(WindowLife, KeypadPlusZoomsAndStillReachesTheFocusedControl) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->actZoom->setEnabled(true);
  int zooms = 0;
  QObject::connect(window->actZoom, &QAction::triggered, [&zooms] { ++zooms; });
  window->pageTabs->setCurrentWidget(window->tsFiles);
  window->edFileSearch->setFocus();
  QTest::keyClick(window->edFileSearch, Qt::Key_Plus, Qt::KeypadModifier, -1);
  EXPECT_EQ(zooms, 1);
  EXPECT_EQ(window->edFileSearch->text(), QStringLiteral("+"));
  window->actZoom->setEnabled(false);
  QTest::keyClick(window->edFileSearch, Qt::Key_Plus, Qt::KeypadModifier, -1);
  EXPECT_EQ(zooms, 1);
}

TEST_F(WindowLife, MaxFilesListShowsLimitsWithThousandsGrouping) {
  QLocale::setDefault(QLocale(QLocale::German));
  const auto window = MakeWindow();
  ASSERT_EQ(window->cbMaxFiles->count(), 5);
  EXPECT_EQ(window->cbMaxFiles->itemText(0), QStringLiteral("ALL"));
  EXPECT_EQ(window->MaxFilesLimits(), (std::vector<int>{0, 100, 1000, 10000, 100000}));
  const QString separator = QLocale::system().groupSeparator();
  EXPECT_EQ(window->cbMaxFiles->itemText(4), QStringLiteral("100") + separator + QStringLiteral("000"));
  QLocale::setDefault(QLocale::c());
}

TEST_F(WindowLife, MessageDlgGoesThroughTheSeamWithTitleIconAndButtons) {
  const auto window = MakeWindow();
  messages_.Answers = {mrNo};
  EXPECT_EQ(window->MessageDlg(QStringLiteral("Delete?"), TMsgDlgType::mtConfirmation, mbYes | mbNo), mrNo);
  ASSERT_EQ(messages_.Requests.size(), 1u);
  const TMessageRequest& request = messages_.Requests.back();
  EXPECT_EQ(request.Owner, window.get());
  EXPECT_EQ(request.Caption, QStringLiteral("Veltrum"));
  EXPECT_EQ(request.Content, QStringLiteral("Delete?"));
  EXPECT_EQ(request.Icon, TMessageIcon::Question);
  EXPECT_EQ(request.CommonButtons, unsigned(cbYes | cbNo));
}

TEST_F(WindowLife, OnlyOutOfMemoryReachesTheUser) {
  reportUnhandledException(std::make_exception_ptr(std::runtime_error("boom")));
  reportUnhandledException(std::make_exception_ptr(std::bad_array_new_length()));
  EXPECT_TRUE(messages_.Requests.empty());
  reportUnhandledException(std::make_exception_ptr(std::bad_alloc()));
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_EQ(messages_.Requests[0].Icon, TMessageIcon::Error);
  EXPECT_EQ(messages_.Requests[0].CommonButtons, unsigned(cbOK));
}

// Finishes interrupted work only once the window has answered an event meanwhile, or
// after a while without: whether it did tells whether the work held the window.
class WindowWatchingDisposal : public platform::FileDisposal {
 public:
  void MoveToTrash(std::span<const platform::SeenPath>, platform::DeletionProgress&,
                   std::vector<platform::DeletionFailure>&) override {}
  void Delete(std::span<const platform::SeenPath>, platform::DeletionProgress&,
              std::vector<platform::DeletionFailure>&) override {}
  bool IsMountPoint(const std::string&) override { return false; }
  std::vector<platform::DeletionFailure> FinishInterruptedWork() override {
    std::unique_lock lock(mutex_);
    finishing_ = true;
    answeredMeanwhile_ = changed_.wait_for(lock, std::chrono::seconds(20), [this] { return answered_; });
    return {{"/x/lost.txt", platform::Said("an interrupted delete had set it aside; it was put back")}};
  }
  // The window's event loop ran: an answer, when work is under way.
  void WindowAnswers() {
    const std::lock_guard lock(mutex_);
    answered_ = finishing_;
    changed_.notify_all();
  }
  bool AnsweredMeanwhile() {
    const std::lock_guard lock(mutex_);
    return answeredMeanwhile_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool finishing_ = false;
  bool answered_ = false;
  bool answeredMeanwhile_ = false;
};

// What interrupted deletes left is finished as the window starts, and the window answers
// its user meanwhile, however long that takes; what went back is told once it is done.
TEST_F(WindowLife, FinishingInterruptedWorkLeavesTheWindowAnswering) {
  WindowWatchingDisposal disposal;
  seams_.Disposal = &disposal;
  InstallDesktopSeams();
  QTimer probe;
  probe.setInterval(10);
  QObject::connect(&probe, &QTimer::timeout, [&disposal] { disposal.WindowAnswers(); });
  probe.start();
  const auto window = MakeWindow();
  window->show();
  const auto told = [this] {
    return std::any_of(messages_.Requests.begin(), messages_.Requests.end(), [](const TMessageRequest& request) {
      return request.Content.contains(QStringLiteral("/x/lost.txt: an interrupted delete had set it aside"));
    });
  };
  ASSERT_TRUE(QTest::qWaitFor(told, 30000));
  EXPECT_TRUE(disposal.AnsweredMeanwhile());
}

TEST_F(WindowLife, CommandLineModeIsNeverShownStoresNothingAndFailsHonestly) {
  Startup().CommandLineMode = true;
  SetMessageDialogBackend(&CommandLineMessageBackend());
  {
    const auto window = MakeWindow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->fstore().Active());
    window->close();
  }
  SetMessageDialogBackend(&messages_);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(IniFileName())));
}

TEST_F(WindowLife, PagesInLightAndDarkAppearance) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const char* pages[] = {"tree", "files", "about"};
  for (const int theme : {1, 2}) {
    window->SetupVeltrumTheme(theme);
    EXPECT_EQ(DarkAppearance, theme == 2);
    for (int page = 0; page < 3; ++page) {
      window->pageTabs->setCurrentIndex(page);
      QApplication::processEvents();
      const QImage shot = window->grab().toImage();
      EXPECT_FALSE(shot.isNull());
      SaveShot(shot, std::string("main-") + pages[page] + (theme == 2 ? "-dark.png" : "-light.png"));
    }
  }
  for (QMenu* menu : {window->fileMenu, window->optionsMenu}) {
    menu->ensurePolished();
    menu->adjustSize();
    SaveShot(menu->grab().toImage(), "menu-" + menu->objectName().toStdString() + "-dark.png");
  }
  window->SetupVeltrumTheme(1);
  QApplication::processEvents();
  for (QMenu* menu : {window->fileMenu, window->optionsMenu}) {
    SaveShot(menu->grab().toImage(), "menu-" + menu->objectName().toStdString() + "-light.png");
  }
}

TEST_F(WindowLife, ThemeSettingFollowsTheDesktopAndTreatsUnknownValuesAsFollow) {
  WriteIni("[frmVeltrumMain]\nuitheme=5\n");
  SetDesktopDarkSource([] { return true; });
  const auto window = MakeWindow();
  EXPECT_EQ(window->ViewOptions().UITheme, 0);
  EXPECT_TRUE(DarkAppearance);
  EXPECT_FALSE(window->brandGradient->isVisibleTo(window.get()));
  EXPECT_NE(window->vst->SelectionColor(), 0xC8C8C8);
  window->SetupVeltrumTheme(1);
  EXPECT_FALSE(DarkAppearance);
  EXPECT_EQ(window->ViewOptions().SelectionColor, 0xC8C8C8);
  EXPECT_EQ(window->vstFiles->SelectionColor(), 0xC8C8C8);
}

class NotElevated : public platform::ElevationService {
 public:
  bool CanReadRawVolumes() override { return false; }
  std::optional<int> RunElevated(const std::string&, const std::vector<std::string>&) override { return {}; }
};

TEST_F(WindowLife, WarningPanelShowsExactlyWhenNotElevated) {
  NotElevated notElevated;
  platform::SetElevation(&notElevated);
  const auto unelevated = MakeWindow();
  platform::SetElevation(nullptr);
  unelevated->Seams().TargetSources = [] {  // an NTFS drive selected, which needs its device read
    TScanTargetSources sources;
    sources.Drives = {TDriveInfo{"/", QStringLiteral("ROOT"), true}};
    return sources;
  };
  unelevated->RefreshDriveList();
  unelevated->cbDrive->setCurrentIndex(FindTargetByType(unelevated->ScanTargets(), DT_NTFSDRIVE));
  unelevated->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(unelevated.get()));
  EXPECT_TRUE(unelevated->panWarning->isVisible());
  SaveShot(unelevated->grab().toImage(), "main-tree-light-unelevated.png");
}

// Every text the window shows uses the Linux desktop's words, never the words of
// another system's desktop.
TEST_F(WindowLife, TheWindowSpeaksTheDesktopsWords) {
  const auto window = MakeWindow();
  QStringList texts;
  for (const QAction* action : window->findChildren<QAction*>()) texts << action->text() << action->toolTip();
  for (const QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) texts << button->text();
  for (const QString& text : texts) {
    for (const char* word : {"Recycle Bin", "Explorer", "Explore Folder", "Command Prompt", "Administrator", "your PC"}) {
      EXPECT_FALSE(text.contains(QLatin1String(word), Qt::CaseInsensitive)) << text.toStdString();
    }
  }
  EXPECT_EQ(window->actDeleteRecycle->text(), QStringLiteral("Move to Trash"));
  EXPECT_EQ(window->actExplorerHere->text(), QStringLiteral("Open in File Manager"));
  EXPECT_EQ(window->actCommandPromptHere->text(), QStringLiteral("Open Terminal Here"));
  EXPECT_EQ(window->actWindowsContextMenu->text(), QStringLiteral("Folder context menu"));
}

// The header and the about page link to the product's web page where the build names
// one (underlined under the pointer, a click opens it), and show no link without one.
// The version label names the machine as the system does.
TEST_F(WindowLife, WebLinksOnlyForAWebPageAndTheMachineInTheVersion) {
  using Call = veltrum::testing::RecordingLauncher::Call;
  for (const std::string page : {"", "https://veltrum.test/"}) {
    SCOPED_TRACE(page);
    seams_.WebPage = page;
    InstallDesktopSeams();
    launcher_.calls.clear();
    const auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (QLabel* link : {window->lblWebSite, window->aboutWebSite}) {
      EXPECT_EQ(link->isHidden(), page.empty());
      EXPECT_EQ(link->text(), page.empty() ? QString() : QStringLiteral("veltrum.test"));
    }
    if (page.empty()) continue;
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window->lblWebSite, &enter);
    EXPECT_TRUE(window->lblWebSite->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window->lblWebSite, &leave);
    EXPECT_FALSE(window->lblWebSite->font().underline());
    QTest::mouseClick(window->lblWebSite, Qt::LeftButton);
    EXPECT_EQ(launcher_.calls, (std::vector<Call>{{"web", {page}, ""}}));
  }
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  const auto window = MakeWindow();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Veltrum v4.05 ") + QString::fromLatin1(system.machine));
  EXPECT_EQ(window->lblVeltrum->text(), window->windowTitle());
}

TEST(DisabledImages, ListsDrawDisabledImagesInGreyKeepingTransparency) {
  Application();
  toolkit::TImageList list(nullptr, 2, 1);
  QImage picture(2, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
  picture.setPixel(1, 0, qRgba(0, 0, 0, 0));
  list.Add(picture, QImage());
  InstallDisabledImageDrawing();
  QImage canvas(2, 1, QImage::Format_ARGB32);
  canvas.fill(qRgba(0, 0, 255, 255));
  {
    QPainter painter(&canvas);
    list.Draw(painter, 0, 0, 0, false);
  }
  toolkit::SetImageListDrawHook(nullptr);
  EXPECT_EQ(canvas.pixel(0, 0), qRgba(85, 85, 85, 255));
  EXPECT_EQ(canvas.pixel(1, 0), qRgba(0, 0, 255, 255));  // transparent stays transparent
}

}  // namespace
}  // namespace veltrum::mainwindow::test
