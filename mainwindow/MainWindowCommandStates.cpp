// Whether a command can run now, and why not: decided here once for every command that
// can be unavailable, and shown alike wherever the command appears: the main menu, the
// views' context menus (both show the reason as the entry's tooltip) and its key, which
// tells the reason instead of doing nothing.
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

#include "localisation/TextCatalog.h"
#include "mainwindow/DesktopSeams.h"
#include "mainwindow/MainWindow.h"

namespace veltrum::mainwindow {
namespace {

QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

}  // namespace

std::vector<QAction*> TfrmVeltrumMain::ResultsCommands() const {
  return {actExportTreemap, actCopyPath,        actExplorerHere, actCommandPromptHere, actDeleteRecycle,
          actDeleteNoRecycle, actExport,        actExportVisible, actExportFileTypes};
}

QString TfrmVeltrumMain::CommandUnavailable(const QAction* action) const {
  if (action == nullptr) return {};
  const std::vector<QAction*> results = ResultsCommands();
  const bool needsResults = std::find(results.begin(), results.end(), action) != results.end();
  if (needsResults && !resultsCommandsEnabled_) return T("Available once the scan results are loaded.");
  if (action == actCommandPromptHere && !DesktopSeams().Launcher->HasTerminal())
    return T("No terminal program is installed (x-terminal-emulator).");
  if (action->isEnabled() || needsResults) return {};
  // The treemap's own commands follow its state (UpdateZoomButtons).
  if (action == actUnzoom) return T("The treemap is not zoomed.");
  return T("Available once the scan results are loaded.");
}

void TfrmVeltrumMain::ShowCommandStates() {
  for (QAction* action : ResultsCommands()) {
    const QString reason = CommandUnavailable(action);
    action->setEnabled(reason.isEmpty());
    action->setToolTip(reason);
  }
  actUnzoom->setToolTip(CommandUnavailable(actUnzoom));
  actZoom->setToolTip(CommandUnavailable(actZoom));
}

void TfrmVeltrumMain::ConnectCommandStates() {
  for (QMenu* menu : {fileMenu, puTree, puTree2}) {
    menu->setToolTipsVisible(true);  // a disabled entry tells why
    // A terminal installed or removed meanwhile shows the next time the menu opens.
    connect(menu, &QMenu::aboutToShow, this, &TfrmVeltrumMain::ShowCommandStates);
  }
  ShowCommandStates();
}

bool TfrmVeltrumMain::TellUnavailableCommand(const QKeyEvent& key, const QWidget* focus) {
  // A text field takes its keys itself (Ctrl+C copies its text).
  if (key.isAutoRepeat() || qobject_cast<const QLineEdit*>(focus) != nullptr) return false;
  const QKeySequence pressed(key.keyCombination());
  std::vector<QAction*> commands = ResultsCommands();
  commands.insert(commands.end(), {actZoom, actUnzoom});
  for (const QAction* command : commands) {
    // An enabled command's key never gets here: the toolkit has run the command.
    if (command->isEnabled() || command->shortcut() != pressed) continue;
    const QString reason = CommandUnavailable(command);
    if (reason.isEmpty()) return false;
    MessageDlg(reason, TMsgDlgType::mtInformation, mbOK);
    return true;
  }
  return false;
}

}  // namespace veltrum::mainwindow
