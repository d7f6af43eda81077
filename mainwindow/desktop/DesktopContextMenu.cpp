// The views' context menu: the program's own entries, always there (disabled with the
// reason when they cannot run), and the applications the MIME database offers for
// every selected item (mainwindow/contextmenu), shown through the menu seam; an own
// entry chosen runs the window's command.
#include <QAction>
#include <QWidget>

#include <exception>

#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/shared/DesktopSeams.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/treemap/TreemapPaintBox.h"
#include "mainwindow/views/ResultViews.h"
#include "platform/MimeApps.h"
#include "platform/desktop/DesktopApplications.h"
#include "platform/DebugLog.h"

namespace veltrum::mainwindow {

void TDesktopCommands::ShowShellContextMenu(TTreeGridView* tree, QPoint point, bool withTreemapEntries,
                                            QWidget* control) {
  const std::vector<SelectionEntry> entries = GetSelectedPaths(kItemSelection);
  if (entries.empty()) return;
  std::vector<std::string> paths;
  for (const SelectionEntry& entry : entries) paths.push_back(NativePath(entry.path));
  if (!control) control = tree ? tree->viewport() : &window_.Window;
  const QPoint at = control->mapToGlobal(point);

  MenuRequest request;
  request.source = withTreemapEntries
                       ? MenuSource::Treemap
                       : (tree && window_.Views.IsFileList(*tree) ? MenuSource::FileList : MenuSource::FolderTree);
  request.showTreemap = commands_.actShowTreemap->isChecked();
  request.showAllocatedSize = commands_.actShowAllocatedSize->isChecked();
  request.showFreeSpace = commands_.actShowFreeSpace->isChecked();
  request.showTreemapFilenames = commands_.actShowTreemapFilenames->isChecked();
  request.caption = [this](int id) {
    // The actions' current (translated) captions, and the menu's own for the rest.
    const QAction* action = MenuCommandAction(id);
    return action ? action->text() : DefaultMenuCaption(id);
  };
  window_.ShowCommandStates();  // the window's own actions say the same as this menu
  request.unavailable = [this](int id) { return window_.CommandUnavailable(MenuCommandAction(id)); };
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

void TDesktopCommands::ShowMapContextMenu(QPoint point) {
  ShowShellContextMenu(nullptr, point, true, treePage_.pbTreemap);
}

QAction* TDesktopCommands::MenuCommandAction(int id) const {
  switch (id) {
    case kMenuExploreFolder: return commands_.actExplorerHere;
    case kMenuCommandPromptHere: return commands_.actCommandPromptHere;
    case kMenuCopyPath: return commands_.actCopyPath;
    case kMenuExportCsv: return commands_.actExport;
    case kMenuExportVisible: return commands_.actExportVisible;
    case kMenuZoom: return commands_.actZoom;
    case kMenuUnzoom: return commands_.actUnzoom;
    case kMenuShowTreemap: return commands_.actShowTreemap;
    case kMenuShowAllocatedSize: return commands_.actShowAllocatedSize;
    case kMenuShowFreeSpace: return commands_.actShowFreeSpace;
    case kMenuShowTreemapFilenames: return commands_.actShowTreemapFilenames;
    case kMenuOpen: return commands_.actOpen;
    case kMenuMoveToTrash: return commands_.actDeleteRecycle;
    case kMenuDeletePermanently: return commands_.actDeleteNoRecycle;
    case kMenuProperties: return commands_.actProperties;
    default: return nullptr;
  }
}

void TDesktopCommands::RunOwnMenuCommand(int id) {
  if (id == kMenuNewInstance) {
    OpenInNewInstance();
    return;
  }
  // A disabled action does nothing, as from the main menu.
  if (QAction* action = MenuCommandAction(id)) action->trigger();
}

}  // namespace veltrum::mainwindow
