// The entries of the views' context menu that belong to the program itself: its own
// commands at the top (file manager, terminal, copy path, the exports, new instances,
// the treemap's zoom and display options), then the commands on the items that a file
// manager offers (Open, the applications, Move to Trash, Delete, Properties). They are
// always there; one that cannot run now is disabled and says why in its tooltip. The
// window supplies the captions of its actions (they change with the language) and why
// a command cannot run; without it the English captions are used, translated, and
// every command is available.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace veltrum::mainwindow {

// Command ids of the program's own entries.
enum OwnMenuCommand : int {
  kMenuCommandPromptHere = 12345000,
  kMenuCopyPath = 12345001,
  kMenuExploreFolder = 12345002,
  kMenuExportCsv = 12345003,
  kMenuExportVisible = 12345004,
  kMenuNewInstance = 12345005,
  kMenuShowTreemap = 12345006,
  kMenuShowAllocatedSize = 12345007,
  kMenuShowFreeSpace = 12345008,
  kMenuShowTreemapFilenames = 12345009,
  kMenuZoom = 12345010,
  kMenuUnzoom = 12345011,
  kMenuOpen = 12345012,
  kMenuMoveToTrash = 12345013,
  kMenuDeletePermanently = 12345014,
  kMenuProperties = 12345015,
};

struct MenuEntry {
  QString caption;
  int id = 0;  // 0: a separator
  bool checkable = false;
  bool checked = false;
  QString unavailable;  // why the command cannot run now; empty: it can
  bool IsSeparator() const { return id == 0; }
  bool operator==(const MenuEntry&) const = default;
};

enum class MenuSource { FolderTree, FileList, Treemap };

struct MenuRequest {
  MenuSource source = MenuSource::FolderTree;
  bool showTreemap = false;  // the check states of the four treemap options
  bool showAllocatedSize = false;
  bool showFreeSpace = false;
  bool showTreemapFilenames = false;
  std::function<QString(int id)> caption;      // empty: DefaultMenuCaption
  std::function<QString(int id)> unavailable;  // empty: every command can run
};

QString DefaultMenuCaption(int id);

// Explore Folder, Command Prompt Here, Copy Path, the two exports and "Veltrum"; the
// zoom entries for the folder tree while the treemap shows (and from the treemap);
// the four checked treemap options from the treemap.
std::vector<MenuEntry> OwnMenuEntries(const MenuRequest& request);

// Open, which the applications follow, and after them Move to Trash, Delete and
// Properties.
MenuEntry OpenMenuEntry(const MenuRequest& request);
std::vector<MenuEntry> ItemMenuEntries(const MenuRequest& request);

}  // namespace veltrum::mainwindow
