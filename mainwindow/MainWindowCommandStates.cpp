// Whether a command can run now, and why not: decided here once for every command that
// can be unavailable, and shown alike wherever the command appears: the main menu, the
// views' context menus (both show the reason as the entry's tooltip) and its key, which
// tells the reason instead of doing nothing.
#include <QAction>
#include <QEvent>
#include <QMenu>

#include <algorithm>

#include "localisation/TextCatalog.h"
#include "mainwindow/DesktopSeams.h"
#include "mainwindow/MainWindow.h"

namespace veltrum::mainwindow {
namespace {

QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

// A disabled command's key: the window says why the command cannot run.
class TUnavailableCommandKey : public QObject {
 public:
  explicit TUnavailableCommandKey(TfrmVeltrumMain& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* action = qobject_cast<QAction*>(watched);
    if (event->type() != QEvent::Shortcut || action == nullptr || action->isEnabled()) return false;
    const QString reason = window_.CommandUnavailable(action);
    if (reason.isEmpty()) return false;
    window_.MessageDlg(reason, TMsgDlgType::mtInformation, mbOK);
    return true;
  }

 private:
  TfrmVeltrumMain& window_;
};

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
  auto* keys = new TUnavailableCommandKey(*this);  // owned by the window
  for (QAction* action : ResultsCommands()) action->installEventFilter(keys);
  for (QAction* action : {actZoom, actUnzoom}) action->installEventFilter(keys);
  ShowCommandStates();
}

}  // namespace veltrum::mainwindow
