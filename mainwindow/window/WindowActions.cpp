#include "mainwindow/window/WindowActions.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/window/ActionTable.h"
#include "platform/toolkit/StoredControls.h"

namespace veltrum::mainwindow {
namespace {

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

void CreatePopupMenus(TCommandControls& c, QWidget& window) {
  c.puTree2 = new QMenu(&window);
  c.puTree2->setObjectName(QStringLiteral("puTree2"));
  c.puTree2->addActions({c.actCopyPath, c.actExport, c.actExportVisible});
  c.puTree2->addSeparator();
  c.puTree2->addActions({c.actZoom, c.actUnzoom});

  c.puTreeOptions = new QMenu(&window);
  c.puTreeOptions->setObjectName(QStringLiteral("puTreeOptions"));
  c.puTreeOptions->addActions({c.actShowTreemap, c.actShowAllocatedSize, c.actShowFreeSpace, c.actShowTreemapFilenames});

  c.popExt = new QMenu(&window);
  c.popExt->setObjectName(QStringLiteral("popExt"));
  c.mnuExtSelect = MenuItem(c.popExt, "mnuExtSelect", QStringLiteral("Select"));
  c.popExt->addActions({c.mnuExtSelect, c.actExportFileTypes});
  c.popExt->addSeparator();
  c.popExt->addAction(c.actShowFileTypes);

  c.popExt2 = new QMenu(&window);
  c.popExt2->setObjectName(QStringLiteral("popExt2"));
  c.popExt2->addAction(c.actShowFileTypes);

  c.puTree = new QMenu(&window);
  c.puTree->setObjectName(QStringLiteral("puTree"));
  c.puTree->addAction(c.actOpen);
  c.puTree->addSeparator();
  c.puTree->addActions({c.actExplorerHere, c.actCommandPromptHere, c.actCopyPath});
  c.puTree->addSeparator();
  c.puTree->addActions({c.actDeleteRecycle, c.actDeleteNoRecycle});
  c.puTree->addSeparator();
  c.puTree->addAction(c.actProperties);
}

}  // namespace

void CreateActions(TCommandControls& c, QWidget& window) {
  c.DisplayUnits = new QActionGroup(&window);
  c.DisplayUnits->setExclusive(true);
  for (const TActionEntry& entry : ActionEntries()) {
    // Stored actions keep "Checked" as a writable property of its own.
    auto* action = new toolkit::TVlAction(&window);
    action->setText(ActionCaption(entry));
    action->setObjectName(QString::fromLatin1(entry.Name));
    action->setShortcut(QKeySequence(QString::fromLatin1(entry.Keys)));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(entry.Checkable);
    action->setChecked(entry.Checked);
    if (entry.DisplayUnit) c.DisplayUnits->addAction(action);
    window.addAction(action);
    c.*entry.Member = action;
  }
}

void CreateMenus(TCommandControls& c, QWidget& window) {
  c.fileMenu = c.mainMenu->addMenu(QStringLiteral("File"));
  c.fileMenu->setObjectName(QStringLiteral("File1"));
  c.fileMenu->addActions({c.actScan, c.actSelectFolder, c.actSelectMultiple, c.actSelectCSV});
  // The item is hidden; the action's own shortcut (on the window) still works.
  c.selectFileTableItem = MenuItem(c.fileMenu, "SelectMFT1", c.actSelectMFT->text());
  c.selectFileTableItem->setVisible(false);
  c.newInstanceItem =
      MenuItem(c.fileMenu, "NewInstance1", QStringLiteral("New Instance"), QKeySequence(QStringLiteral("Ctrl+N")));
  c.saveFileListItem = MenuItem(c.fileMenu, "SaveFileList1", QStringLiteral("Save File List"));
  c.saveFileListItem->setVisible(false);
  c.fileMenu->addActions({c.selectFileTableItem, c.newInstanceItem, c.saveFileListItem});
  c.fileMenu->addSeparator();
  c.saveTreemapImageItem =
      MenuItem(c.fileMenu, "SaveTreemapImage1", c.actExportTreemap->text(), QKeySequence(QStringLiteral("Ctrl+S")));
  Mirror(c.saveTreemapImageItem, c.actExportTreemap);
  c.fileMenu->addActions(
      {c.actResetTreeExpansion, c.actSelectParent, c.actReselectChild, c.actZoom, c.actUnzoom, c.saveTreemapImageItem});
  c.fileMenu->addSeparator();
  c.fileMenu->addActions({c.actExplorerHere, c.actCommandPromptHere, c.actCopyPath});
  c.fileMenu->addSeparator();
  c.fileMenu->addActions({c.actDeleteRecycle, c.actDeleteNoRecycle});
  c.fileMenu->addSeparator();
  c.dumpFileTableItem = MenuItem(c.fileMenu, "DumpMFTFile1", QStringLiteral("Dump MFT File"));
  c.fileMenu->addActions({c.actExport, c.actExportVisible, c.actExportFileTypes, c.dumpFileTableItem});
  c.fileMenu->addSeparator();
  c.fileMenu->addAction(c.actCheckForUpdatesNow);
  c.fileMenu->addSeparator();
  c.exitItem = MenuItem(c.fileMenu, "Exit1", QStringLiteral("Exit"), QKeySequence(QStringLiteral("Alt+F4")));
  QObject::connect(c.exitItem, &QAction::triggered, &window, &QWidget::close);
  c.fileMenu->addAction(c.exitItem);

  c.optionsMenu = c.mainMenu->addMenu(QStringLiteral("Options"));
  c.optionsMenu->setObjectName(QStringLiteral("Options1"));
  c.optionsMenu->addActions(c.DisplayUnits->actions());
  c.optionsMenu->addSeparator();
  c.optionsMenu->addActions({c.actWindowsContextMenu, c.actRunAsAdmin, c.actCheckForUpdates, c.actAutoScan});
  c.optionsMenu->addSeparator();
  c.optionsMenu->addActions({c.actShowFileTypes, c.actShowTreemap, c.actShowAllocatedSize, c.actShowFreeSpace,
                        c.actShowTreemapFilenames, c.actSetColors});
  c.optionsMenu->addSeparator();
  c.optionsMenu->addAction(c.actLanguage);
  CreatePopupMenus(c, window);
}

void CreateTimers(TWindowTimers& c, QObject& owner) {
  const auto timer = [&owner](const char* name, int interval) {
    auto* created = new QTimer(&owner);
    created->setObjectName(QString::fromLatin1(name));
    created->setInterval(interval);
    return created;
  };
  // The command-line target is scanned on the next pass after the first show, no later.
  c.timStartActivate = timer("timStartActivate", 0);
  c.timFilter = timer("timFilter", 500);
  c.timFass = timer("timFass", 25);
  c.timMapHint = timer("timMapHint", 100);
  c.timNewDrive = timer("timNewDrive", 1000);
  c.timRefreshTree = timer("timRefreshTree", 250);
  c.timDoDragDrop = timer("timDoDragDrop", 10);
}

QAction* FindAction(const QWidget& window, const QString& name) {
  for (QAction* action : window.actions()) {
    if (action->objectName() == name) return action;
  }
  return nullptr;
}

}  // namespace veltrum::mainwindow
