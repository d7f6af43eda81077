// The desktop commands joined to the window's actions, buttons and views, and the
// program's desktop entries (the folder entry and the ".mft" type), which follow the
// option "Windows Explorer context menu" at every start and on its toggle.
#include <QAction>
#include <QPushButton>

#include "mainwindow/DesktopSeams.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TreeGridView.h"
#include "localisation/TextCatalog.h"
#include "platform/DebugLog.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectDesktopCommands() {
  connect(actOpen, &QAction::triggered, this, &TfrmVeltrumMain::openSelection);
  // Return opens the selected rows while a view has the keyboard, and nowhere else: in
  // the target list, a button or a closing dialog it means something else.
  actOpen->setShortcutContext(Qt::WidgetShortcut);
  for (TTreeGridView* view : {vst, vstFiles}) view->addAction(actOpen);
  connect(actProperties, &QAction::triggered, this, &TfrmVeltrumMain::showProperties);
  connect(actCopyPath, &QAction::triggered, this, &TfrmVeltrumMain::copyPaths);
  connect(actCommandPromptHere, &QAction::triggered, this, &TfrmVeltrumMain::openTerminalHere);
  connect(actExplorerHere, &QAction::triggered, this, &TfrmVeltrumMain::openFileManagerHere);
  connect(actDeleteRecycle, &QAction::triggered, this, &TfrmVeltrumMain::moveSelectionToTrash);
  connect(actDeleteNoRecycle, &QAction::triggered, this, &TfrmVeltrumMain::deleteSelectionPermanently);
  connect(newInstanceItem, &QAction::triggered, this, &TfrmVeltrumMain::openNewInstance);
  connect(actWindowsContextMenu, &QAction::triggered, this, &TfrmVeltrumMain::onDesktopMenuEntriesToggled);
  connect(actCheckForUpdates, &QAction::triggered, this, &TfrmVeltrumMain::onUpdateChecksToggled);
  connect(actCheckForUpdatesNow, &QAction::triggered, this, [this] { CheckForUpdates(true, true); });
  connect(btnViewUpdate, &QPushButton::clicked, this, &TfrmVeltrumMain::viewUpdate);
  connect(btnDismiss, &QPushButton::clicked, this, &TfrmVeltrumMain::dismissUpdate);
  // The folder tree and the file list show the context menu of their selection.
  for (TTreeGridView* tree : {vst, vstFiles}) {
    if (tree->OnGetPopupMenu) continue;
    tree->OnGetPopupMenu = [this, tree](grid::TBaseGridTree*, grid::PGridNode, grid::TColumnIndex, const QPoint& at,
                                        bool& askParent, QMenu*& menu) {
      askParent = false;
      menu = nullptr;
      ShowShellContextMenu(tree, at, false);
    };
  }
  ConnectDropTargets();
}

bool TfrmVeltrumMain::RegisterExplorerMenu(bool install) {
  std::string error;
  const bool done = DesktopSeams().RegisterExplorerMenu(install, error);
  if (!done) platform::DebugLog("Desktop entries: " + error);
  return done;
}

void TfrmVeltrumMain::onDesktopMenuEntriesToggled() {
  if (!RegisterExplorerMenu(actWindowsContextMenu->isChecked())) {
    MessageDlg(l10n::Translate(QStringLiteral("Updating the desktop's context menu entries failed.")),
               TMsgDlgType::mtError, mbOK);
  }
  SaveSettings();
}

}  // namespace veltrum::mainwindow
