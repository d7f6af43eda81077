// The desktop commands joined to the window's actions, buttons and views, and the
// program's desktop entries (the folder entry and the ".mft" type), which follow the
// option "Windows Explorer context menu" at every start and on its toggle.
#include "mainwindow/desktop/DesktopCommands.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include "dragdrop/DropMultiTarget.h"
#include "dragdrop/QtDropAdapter.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/desktop/RunningDelete.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/shared/DesktopSeams.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/update/UpdateCheck.h"
#include "platform/BackgroundTask.h"
#include "platform/DebugLog.h"
#include "platform/desktop/HttpClient.h"

namespace veltrum::mainwindow {

TDesktopCommands::TDesktopCommands(TDesktopWindow window)
    : window_(std::move(window)),
      banners_(window_.Banners),
      treePage_(window_.TreePage),
      filePage_(window_.FilePage),
      commands_(window_.Commands),
      timers_(window_.Timers) {
  ConnectActions();
  ConnectDropTargets();
}

// A delete under way is stopped and waited for (RunningDelete.h), before the finishing
// of interrupted work.
TDesktopCommands::~TDesktopCommands() = default;

void TDesktopCommands::ConnectActions() {
  QObject* to = &receiver_;
  QObject::connect(commands_.actOpen, &QAction::triggered, to, [this] { openSelection(); });
  QObject::connect(commands_.actProperties, &QAction::triggered, to, [this] { showProperties(); });
  QObject::connect(commands_.actCopyPath, &QAction::triggered, to, [this] { copyPaths(); });
  QObject::connect(commands_.actCommandPromptHere, &QAction::triggered, to, [this] { openTerminalHere(); });
  QObject::connect(commands_.actExplorerHere, &QAction::triggered, to, [this] { openFileManagerHere(); });
  QObject::connect(commands_.actDeleteRecycle, &QAction::triggered, to, [this] { DeleteSelection(true); });
  QObject::connect(commands_.actDeleteNoRecycle, &QAction::triggered, to, [this] { DeleteSelection(false); });
  QObject::connect(commands_.newInstanceItem, &QAction::triggered, to, [this] { openNewInstance(); });
  QObject::connect(commands_.actWindowsContextMenu, &QAction::triggered, to, [this] { onDesktopMenuEntriesToggled(); });
  QObject::connect(commands_.actCheckForUpdates, &QAction::triggered, to, [this] { window_.SaveSettings(); });
  QObject::connect(commands_.actCheckForUpdatesNow, &QAction::triggered, to, [this] { CheckForUpdates(true, true); });
  QObject::connect(banners_.btnViewUpdate, &QPushButton::clicked, to, [this] { viewUpdate(); });
  QObject::connect(banners_.btnDismiss, &QPushButton::clicked, to,
                   [this] { banners_.panUpdateAvailable->setVisible(false); });
}

bool TDesktopCommands::RegisterExplorerMenu(bool install) {
  platform::TMessageText error;
  const bool done = DesktopSeams().RegisterExplorerMenu(install, error);
  if (!done) platform::DebugLog("Desktop entries: " + error.English());
  return done;
}

void TDesktopCommands::onDesktopMenuEntriesToggled() {
  if (!RegisterExplorerMenu(commands_.actWindowsContextMenu->isChecked())) {
    ShowMessageDialog(&window_.Window, l10n::Translate(QStringLiteral("Updating the desktop's context menu entries failed.")),
                       TMsgDlgType::mtError, mbOK);
  }
  window_.SaveSettings();
}

}  // namespace veltrum::mainwindow
