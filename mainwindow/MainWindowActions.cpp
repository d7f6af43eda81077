// The main window's actions, the main menu and the pop-up menus. Every action belongs to
// the window, so its shortcut works wherever the focus is, also when no visible menu
// item shows it.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>


#include <array>
#include <utility>

#include "mainwindow/ActionTable.h"
#include "mainwindow/MainWindow.h"
#include "platform/toolkit/StoredControls.h"

namespace veltrum::mainwindow {
namespace {

using ActionMember = QAction* TfrmVeltrumMain::*;

// clang-format off
const std::array<std::pair<const char*, ActionMember>, 40> kActionMembers{{
    {"actScan", &TfrmVeltrumMain::actScan}, {"actSelectFolder", &TfrmVeltrumMain::actSelectFolder},
    {"actSelectMultiple", &TfrmVeltrumMain::actSelectMultiple}, {"actSelectCSV", &TfrmVeltrumMain::actSelectCSV},
    {"actSelectMFT", &TfrmVeltrumMain::actSelectMFT},
    {"actResetTreeExpansion", &TfrmVeltrumMain::actResetTreeExpansion},
    {"actSelectParent", &TfrmVeltrumMain::actSelectParent}, {"actReselectChild", &TfrmVeltrumMain::actReselectChild},
    {"actShowFileTypes", &TfrmVeltrumMain::actShowFileTypes}, {"actShowTreemap", &TfrmVeltrumMain::actShowTreemap},
    {"actZoom", &TfrmVeltrumMain::actZoom}, {"actUnzoom", &TfrmVeltrumMain::actUnzoom},
    {"actExportTreemap", &TfrmVeltrumMain::actExportTreemap}, {"actOpen", &TfrmVeltrumMain::actOpen},
    {"actExplorerHere", &TfrmVeltrumMain::actExplorerHere},
    {"actCommandPromptHere", &TfrmVeltrumMain::actCommandPromptHere},
    {"actCopyPath", &TfrmVeltrumMain::actCopyPath}, {"actDeleteRecycle", &TfrmVeltrumMain::actDeleteRecycle},
    {"actDeleteNoRecycle", &TfrmVeltrumMain::actDeleteNoRecycle}, {"actProperties", &TfrmVeltrumMain::actProperties},
    {"actExport", &TfrmVeltrumMain::actExport}, {"actExportVisible", &TfrmVeltrumMain::actExportVisible},
    {"actExportFileTypes", &TfrmVeltrumMain::actExportFileTypes},
    {"actDisplayDynamic", &TfrmVeltrumMain::actDisplayDynamic}, {"actDisplayBytes", &TfrmVeltrumMain::actDisplayBytes},
    {"actDisplayKB", &TfrmVeltrumMain::actDisplayKB}, {"actDisplayMB", &TfrmVeltrumMain::actDisplayMB},
    {"actDisplayGB", &TfrmVeltrumMain::actDisplayGB}, {"actDisplayTB", &TfrmVeltrumMain::actDisplayTB},
    {"actWindowsContextMenu", &TfrmVeltrumMain::actWindowsContextMenu},
    {"actRunAsAdmin", &TfrmVeltrumMain::actRunAsAdmin}, {"actRestartAsAdmin", &TfrmVeltrumMain::actRestartAsAdmin},
    {"actCheckForUpdates", &TfrmVeltrumMain::actCheckForUpdates},
    {"actCheckForUpdatesNow", &TfrmVeltrumMain::actCheckForUpdatesNow},
    {"actAutoScan", &TfrmVeltrumMain::actAutoScan}, {"actShowAllocatedSize", &TfrmVeltrumMain::actShowAllocatedSize},
    {"actShowFreeSpace", &TfrmVeltrumMain::actShowFreeSpace},
    {"actShowTreemapFilenames", &TfrmVeltrumMain::actShowTreemapFilenames},
    {"actSetColors", &TfrmVeltrumMain::actSetColors}, {"actLanguage", &TfrmVeltrumMain::actLanguage},
}};
// clang-format on

QAction* MenuItem(QObject* owner, const char* name, const QString& caption, const QKeySequence& keys = {}) {
  auto* item = new QAction(caption, owner);
  item->setObjectName(QString::fromLatin1(name));
  item->setShortcut(keys);
  return item;
}

// A menu item of its own that stands for an action: same caption and enabled state,
// triggering the action.
void Mirror(QAction* item, QAction* action) {
  QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
  const auto follow = [item, action] {
    item->setText(action->text());
    item->setEnabled(action->isEnabled());
  };
  QObject::connect(action, &QAction::changed, item, follow);
  follow();
}

}  // namespace

void TfrmVeltrumMain::CreateActions() {
  DisplayUnits = new QActionGroup(this);
  DisplayUnits->setExclusive(true);
  for (const TActionEntry& entry : ActionEntries()) {
    // Stored actions keep "Checked" as a writable property of its own.
    auto* action = new toolkit::TVlAction(this);
    action->setText(QString::fromLatin1(entry.Caption));
    action->setObjectName(QString::fromLatin1(entry.Name));
    action->setShortcut(QKeySequence(QString::fromLatin1(entry.Keys)));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(entry.Checkable);
    action->setChecked(entry.Checked);
    if (entry.DisplayUnit) DisplayUnits->addAction(action);
    addAction(action);
  }
  for (const auto& [name, member] : kActionMembers) this->*member = ActionByName(QString::fromLatin1(name));

  for (QAction* unit : DisplayUnits->actions()) {
    connect(unit, &QAction::triggered, this, &TfrmVeltrumMain::onDisplayUnitChanged);
  }
  connect(actShowTreemap, &QAction::triggered, this, &TfrmVeltrumMain::onShowTreemapToggled);
  connect(actShowFileTypes, &QAction::triggered, this, &TfrmVeltrumMain::onShowFileTypesToggled);
  connect(actLanguage, &QAction::triggered, this, &TfrmVeltrumMain::chooseLanguage);
}

std::vector<QAction*> TfrmVeltrumMain::Actions() const {
  std::vector<QAction*> actions;
  for (const TActionEntry& entry : ActionEntries()) actions.push_back(ActionByName(QString::fromLatin1(entry.Name)));
  return actions;
}

QAction* TfrmVeltrumMain::ActionByName(const QString& name) const {
  for (QAction* action : QWidget::actions()) {
    if (action->objectName() == name) return action;
  }
  return nullptr;
}

void TfrmVeltrumMain::CreateMenus() {
  fileMenu = mainMenu->addMenu(QStringLiteral("File"));
  fileMenu->setObjectName(QStringLiteral("File1"));
  fileMenu->addActions({actScan, actSelectFolder, actSelectMultiple, actSelectCSV});
  // The item is hidden; the action's own shortcut (on the window) still works.
  selectFileTableItem = MenuItem(fileMenu, "SelectMFT1", actSelectMFT->text());
  selectFileTableItem->setVisible(false);
  newInstanceItem =
      MenuItem(fileMenu, "NewInstance1", QStringLiteral("New Instance"), QKeySequence(QStringLiteral("Ctrl+N")));
  saveFileListItem = MenuItem(fileMenu, "SaveFileList1", QStringLiteral("Save File List"));
  saveFileListItem->setVisible(false);
  fileMenu->addActions({selectFileTableItem, newInstanceItem, saveFileListItem});
  fileMenu->addSeparator();
  saveTreemapImageItem =
      MenuItem(fileMenu, "SaveTreemapImage1", actExportTreemap->text(), QKeySequence(QStringLiteral("Ctrl+S")));
  Mirror(saveTreemapImageItem, actExportTreemap);
  fileMenu->addActions(
      {actResetTreeExpansion, actSelectParent, actReselectChild, actZoom, actUnzoom, saveTreemapImageItem});
  fileMenu->addSeparator();
  fileMenu->addActions({actExplorerHere, actCommandPromptHere, actCopyPath});
  fileMenu->addSeparator();
  fileMenu->addActions({actDeleteRecycle, actDeleteNoRecycle});
  fileMenu->addSeparator();
  dumpFileTableItem = MenuItem(fileMenu, "DumpMFTFile1", QStringLiteral("Dump MFT File"));
  fileMenu->addActions({actExport, actExportVisible, actExportFileTypes, dumpFileTableItem});
  fileMenu->addSeparator();
  fileMenu->addAction(actCheckForUpdatesNow);
  fileMenu->addSeparator();
  exitItem = MenuItem(fileMenu, "Exit1", QStringLiteral("Exit"), QKeySequence(QStringLiteral("Alt+F4")));
  connect(exitItem, &QAction::triggered, this, &QWidget::close);
  fileMenu->addAction(exitItem);

  optionsMenu = mainMenu->addMenu(QStringLiteral("Options"));
  optionsMenu->setObjectName(QStringLiteral("Options1"));
  optionsMenu->addActions(DisplayUnits->actions());
  optionsMenu->addSeparator();
  optionsMenu->addActions({actWindowsContextMenu, actRunAsAdmin, actCheckForUpdates, actAutoScan});
  optionsMenu->addSeparator();
  optionsMenu->addActions({actShowFileTypes, actShowTreemap, actShowAllocatedSize, actShowFreeSpace,
                        actShowTreemapFilenames, actSetColors});
  optionsMenu->addSeparator();
  optionsMenu->addAction(actLanguage);
  CreatePopupMenus();
}

void TfrmVeltrumMain::CreatePopupMenus() {
  puTree2 = new QMenu(this);
  puTree2->setObjectName(QStringLiteral("puTree2"));
  puTree2->addActions({actCopyPath, actExport, actExportVisible});
  puTree2->addSeparator();
  puTree2->addActions({actZoom, actUnzoom});

  puTreeOptions = new QMenu(this);
  puTreeOptions->setObjectName(QStringLiteral("puTreeOptions"));
  puTreeOptions->addActions({actShowTreemap, actShowAllocatedSize, actShowFreeSpace, actShowTreemapFilenames});

  popExt = new QMenu(this);
  popExt->setObjectName(QStringLiteral("popExt"));
  mnuExtSelect = MenuItem(popExt, "mnuExtSelect", QStringLiteral("Select"));
  popExt->addActions({mnuExtSelect, actExportFileTypes});
  popExt->addSeparator();
  popExt->addAction(actShowFileTypes);

  popExt2 = new QMenu(this);
  popExt2->setObjectName(QStringLiteral("popExt2"));
  popExt2->addAction(actShowFileTypes);

  puTree = new QMenu(this);
  puTree->setObjectName(QStringLiteral("puTree"));
  puTree->addAction(actOpen);
  puTree->addSeparator();
  puTree->addActions({actExplorerHere, actCommandPromptHere, actCopyPath});
  puTree->addSeparator();
  puTree->addActions({actDeleteRecycle, actDeleteNoRecycle});
  puTree->addSeparator();
  puTree->addAction(actProperties);
}

}  // namespace veltrum::mainwindow
