// The views' context menu: the program's own entries, always there (disabled with the
// reason when they cannot run), and the applications the MIME database offers for
// every selected item (mainwindow/contextmenu), shown through the menu seam; an own
// entry chosen runs the window's command.
#include <QAction>
#include <QWidget>

#include <exception>

#include "mainwindow/DesktopCommands.h"
#include "mainwindow/DesktopSeams.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/fileops/FileCommands.h"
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
  request.source = withTreemapEntries ? MenuSource::Treemap
                                      : (tree == c_.vstFiles ? MenuSource::FileList : MenuSource::FolderTree);
  request.showTreemap = c_.actShowTreemap->isChecked();
  request.showAllocatedSize = c_.actShowAllocatedSize->isChecked();
  request.showFreeSpace = c_.actShowFreeSpace->isChecked();
  request.showTreemapFilenames = c_.actShowTreemapFilenames->isChecked();
  request.caption = [this](int id) {
    // The actions' current (translated) captions; "Veltrum" is the program's name.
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

QAction* TDesktopCommands::MenuCommandAction(int id) const {
  switch (id) {
    case kMenuExploreFolder: return c_.actExplorerHere;
    case kMenuCommandPromptHere: return c_.actCommandPromptHere;
    case kMenuCopyPath: return c_.actCopyPath;
    case kMenuExportCsv: return c_.actExport;
    case kMenuExportVisible: return c_.actExportVisible;
    case kMenuZoom: return c_.actZoom;
    case kMenuUnzoom: return c_.actUnzoom;
    case kMenuShowTreemap: return c_.actShowTreemap;
    case kMenuShowAllocatedSize: return c_.actShowAllocatedSize;
    case kMenuShowFreeSpace: return c_.actShowFreeSpace;
    case kMenuShowTreemapFilenames: return c_.actShowTreemapFilenames;
    case kMenuOpen: return c_.actOpen;
    case kMenuMoveToTrash: return c_.actDeleteRecycle;
    case kMenuDeletePermanently: return c_.actDeleteNoRecycle;
    case kMenuProperties: return c_.actProperties;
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
