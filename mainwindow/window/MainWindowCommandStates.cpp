// Whether a command can run now, and why not: each command's need in the action table
// (ActionTable.h) read against the window's state, and shown alike wherever the command
// appears: the main menu, the views' context menus (both show the reason as the entry's
// tooltip), the treemap's buttons and the command's key, which tells the reason in the
// status bar instead of doing nothing.
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include "localisation/TextCatalog.h"
#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/gridview/TreeGridViewCalls.h"
#include "mainwindow/shared/DesktopSeams.h"
#include "mainwindow/shared/StatusLine.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/views/FileListState.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/window/ActionTable.h"
#include "mainwindow/window/MainWindow.h"
#include "scan/ScanSource.h"

namespace veltrum::mainwindow {

TCommandFacts TfrmVeltrumMain::CommandFacts() const {
  TCommandFacts facts;
  facts.Scanning = busy_.Scanning || Views().FileList().Running();
  facts.Deleting = desktopCommands_ != nullptr && desktopCommands_->Deleting();
  facts.ResultsShown = Views().TreeLoaded() && TopLevelRowCount(*vst) > 0;
  facts.TreemapShown = actShowTreemap->isChecked();
  facts.Zoomed = Treemap().Zoomed();
  facts.ChildToReselect = Views().LastChildNode() != nullptr;
  facts.HasTerminal = DesktopSeams().Launcher->HasTerminal();
  facts.HasUpdateAddress = !DesktopSeams().UpdateEndpoint->isEmpty();
  return facts;
}

QString TfrmVeltrumMain::CommandUnavailable(const QAction* action) const {
  if (action != nullptr && action == dumpFileTableItem) {
    TCommandFacts facts = CommandFacts();
    facts.VolumeToDump = VolumeToDump().has_value();
    const char* reason = CommandUnavailableReason(TCommandNeed::VolumeToDump, facts);
    return reason != nullptr ? l10n::Translate(QString::fromUtf8(reason)) : QString();
  }
  // A menu item of its own stands for the command it mirrors.
  if (action != nullptr && action == saveTreemapImageItem) action = actExportTreemap;
  const TActionEntry* entry = action != nullptr ? ActionEntry(action->objectName()) : nullptr;
  if (entry == nullptr) return {};
  const char* reason = CommandUnavailableReason(entry->Needs, CommandFacts());
  return reason != nullptr ? l10n::Translate(QString::fromUtf8(reason)) : QString();
}

void TfrmVeltrumMain::ShowCommandStates() {
  const TCommandFacts facts = CommandFacts();
  for (const TActionEntry& entry : ActionEntries()) {
    QAction* action = ActionByName(QString::fromLatin1(entry.Name));
    const char* reason = CommandUnavailableReason(entry.Needs, facts);
    action->setEnabled(reason == nullptr);
    action->setToolTip(reason != nullptr ? l10n::Translate(QString::fromUtf8(reason)) : QString());
  }
  // The treemap's buttons: ".." unzooms, "\" resets the tree with it.
  if (sbUnzoom != nullptr) sbUnzoom->setVisible(facts.Zoomed);
  if (sbResetTreeExpansion != nullptr) sbResetTreeExpansion->setVisible(facts.Zoomed);
}

void TfrmVeltrumMain::ConnectCommandStates() {
  for (QMenu* menu : {fileMenu, optionsMenu, puTree, puTree2, puTreeOptions, popExt, popExt2}) {
    menu->setToolTipsVisible(true);  // a disabled entry tells why
    // A terminal installed or removed meanwhile shows the next time the menu opens.
    connect(menu, &QMenu::aboutToShow, this, &TfrmVeltrumMain::ShowCommandStates);
  }
  // The dump's state reads the disk (is the target an NTFS volume?): it is asked only
  // when its menu opens.
  connect(fileMenu, &QMenu::aboutToShow, this, [this] {
    const QString reason = CommandUnavailable(dumpFileTableItem);
    dumpFileTableItem->setEnabled(reason.isEmpty());
    dumpFileTableItem->setToolTip(reason);
  });
  ShowCommandStates();
}

bool TfrmVeltrumMain::TellUnavailableCommand(const QKeyEvent& key, const QWidget* focus) {
  // A text field takes its keys itself (Ctrl+C copies its text).
  if (key.isAutoRepeat() || qobject_cast<const QLineEdit*>(focus) != nullptr) return false;
  const QKeySequence pressed(key.keyCombination());
  std::vector<QAction*> commands = Actions();
  commands.push_back(saveTreemapImageItem);
  for (const QAction* command : commands) {
    // An enabled command's key never gets here: the toolkit has run the command.
    if (command->isEnabled() || command->shortcut() != pressed) continue;
    const QString reason = CommandUnavailable(command);
    if (reason.isEmpty()) return false;
    ShowPassingStatus(reason);
    return true;
  }
  return false;
}

void TfrmVeltrumMain::ShowPassingStatus(const QString& text) {
  ClearPassingStatus();
  QWidget* page = pageTabs->currentWidget();
  if (page == tsTree || page == tsFiles) {
    (page == tsTree ? sbTree : sbFiles)->showMessage(text);
    return;
  }
  StatusLine().ShowInterim(text);
  passingStatusInLine_ = true;
}

void TfrmVeltrumMain::ClearPassingStatus() {
  sbTree->clearMessage();
  sbFiles->clearMessage();
  if (passingStatusInLine_) StatusLine().Refresh();
  passingStatusInLine_ = false;
}

}  // namespace veltrum::mainwindow
