// The desktop side of the window, offscreen: the desktop entries at start and on the
// option's toggle, dropped files, the update check against a local server, and the
// context menu over a MIME setup in temporary XDG folders.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <utility>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "../scan/ScanFixture.h"
#include "../update/LocalHttpServer.h"
#include "../window/WindowFixture.h"
#include "dragdrop/DropMultiTarget.h"
#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/ProgramHelp.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/treemap/TreemapPaintBox.h"
#include "mainwindow/views/TreeLoading.h"
#include "platform/desktop/HttpClient.h"
#include "platform/toolkit/ApplicationHelp.h"
#include "storage/VlAppIniStorage.h"

namespace veltrum::mainwindow {
namespace {

using Call = veltrum::testing::RecordingLauncher::Call;

// Sets an environment variable for the scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (previous_) setenv(name_, previous_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

class WindowDesktop : public test::WindowTest {
 protected:
  // A window with the scan of `tree` loaded through the folder entry.
  std::unique_ptr<TfrmVeltrumMain> WindowWithScanOf(const std::string& tree) {
    TScanPickers pickers;
    pickers.SelectFolder = [tree](QWidget*, const QString&, const QString&) { return QString::fromStdString(tree); };
    SetScanPickers(pickers);
    auto window = MakeWindow();
    window->cbDrive->setCurrentIndex(FindTargetByType(window->ScanTargets(), DT_FOLDER));
    window->btnScan->click();
    window->vst->ClearSelection();  // a scan selects the root row; each test selects its own rows
    return window;
  }
  std::string NotesTree() { return Folder() + "/tree"; }
  // A window with the scan of a folder whose one file, notes.txt, is selected.
  std::unique_ptr<TfrmVeltrumMain> WindowWithNotesSelected() {
    veltrum::testing::WriteFile(NotesTree() + "/notes.txt", "one");
    auto window = WindowWithScanOf(NotesTree());
    const grid::PGridNode node =
        FindNodeByPath(*window->vst, QString::fromStdString(NotesTree() + "/notes.txt").toStdU16String());
    EXPECT_NE(node, nullptr);
    if (node != nullptr) window->vst->SetSelected(node, true);
    return window;
  }
};

TEST_F(WindowDesktop, DesktopEntriesFollowTheOptionAtStartAndOnItsToggle) {
  Startup().IsPortable = true;
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // A portable copy is off until the user turns it on: the start only removes what an
  // earlier "on" wrote.
  EXPECT_EQ(explorerMenuCalls_, (std::vector<bool>{false}));
  window->actWindowsContextMenu->trigger();  // on: written
  window->actWindowsContextMenu->trigger();  // off: removed
  EXPECT_EQ(explorerMenuCalls_, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(messages_.Requests.empty());
  EXPECT_NE(ReadIni().find("actWindowsContextMenu_Checked=FALSE"), std::string::npos);
  // A failure is told when the user toggled the option.
  seams_.RegisterExplorerMenu = [](bool, platform::TMessageText& error) {
    error = platform::Said("read-only");
    return false;
  };
  InstallDesktopSeams();
  window->actWindowsContextMenu->trigger();
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_EQ(messages_.Requests[0].Icon, TMessageIcon::Error);
}

class WindowDrop : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    // A CSV export of two files, as a re-import reads it.
    const std::string text =
        "\"Path\",\"Size\",\"Allocated\",\"Modified\",\"Attributes\",\"Files\",\"Folders\"\r\n"
        "\"/v/a.txt\",10,4096,2021/05/03 12:00:00,32\r\n"
        "\"/v/b.txt\",20,4096,2021/05/03 12:00:00,32\r\n";
    veltrum::testing::WriteFile(Csv(), text);
    window_ = MakeWindow();
  }
  void TearDown() override {
    window_.reset();
    test::WindowTest::TearDown();
  }
  std::string Csv() const { return Folder() + "/list.CSV"; }
  // Drags `files` over `target` and drops them; whether the drop was taken. Whatever
  // the source allows, the source is never told "moved": it would delete its file.
  bool Drop(QWidget* target, const QStringList& files,
            Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), allowed, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(QPoint(6, 6), allowed, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(6, 6), allowed, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(!drop.isAccepted() || drop.dropAction() == Qt::CopyAction) << target->objectName().toStdString();
    return drop.isAccepted();
  }
  bool Scanned() {
    return window_->vst->TopLevelCount() == 1 && window_->Results().CurrentDrive == QString::fromStdString(Csv());
  }

