// The views' context menu: the program's own entries, always there (disabled with the
// reason when they cannot run), and the applications the MIME database offers for
// every selected item (mainwindow/contextmenu), shown through the menu seam; an own
// entry chosen runs the window's command.
#include <QAction>
#include <QWidget>

#include <exception>

#include "mainwindow/DesktopSeams.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/fileops/FileCommands.h"
#include "platform/MimeApps.h"
#include "platform/desktop/DesktopApplications.h"
#include "platform/DebugLog.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ShowShellContextMenu(TTreeGridView* tree, QPoint point, bool withTreemapEntries,
                                           QWidget* control) {
  const std::vector<SelectionEntry> entries = GetSelectedPaths(kItemSelection);
  if (entries.empty()) return;
  std::vector<std::string> paths;
  for (const SelectionEntry& entry : entries) paths.push_back(NativePath(entry.path));
  if (!control) control = tree ? tree->viewport() : this;
  const QPoint at = control->mapToGlobal(point);

  MenuRequest request;
  request.source = withTreemapEntries ? MenuSource::Treemap
                                      : (tree == vstFiles ? MenuSource::FileList : MenuSource::FolderTree);
  request.showTreemap = actShowTreemap->isChecked();
  request.showAllocatedSize = actShowAllocatedSize->isChecked();
  request.showFreeSpace = actShowFreeSpace->isChecked();
  request.showTreemapFilenames = actShowTreemapFilenames->isChecked();
  request.caption = [this](int id) {
    // The actions' current (translated) captions; "Veltrum" is the program's name.
    const QAction* action = MenuCommandAction(id);
    return action ? action->text() : DefaultMenuCaption(id);
  };
  ShowCommandStates();  // the window's own actions say the same as this menu
  request.unavailable = [this](int id) { return CommandUnavailable(MenuCommandAction(id)); };
  std::vector<platform::DesktopEntry> applications;
  try {
    const platform::MimeAppsIndex index(platform::XdgFoldersFromEnvironment());
    applications = platform::ApplicationsForItems(paths, index);
  } catch (const std::exception& error) {
    // Without the desktop's applications the fallback menu is shown.
    platform::DebugLog(std::string("Context menu applications unavailable: ") + error.what());
  }
  const MenuChoice choice =
      ShowContextMenu(request, applications, paths, at, DesktopSeams().RunMenu, *DesktopSeams().Launcher);
  if (choice.ownCommand != 0) RunOwnMenuCommand(choice.ownCommand);
}

QAction* TfrmVeltrumMain::MenuCommandAction(int id) const {
  switch (id) {
    case kMenuExploreFolder: return actExplorerHere;
    case kMenuCommandPromptHere: return actCommandPromptHere;
    case kMenuCopyPath: return actCopyPath;
    case kMenuExportCsv: return actExport;
    case kMenuExportVisible: return actExportVisible;
    case kMenuZoom: return actZoom;
    case kMenuUnzoom: return actUnzoom;
    case kMenuShowTreemap: return actShowTreemap;
    case kMenuShowAllocatedSize: return actShowAllocatedSize;
    case kMenuShowFreeSpace: return actShowFreeSpace;
    case kMenuShowTreemapFilenames: return actShowTreemapFilenames;
    case kMenuOpen: return actOpen;
    case kMenuMoveToTrash: return actDeleteRecycle;
    case kMenuDeletePermanently: return actDeleteNoRecycle;
    case kMenuProperties: return actProperties;
    default: return nullptr;
  }
}


void TfrmVeltrumMain::RunOwnMenuCommand(int id) {
  if (id == kMenuNewInstance) {
    OpenInNewInstance();
    return;
  }
  // A disabled action does nothing, as from the main menu.
  if (QAction* action = MenuCommandAction(id)) action->trigger();
}

}  // namespace veltrum::mainwindow
