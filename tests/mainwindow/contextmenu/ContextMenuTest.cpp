#include "mainwindow/contextmenu/ContextMenu.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "tests/platform/desktop/DesktopTestSupport.h"

namespace veltrum::mainwindow {
namespace {

using veltrum::testing::RecordingLauncher;

QApplication& EnsureApplication() {
  static int argc = 1;
  static char name[] = "contextmenu_tests";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}

QStringList Texts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    texts << (action->isSeparator() ? QStringLiteral("-") : (action->isChecked() ? "[X]" : "") + action->text());
  }
  return texts;
}

platform::DesktopEntry Recorder() {
  platform::DesktopEntry entry;
  entry.id = "rec.desktop";
  entry.name = "Rock & Record";
  entry.type = "Application";
  entry.exec = "/opt/rec/rec.sh --files %F";
  return entry;
}

MenuRequest Request(MenuSource source, bool showTreemap) {
  MenuRequest request;
  request.source = source;
  request.showTreemap = showTreemap;
  return request;
}

// Picks the action with the given text, or none (the menu dismissed).
MenuRunner Pick(const QString& text, QStringList* shown = nullptr) {
  return [text, shown](QMenu& menu, const QPoint&) -> QAction* {
    if (shown != nullptr) *shown = Texts(menu);
    for (QAction* action : menu.actions()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  };
}

TEST(ContextMenu, OwnEntriesComeFirstThenTheApplications) {
  EnsureApplication();
  MenuRequest fromTreemap = Request(MenuSource::Treemap, true);
  fromTreemap.showFreeSpace = true;
  QStringList shown;
  RecordingLauncher launcher;
  const std::vector<std::string> paths{"/d/a b.txt", "/d/it's \"q\".txt", "/e/$(touch x).txt"};
  const MenuChoice choice =
      ShowContextMenu(fromTreemap, {Recorder()}, paths, {}, Pick(QStringLiteral("Rock && Record"), &shown), launcher);
  EXPECT_EQ(shown,
            (QStringList{"Open in File Manager", "Open Terminal Here", "Copy Path", "Export to CSV file...",
                         "Copy file and size info to clipboard", "Open in New Veltrum Window", "-", "Zoom Treemap", "Unzoom Treemap", "-",
                         "[X]Show Treemap", "Show Allocated Size on Treemap", "[X]Show Free Space on Treemap",
                         "Show Folder and File Names on Treemap", "-", "Open file or folder", "Rock && Record", "-",
                         "Move to Trash", "Delete (No undelete possible)", "-", "Properties"}));
  EXPECT_EQ(choice.application, 0);
  using Call = RecordingLauncher::Call;
  EXPECT_EQ(
      launcher.calls,
      (std::vector<Call>{
          {"start", {"/opt/rec/rec.sh", "--files", "/d/a b.txt", "/d/it's \"q\".txt", "/e/$(touch x).txt"}, ""}}));
}

TEST(ContextMenu, TheViewsGetTheirOwnEntries) {
  EnsureApplication();
  auto ids = [](const MenuRequest& request) {
    std::vector<int> result;
    for (const MenuEntry& entry : OwnMenuEntries(request)) result.push_back(entry.id);
    return result;
  };
  const std::vector<int> base{kMenuExploreFolder, kMenuCommandPromptHere, kMenuCopyPath,
                              kMenuExportCsv,     kMenuExportVisible,     kMenuNewInstance};
  std::vector<int> withZoom = base;
  withZoom.insert(withZoom.end(), {0, kMenuZoom, kMenuUnzoom});
  EXPECT_EQ(ids(Request(MenuSource::FileList, true)), base);  // the file list never zooms
  EXPECT_EQ(ids(Request(MenuSource::FolderTree, false)), base);
  EXPECT_EQ(ids(Request(MenuSource::FolderTree, true)), withZoom);
  MenuRequest translated = Request(MenuSource::FileList, false);
  translated.caption = [](int id) { return QStringLiteral("c%1").arg(id); };
  EXPECT_EQ(OwnMenuEntries(translated).front().caption, "c12345002");
}

TEST(ContextMenu, DismissingRunsNothingAndOwnCommandsGoBack) {
  EnsureApplication();
  RecordingLauncher launcher;
  const std::vector<std::string> paths{"/d/x"};
  EXPECT_TRUE(ShowContextMenu({}, {Recorder()}, paths, {}, Pick({}), launcher).Dismissed());
  const MenuChoice own = ShowContextMenu({}, {Recorder()}, paths, {}, Pick(QStringLiteral("Copy Path")), launcher);
  EXPECT_EQ(own.ownCommand, kMenuCopyPath);
  EXPECT_TRUE(launcher.calls.empty());
  // Nothing selected: no menu at all.
  bool ran = false;
  ShowContextMenu(
      {}, {Recorder()}, {}, {},
      [&](QMenu&, const QPoint&) {
        ran = true;
        return nullptr;
      },
      launcher);
  EXPECT_FALSE(ran);
}

// Without an application for the items the program's own commands are all still
// there; only the applications are missing. A command that cannot run is disabled and
// says why.
TEST(ContextMenu, WithoutApplicationsTheOwnCommandsStay) {
  EnsureApplication();
  QStringList shown;
  QString tooltip;
  bool unzoomEnabled = true;
  RecordingLauncher launcher;
  MenuRequest request = Request(MenuSource::FolderTree, true);
  request.unavailable = [](int id) { return id == kMenuUnzoom ? QStringLiteral("not zoomed") : QString(); };
  const MenuChoice choice =
      ShowContextMenu(request, {}, {"/d/x"}, {},
                      [&](QMenu& menu, const QPoint& at) {
                        for (QAction* action : menu.actions()) {
                          if (action->text() != "Unzoom Treemap") continue;
                          unzoomEnabled = action->isEnabled();
                          tooltip = action->toolTip();
                        }
                        return Pick(QStringLiteral("Move to Trash"), &shown)(menu, at);
                      },
                      launcher);
  EXPECT_EQ(shown, (QStringList{"Open in File Manager", "Open Terminal Here", "Copy Path", "Export to CSV file...",
                                "Copy file and size info to clipboard", "Open in New Veltrum Window", "-", "Zoom Treemap",
                                "Unzoom Treemap", "-", "Open file or folder", "-", "Move to Trash",
                                "Delete (No undelete possible)", "-", "Properties"}));
  EXPECT_EQ(choice.ownCommand, kMenuMoveToTrash);
  EXPECT_FALSE(unzoomEnabled);
  EXPECT_EQ(tooltip, "not zoomed");
  EXPECT_TRUE(launcher.calls.empty());
}

TEST(ContextMenu, Screenshot) {
  EnsureApplication();
  QMenu menu;
  platform::DesktopEntry editor = Recorder();
  editor.name = "Text Editor";
  MenuRequest request = Request(MenuSource::Treemap, true);
  request.showFreeSpace = true;
  ContextMenuBuilder builder(menu, request, {editor, Recorder()});
  const QPixmap shot = menu.grab();
  EXPECT_FALSE(shot.isNull());
  shot.save(QStringLiteral(VELTRUM_TEST_BINARY_DIR "/context-menu.png"));
}

}  // namespace
}  // namespace veltrum::mainwindow