  std::unique_ptr<TfrmVeltrumMain> window_;
};

TEST_F(WindowDrop, ACsvDroppedOnTheWindowOrTheTreeIsSelectedAndScanned) {
  const QString csv = QString::fromStdString(Csv());
  for (QWidget* target : {static_cast<QWidget*>(window_.get()), window_->vst->viewport()}) {
    window_->vst->Clear();
    window_->Results().CurrentDrive = {};
    window_->cbDrive->setCurrentIndex(-1);
    EXPECT_TRUE(Drop(target, {csv, QString::fromStdString(Folder() + "/other.mft")}));
    EXPECT_EQ(window_->DragDropFilename(), csv);
    EXPECT_EQ(window_->SelectedTarget()->Type, DT_CSVFILE);
    EXPECT_TRUE(window_->timDoDragDrop->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Scanned(); }, 10000)) << target->objectName().toStdString();
    EXPECT_FALSE(window_->timDoDragDrop->isActive());
    // A listing knows no drive: the panel shows what its rows allocate, 2 x 4096 bytes.
    EXPECT_EQ(window_->lblTotalSpace->text(), QStringLiteral("n/a"));
    EXPECT_EQ(window_->lblSpaceUsed->text(), window_->FormatSize(8192));
  }
  EXPECT_TRUE(messages_.Requests.empty());
}

// A source that only allows moving would delete its file after the drop: the window
// and each of its three views refuse such a drag alike.
TEST_F(WindowDrop, AMoveOnlyDragIsRefusedEverywhereInTheWindow) {
  // The views take drags once they are on screen: each is shown in its page.
  window_->show();
  const std::pair<QWidget*, QWidget*> targets[] = {{window_.get(), window_->tsTree},
                                                   {window_->vst->viewport(), window_->tsTree},
                                                   {window_->vstExt->viewport(), window_->tsTree},
                                                   {window_->vstFiles->viewport(), window_->tsFiles}};
  int n = 0;
  for (const auto& [target, page] : targets) {
    // A listing of its own for each, so a drop taken is told from the one before.
    const QString csv = QString::fromStdString(Folder() + "/list" + std::to_string(++n) + ".CSV");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Csv()), csv));
    const QString before = window_->DragDropFilename();
    window_->pageTabs->setCurrentWidget(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->isVisible(); }, 5000));
    EXPECT_FALSE(Drop(target, {csv}, Qt::MoveAction)) << target->parent()->objectName().toStdString();
    EXPECT_EQ(window_->DragDropFilename(), before);
    // The same drag that allows a copy is taken, and the source told "copied".
    EXPECT_TRUE(Drop(target, {csv})) << target->parent()->objectName().toStdString();
    EXPECT_EQ(window_->DragDropFilename(), csv);
    window_->timDoDragDrop->stop();
  }
}

TEST_F(WindowDrop, DropsWhileBusyOrOfOtherItemsAreIgnored) {
  const QString txt = QString::fromStdString(Folder() + "/notes.txt");
  veltrum::testing::WriteFile(txt.toStdString(), "x");
  Drop(window_.get(), {txt});
  Drop(window_.get(), {QString::fromStdString(Folder())});  // a folder
  EXPECT_TRUE(window_->DragDropFilename().isEmpty());
  window_->BusyState().Scanning = true;  // what a running scan sets
  Drop(window_.get(), {QString::fromStdString(Csv())});
  EXPECT_TRUE(window_->DragDropFilename().isEmpty());
  EXPECT_FALSE(window_->timDoDragDrop->isActive());
  window_->BusyState().Scanning = false;
}

