// The views' context menu: the program's own entries and the applications the MIME
// database offers for every selected item (mainwindow/contextmenu), shown through the
// menu seam; an own entry chosen runs the window's command.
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
    switch (id) {
      case kMenuExploreFolder: return actExplorerHere->text();
      case kMenuCommandPromptHere: return actCommandPromptHere->text();
      case kMenuCopyPath: return actCopyPath->text();
      case kMenuExportCsv: return actExport->text();
      case kMenuExportVisible: return actExportVisible->text();
      case kMenuZoom: return actZoom->text();
      case kMenuUnzoom: return actUnzoom->text();
      case kMenuShowTreemap: return actShowTreemap->text();
      case kMenuShowAllocatedSize: return actShowAllocatedSize->text();
      case kMenuShowFreeSpace: return actShowFreeSpace->text();
      case kMenuShowTreemapFilenames: return actShowTreemapFilenames->text();
      default: return DefaultMenuCaption(id);
    }
  };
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

void TfrmVeltrumMain::RunOwnMenuCommand(int id) {
  if (id == kMenuNewInstance) {
    OpenInNewInstance();
    return;
  }
  QAction* action = nullptr;
  switch (id) {
    case kMenuExploreFolder: action = actExplorerHere; break;
    case kMenuCommandPromptHere: action = actCommandPromptHere; break;
    case kMenuCopyPath: action = actCopyPath; break;
    case kMenuExportCsv: action = actExport; break;
    case kMenuExportVisible: action = actExportVisible; break;
    case kMenuZoom: action = actZoom; break;
    case kMenuUnzoom: action = actUnzoom; break;
    case kMenuShowTreemap: action = actShowTreemap; break;
    case kMenuShowAllocatedSize: action = actShowAllocatedSize; break;
    case kMenuShowFreeSpace: action = actShowFreeSpace; break;
    case kMenuShowTreemapFilenames: action = actShowTreemapFilenames; break;
    default: return;
  }
  action->trigger();  // a disabled action does nothing, as from the main menu
}

}  // namespace veltrum::mainwindow
