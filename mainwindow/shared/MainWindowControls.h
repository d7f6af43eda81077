// The main window's controls, actions, menus and timers, by the names the commands know
// them by, grouped by the panel they are on. The window's layout makes them (its
// children own them), but for the treemap's path label and resize timer, which the
// treemap pane makes; tests reach them here.
#pragma once

#include <array>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;

namespace veltrum::components {
class TVlGradient;
class TPngIconList;
}

namespace veltrum::mainwindow {

class TTargetComboBox;
class TTreeGridView;
class TTreemapPaintBox;

// The panel above the pages: the target list, Scan and Cancel, the progress bar, the
// status line and the drive-space figures beside them, and the program's name and picture.
struct TTopPanelControls {
  QWidget *panTop = nullptr, *scanPanel = nullptr, *brandPanel = nullptr;
  QLabel *lblSelect = nullptr, *lblStatus = nullptr, *lblStatusDetails = nullptr;
  TTargetComboBox* cbDrive = nullptr;
  QPushButton *btnScan = nullptr, *btnCancel = nullptr;
  QProgressBar* scanProgress = nullptr;
  QLabel *lblSelection = nullptr, *lblTotal_Space = nullptr, *lblSpace_Used = nullptr, *lblSpace_Free = nullptr,
         *lblDrive = nullptr, *lblDriveSerial = nullptr, *lblTotalSpace = nullptr, *lblSpaceUsed = nullptr,
         *lblSpaceUsedPerc = nullptr, *lblSpaceFree = nullptr, *lblSpaceFreePerc = nullptr;
  QLabel *imVeltrum = nullptr, *lblVeltrum = nullptr, *lblWebSite = nullptr;
  components::TVlGradient *brandGradient = nullptr, *scanPanelGradient = nullptr;
};

// The two strips under the top panel: the warning with its Restart button, and the
// update notice.
struct TBannerControls {
  QWidget* panWarning = nullptr;
  QLabel* lblWarning = nullptr;
  QPushButton* btnRestart = nullptr;
  QCheckBox* cbDontShowWarning = nullptr;
  QWidget* panUpdateAvailable = nullptr;
  QLabel* lblUpdateAvailable = nullptr;
  QPushButton *btnViewUpdate = nullptr, *btnDismiss = nullptr;
  components::TVlGradient* updatePanelGradient = nullptr;
};

// The tabs and their three pages (which one shows), and what the pages' views share:
// their small icons (folder, file group and drive at 16 x 16; the views decode the large
// ones themselves when rows first need them) and the font they draw with (a label never
// shown).
struct TPageControls {
  QTabWidget* pageTabs = nullptr;
  QWidget *tsTree = nullptr, *tsFiles = nullptr, *tsAbout = nullptr;
  components::TPngIconList* pImages = nullptr;
  QLabel* lblFontSize = nullptr;
};

// The tree page: the folder tree with the file-type pane beside it and the treemap under
// them, and the page's status bar.
struct TTreePageControls {
  QWidget* panTreeView = nullptr;
  QSplitter *spTreemap = nullptr, *spExt = nullptr;
  TTreeGridView *vst = nullptr, *vstExt = nullptr;
  QWidget *panExt = nullptr, *panTreemap = nullptr, *panTreemapLabel = nullptr;
  TTreemapPaintBox* pbTreemap = nullptr;
  QToolButton *sbUnzoom = nullptr, *sbResetTreeExpansion = nullptr;
  QLabel* lblTreemapPath = nullptr;  // the text of panTreemapLabel (made by the treemap pane)
  QStatusBar* sbTree = nullptr;
  std::array<QLabel*, 2> sbTreePanels{};  // the selection's totals, the path under the pointer
};

// The file page: the search row, the file list and the page's status bar.
struct TFilePageControls {
  QWidget* panSearch = nullptr;
  QLabel *lblFileSearchFilter = nullptr, *lblMaxFilesToDisplay = nullptr;
  QLineEdit* edFileSearch = nullptr;
  QRadioButton *rbMatchFilename = nullptr, *rbMatchPath = nullptr;
  QPushButton* btnClear = nullptr;
  QComboBox* cbMaxFiles = nullptr;
  QCheckBox* cbShowFolders = nullptr;
  TTreeGridView* vstFiles = nullptr;
  QStatusBar* sbFiles = nullptr;
  std::array<QLabel*, 3> sbFilesPanels{};  // the selection's totals, the path under the pointer, the list's totals
};

// The about page.
struct TAboutPageControls {
  QWidget* panAbout = nullptr;
  QLabel *aboutLogo = nullptr, *aboutTitle = nullptr, *aboutVersionDate = nullptr, *aboutWebSite = nullptr,
         *lblWhatIsVeltrum = nullptr, *lblPara1 = nullptr, *lblPara2 = nullptr, *lblWhatMakes = nullptr,
         *lblPara3 = nullptr, *lblPara4 = nullptr;
};

// The commands: the actions, the menus and the context menus they sit in.
struct TCommandControls {
  QAction *actScan = nullptr, *actSelectFolder = nullptr, *actSelectMultiple = nullptr, *actSelectCSV = nullptr,
          *actSelectMFT = nullptr, *actResetTreeExpansion = nullptr, *actSelectParent = nullptr,
          *actReselectChild = nullptr, *actShowFileTypes = nullptr, *actShowTreemap = nullptr, *actZoom = nullptr,
          *actUnzoom = nullptr, *actExportTreemap = nullptr, *actOpen = nullptr, *actExplorerHere = nullptr,
          *actCommandPromptHere = nullptr, *actCopyPath = nullptr, *actDeleteRecycle = nullptr,
          *actDeleteNoRecycle = nullptr, *actProperties = nullptr, *actExport = nullptr,
          *actExportVisible = nullptr, *actExportFileTypes = nullptr, *actDisplayDynamic = nullptr,
          *actDisplayBytes = nullptr, *actDisplayKB = nullptr, *actDisplayMB = nullptr, *actDisplayGB = nullptr,
          *actDisplayTB = nullptr, *actWindowsContextMenu = nullptr, *actRunAsAdmin = nullptr,
          *actRestartAsAdmin = nullptr, *actCheckForUpdates = nullptr, *actCheckForUpdatesNow = nullptr,
          *actAutoScan = nullptr, *actShowAllocatedSize = nullptr, *actShowFreeSpace = nullptr,
          *actShowTreemapFilenames = nullptr, *actSetColors = nullptr, *actLanguage = nullptr;
  QActionGroup* DisplayUnits = nullptr;
  // Menu items with their own names and captions.
  QMenuBar* mainMenu = nullptr;
  QMenu *fileMenu = nullptr, *optionsMenu = nullptr;
  QAction *newInstanceItem = nullptr, *saveFileListItem = nullptr, *saveTreemapImageItem = nullptr,
          *dumpFileTableItem = nullptr, *exitItem = nullptr, *selectFileTableItem = nullptr, *mnuExtSelect = nullptr;
  QMenu *puTree2 = nullptr, *puTreeOptions = nullptr, *popExt = nullptr, *popExt2 = nullptr, *puTree = nullptr;
};

// The window's timers (all created stopped).
struct TWindowTimers {
  QTimer *timStartActivate = nullptr, *timFilter = nullptr, *timFass = nullptr, *timMapHint = nullptr,
         *timNewDrive = nullptr, *timRefreshTree = nullptr, *timDoDragDrop = nullptr;
  QTimer* timTreemapResize = nullptr;  // redraws once after a resize settles (made by the treemap pane)
};

// Every control of the window. The window is made of it, so the commands and the tests
// reach each control by its name; an owner of part of the window is given only the
// panels it works with.
struct TMainWindowControls : TTopPanelControls,
                             TBannerControls,
                             TPageControls,
                             TTreePageControls,
                             TFilePageControls,
                             TAboutPageControls,
                             TCommandControls,
                             TWindowTimers {};

}  // namespace veltrum::mainwindow