// A drop whose transfer thread could not start (a limit on threads or memory) is told
// in a box that says why, once the drop has returned to its source.
TEST_F(WindowDrop, ATransferThreadThatCannotStartIsToldInABoxAfterTheDrop) {
  const auto& tell = window_->DesktopCommands().DropTarget().OnTransferThreadNotStarted;
  ASSERT_TRUE(tell);
  tell("Resource temporarily unavailable");
  EXPECT_TRUE(messages_.Requests.empty()) << "not while the drop is under way";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.Requests.empty(); }, 10000));
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_EQ(messages_.Requests[0].Icon, TMessageIcon::Error);
  EXPECT_TRUE(messages_.Requests[0].Content.contains(QStringLiteral("(Resource temporarily unavailable)")))
      << messages_.Requests[0].Content.toStdString();
}

class WindowUpdate : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    server_ = std::make_unique<testing::LocalHttpServer>();  // after the application
    seams_.MakeHttpClient = [] { return std::make_unique<platform::NetworkHttpClient>(5000); };
    seams_.UpdateEndpoint = server_->Base() + QStringLiteral("/check?v=4.05");
    InstallDesktopSeams();
  }
  void TearDown() override {
    server_.reset();
    test::WindowTest::TearDown();
  }
  std::unique_ptr<testing::LocalHttpServer> server_;
};

TEST_F(WindowUpdate, ANewerVersionShowsTheBarWhoseButtonOpensOnlyTheWebPage) {
  server_->bodies[QStringLiteral("/check")] = "VERSION=4.06\nINFOURL=https://veltrum.example.org/new\n";
  const auto window = MakeWindow();
  window->resize(900, 500);
  window->show();  // the settings restore starts the daily check
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->panUpdateAvailable->isVisible(); }, 10000));
  ASSERT_EQ(server_->targets.size(), 1);
  EXPECT_TRUE(server_->targets[0].endsWith(QStringLiteral("&newinstall=1")));
  EXPECT_TRUE(window->lblUpdateAvailable->text().contains(QStringLiteral("(v4.06). ")));
  SaveShot(window->grab().toImage(), "update-bar.png");
  window->btnViewUpdate->click();
  EXPECT_EQ(launcher_.calls, (std::vector<Call>{{"web", {"https://veltrum.example.org/new"}, ""}}));
  window->btnDismiss->click();
  EXPECT_FALSE(window->panUpdateAvailable->isVisible());
  EXPECT_NE(ReadIni().find("LastUpdateCheck=45000"), std::string::npos);

  // "Check for updates now" on the same day asks again; a page that is no web page is
  // never announced, so the user hears that there is no update.
  server_->bodies[QStringLiteral("/check")] = "VERSION=4.07\nINFOURL=file:///etc/passwd\n";
  window->actCheckForUpdatesNow->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.Requests.empty(); }, 10000));
  EXPECT_EQ(server_->targets.size(), 2);
  EXPECT_FALSE(server_->targets[1].contains(QStringLiteral("newinstall")));
  EXPECT_EQ(messages_.Requests[0].Icon, TMessageIcon::Information);
  EXPECT_FALSE(window->panUpdateAvailable->isVisible());
  EXPECT_EQ(launcher_.calls.size(), 1u);
}

TEST_F(WindowUpdate, TodaysCheckIsNotRepeatedAtTheNextStart) {
  WriteIni("[frmVeltrumMain]\r\nLastUpdateCheck=45000\r\n");
  server_->bodies[QStringLiteral("/check")] = "VERSION=4.06\nINFOURL=https://veltrum.example.org/new\n";
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QTest::qWait(200);
  EXPECT_TRUE(server_->targets.isEmpty());
  EXPECT_FALSE(window->panUpdateAvailable->isVisible());
}

// A build without an update address: the daily check and "Check for updates now" are
// greyed alike, saying why, and nothing ever asks a host.
TEST_F(WindowUpdate, ABuildWithoutAnAddressHasNoCheckAndSaysSo) {
  seams_.UpdateEndpoint = QString();
  InstallDesktopSeams();
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_FALSE(window->actCheckForUpdates->isEnabled());
  EXPECT_FALSE(window->actCheckForUpdates->isChecked());
  EXPECT_FALSE(window->actCheckForUpdatesNow->isEnabled());
  EXPECT_TRUE(window->actCheckForUpdatesNow->toolTip().contains(QStringLiteral("no update address")));
  window->actCheckForUpdatesNow->trigger();
  EXPECT_TRUE(messages_.Requests.empty());
  QTest::qWait(100);
  EXPECT_TRUE(server_->targets.isEmpty());
  EXPECT_EQ(ReadIni().find("LastUpdateCheck"), std::string::npos);
}

TEST_F(WindowDesktop, TheContextMenuOffersOwnEntriesThenTheApplicationsForTheSelection) {
  // A desktop entry for text files that records its argument vector.
  const std::string data = Folder() + "/data", config = Folder() + "/config";
  const std::string recorder = veltrum::testing::WriteRecordingProgram(Folder() + "/rec.sh", Folder() + "/argv");
  veltrum::testing::WriteFile(data + "/applications/rec.desktop",
                              "[Desktop Entry]\nType=Application\nName=Record Text\nMimeType=text/plain;\nExec=" +
                                  recorder + " %F\n");
  veltrum::testing::WriteFile(config + "/mimeapps.list", "[Default Applications]\ntext/plain=rec.desktop\n");
  ScopedEnvironment dataHome("XDG_DATA_HOME", data), configHome("XDG_CONFIG_HOME", config);
  const std::string tree = Folder() + "/tree";
  veltrum::testing::WriteFile(tree + "/it's a \"name\".txt", "one");
  veltrum::testing::WriteFile(tree + "/$(touch pwned).txt", "larger, so listed first");
  const auto window = WindowWithScanOf(tree);
  auto& options = window->vst->TreeOptions();
  options.SetSelectionOptions(options.SelectionOptions() | grid::toMultiSelect);
  for (const char* name : {"/it's a \"name\".txt", "/$(touch pwned).txt"}) {
    grid::PGridNode node = FindNodeByPath(*window->vst, QString::fromStdString(tree + name).toStdU16String());
    ASSERT_NE(node, nullptr);
    window->vst->SetSelected(node, true);
  }

  QStringList shown;
  QString pick = QStringLiteral("Record Text");
  seams_.RunMenu = [&](QMenu& menu, const QPoint&) -> QAction* {
    QAction* chosen = nullptr;
    for (QAction* action : menu.actions()) {
      shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
      if (action->text() == pick) chosen = action;
    }
    menu.adjustSize();
    SaveShot(menu.grab().toImage(), "context-menu.png");
    return chosen;
  };
  InstallDesktopSeams();
  window->DesktopCommands().ShowShellContextMenu(window->vst, QPoint(10, 10), false);
  ASSERT_GE(shown.size(), 8);
  EXPECT_EQ(shown.mid(0, 7), (QStringList{"Open in File Manager", "Open Terminal Here", "Copy Path", "Export to CSV file...",
                                          "Copy file and size info to clipboard", "Open in New Veltrum Window", "-"}));
  EXPECT_TRUE(shown.mid(7).contains(QStringLiteral("Record Text")));
  ASSERT_EQ(launcher_.calls.size(), 1u);
  EXPECT_EQ(launcher_.calls[0].what, "start");
  EXPECT_EQ(launcher_.calls[0].arguments,
            (std::vector<std::string>{recorder, tree + "/$(touch pwned).txt", tree + "/it's a \"name\".txt"}));

  // An own entry runs the window's command; dismissing runs nothing.
  pick = QStringLiteral("Copy Path");
  window->DesktopCommands().ShowShellContextMenu(window->vst, QPoint(10, 10), false);
  EXPECT_EQ(clipboard_.count(u'\n'), 2);
  EXPECT_FALSE(clipboard_.contains(u'\r'));
  pick.clear();
  window->DesktopCommands().ShowShellContextMenu(window->vst, QPoint(10, 10), false);
  EXPECT_EQ(launcher_.calls.size(), 1u);

  // The folder tree's own request (the menu key) reaches the same menu.
  shown.clear();
  const QPoint at(10, 10);
  QContextMenuEvent request(QContextMenuEvent::Keyboard, at, window->vst->viewport()->mapToGlobal(at));
  QApplication::sendEvent(window->vst->viewport(), &request);
  EXPECT_EQ(shown.value(0), QStringLiteral("Open in File Manager"));
}

// A desktop with no applications at all (no desktop entries, no mimeinfo.cache): the
// menu keeps every command of the program, Open included, and a command that cannot
// run (no terminal installed) is disabled with the reason.
TEST_F(WindowDesktop, TheContextMenuWithoutApplicationsKeepsTheProgramsCommands) {
  const std::string empty = Folder() + "/empty";
  ScopedEnvironment dataHome("XDG_DATA_HOME", empty + "/data"), dataDirs("XDG_DATA_DIRS", empty + "/system");
  ScopedEnvironment configHome("XDG_CONFIG_HOME", empty + "/config"), configDirs("XDG_CONFIG_DIRS", empty + "/xdg");
  const std::string tree = NotesTree();
  const auto window = WindowWithNotesSelected();
  launcher_.terminal = false;

  QStringList shown;
  QString terminalReason;
  bool terminalEnabled = true;
  seams_.RunMenu = [&](QMenu& menu, const QPoint&) -> QAction* {
    QAction* open = nullptr;
    for (QAction* action : menu.actions()) {
      shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
      if (action->text() == window->actOpen->text()) open = action;
      if (action->text() == window->actCommandPromptHere->text()) {
        terminalEnabled = action->isEnabled();
        terminalReason = action->toolTip();
      }
    }
    return open;
  };
  InstallDesktopSeams();
  window->DesktopCommands().ShowShellContextMenu(window->vst, QPoint(10, 10), false);
  for (const QAction* action : {window->actExplorerHere, window->actCommandPromptHere, window->actCopyPath,
                                window->actOpen, window->actDeleteRecycle, window->actDeleteNoRecycle,
                                window->actProperties}) {
    EXPECT_TRUE(shown.contains(action->text())) << action->text().toStdString();
  }
  EXPECT_TRUE(shown.contains(QStringLiteral("Open in New Veltrum Window")));  // an entry says what it does
  EXPECT_FALSE(terminalEnabled);
  EXPECT_TRUE(terminalReason.contains(QStringLiteral("terminal"))) << terminalReason.toStdString();
  EXPECT_EQ(launcher_.calls, (std::vector<Call>{{"open", {tree + "/notes.txt"}, ""}}));
}

// A command's state and its reason are decided once: with no terminal installed, "Open
// Terminal Here" is disabled with the same reason in the main menu as in the context
// menu; once one is installed, both offer it.
TEST_F(WindowDesktop, ACommandShowsTheSameStateInEveryMenu) {
  const auto window = WindowWithNotesSelected();
  struct Shown {
    bool Enabled = true;
    QString Reason;
  };
  const QString terminal = window->actCommandPromptHere->text();
  const auto inContextMenu = [&] {
    Shown shown;
    seams_.RunMenu = [&](QMenu& menu, const QPoint&) -> QAction* {
      for (const QAction* action : menu.actions())
        if (action->text() == terminal) shown = {action->isEnabled(), action->toolTip()};
      return nullptr;
    };
    InstallDesktopSeams();
    window->DesktopCommands().ShowShellContextMenu(window->vst, QPoint(10, 10), false);
    return shown;
  };
  const auto inMainMenu = [&] {
    emit window->fileMenu->aboutToShow();  // as when the user opens it
    return Shown{window->actCommandPromptHere->isEnabled(), window->actCommandPromptHere->toolTip()};
  };
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "a terminal installed" : "no terminal");
    launcher_.terminal = installed;
    const Shown main = inMainMenu();
    const Shown context = inContextMenu();
    EXPECT_EQ(main.Enabled, installed);
    EXPECT_EQ(context.Enabled, installed);
    EXPECT_EQ(main.Reason, context.Reason);
    EXPECT_EQ(main.Reason.contains(QStringLiteral("No terminal")), !installed) << main.Reason.toStdString();
  }
  EXPECT_TRUE(window->fileMenu->toolTipsVisible());
}

// F1 on a view opens the manual installed with the program at the view's section,
// through the desktop's launcher; a build with a help address opens that page at the
// same section instead. The search box is the file list's; the treemap takes no keyboard,
// and F1 with the pointer over it opens the map's section.
TEST_F(WindowDesktop, F1OnAViewOpensTheManualAtItsSection) {
  const std::string manual = VELTRUM_MANUAL_FILE;
  InstallProgramHelp(manual, "");
  const auto window = MakeWindow();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  for (TTreeGridView* view : {window->vst, window->vstFiles, window->vstExt}) QTest::keyClick(view, Qt::Key_F1);
  window->pageTabs->setCurrentWidget(window->tsFiles);
  window->edFileSearch->setFocus();
  QTest::keyClick(window->edFileSearch, Qt::Key_F1);
  window->pageTabs->setCurrentWidget(window->tsTree);
  window->vstExt->setFocus();
  QTest::mouseClick(window->pbTreemap, Qt::LeftButton);
  // The map leaves the keyboard where it was; F1 with the pointer over it is the map's.
  ASSERT_EQ(QApplication::focusWidget(), window->vstExt);
  QCursor::setPos(window->pbTreemap->mapToGlobal(window->pbTreemap->rect().center()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  QCursor::setPos(window->mapToGlobal(QPoint(-100, -100)));
  InstallProgramHelp(manual, "https://help.veltrum.test/manual");
  QTest::keyClick(window->vst, Qt::Key_F1);
  toolkit::SetApplicationHelpHandler(nullptr);
  EXPECT_EQ(launcher_.calls, (std::vector<Call>{{"document", {manual, "the-folder-tree"}, ""},
                                                {"document", {manual, "the-file-list"}, ""},
                                                {"document", {manual, "the-file-types"}, ""},
                                                {"document", {manual, "the-file-list"}, ""},
                                                {"document", {manual, "the-treemap"}, ""},
                                                {"web", {"https://help.veltrum.test/manual#the-folder-tree"}, ""}}));
  EXPECT_TRUE(messages_.Requests.empty());
}

// Without a program to show the manual, or when the desktop's opener fails, F1 says so
// and where the manual is, instead of doing nothing.
TEST_F(WindowDesktop, F1WithoutAViewerTellsWhereTheManualIs) {
  const std::string manual = "/opt/veltrum/manual.html";
  InstallProgramHelp(manual, "");
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const std::pair<bool, bool> desktops[] = {{false, true}, {true, false}};  // {a viewer, the opener succeeds}
  for (const auto& [viewer, succeed] : desktops) {
    SCOPED_TRACE(viewer ? "the opener fails" : "no viewer");
    launcher_.viewer = viewer;
    launcher_.succeed = succeed;
    messages_.Requests.clear();
    QTest::keyClick(window->vst, Qt::Key_F1);
    ASSERT_EQ(messages_.Requests.size(), 1u);
    EXPECT_TRUE(messages_.Requests.front().Content.contains(QString::fromStdString(manual)))
        << messages_.Requests.front().Content.toStdString();
  }
  toolkit::SetApplicationHelpHandler(nullptr);
  EXPECT_EQ(launcher_.calls, (std::vector<Call>{{"document", {manual, "the-folder-tree"}, ""}}))
      << "without a viewer nothing is started";
}

// Every section help opens is a heading of each manual the build made, from the README
// and from its German translation, each page in its language.
TEST(ProgramManual, HoldsEverySectionHelpOpens) {
  for (const auto& [path, language] : {std::pair{VELTRUM_MANUAL_FILE, "en"}, std::pair{VELTRUM_MANUAL_DE_FILE, "de"}}) {
    SCOPED_TRACE(path);
    QFile file(QString::fromUtf8(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    const QByteArray manual = file.readAll();
    EXPECT_TRUE(manual.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(manual.contains(QByteArray("<html lang=\"") + language + "\">"));
    for (const THelpSection& section : HelpSections())
      EXPECT_TRUE(manual.contains(QByteArray("id=\"") + section.Anchor + "\"")) << section.Anchor;
  }
  EXPECT_EQ(HelpSectionOf(hcFolderTree), "the-folder-tree");
  EXPECT_EQ(HelpSectionOf(4711), "");
}

}  // namespace
}  // namespace veltrum::mainwindow
