// The main window's controls, actions, menus and timers, by the names the commands know
// them by. The window makes them all (its children own them); tests reach them here.
#pragma once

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

class TTreeGridView;

struct TMainWindowControls {
  QWidget *panTop = nullptr, *scanPanel = nullptr, *brandPanel = nullptr, *panWarning = nullptr,
          *panUpdateAvailable = nullptr, *panTreeView = nullptr, *panExt = nullptr, *panTreemap = nullptr,
          *panTreemapLabel = nullptr, *pbTreemap = nullptr, *panSearch = nullptr, *panAbout = nullptr;
  QLabel *lblSelect = nullptr, *lblStatus = nullptr, *lblSelection = nullptr, *lblTotal_Space = nullptr,
         *lblSpace_Used = nullptr, *lblSpace_Free = nullptr, *lblDrive = nullptr, *lblDriveSerial = nullptr,
         *lblTotalSpace = nullptr, *lblSpaceUsed = nullptr, *lblSpaceUsedPerc = nullptr, *lblSpaceFree = nullptr,
         *lblSpaceFreePerc = nullptr, *lblFontSize = nullptr, *lblVeltrum = nullptr, *aboutTitle = nullptr,
         *lblWebSite = nullptr, *lblWarning = nullptr, *lblUpdateAvailable = nullptr,
         *lblFileSearchFilter = nullptr, *lblMaxFilesToDisplay = nullptr, *aboutVersionDate = nullptr,
         *lblWhatIsVeltrum = nullptr, *lblPara1 = nullptr, *lblPara2 = nullptr, *lblWhatMakes = nullptr,
         *lblPara3 = nullptr, *lblPara4 = nullptr, *aboutWebSite = nullptr, *imVeltrum = nullptr, *aboutLogo = nullptr,
         *lblStatusDetails = nullptr;
  QComboBox *cbDrive = nullptr, *cbMaxFiles = nullptr;
  QPushButton *btnScan = nullptr, *btnCancel = nullptr, *btnRestart = nullptr, *btnViewUpdate = nullptr,
              *btnDismiss = nullptr, *btnClear = nullptr;
  QCheckBox *cbDontShowWarning = nullptr, *cbShowFolders = nullptr;
  QRadioButton *rbMatchFilename = nullptr, *rbMatchPath = nullptr;
  QLineEdit* edFileSearch = nullptr;
  QProgressBar* scanProgress = nullptr;
  QTabWidget* pageTabs = nullptr;
  QWidget *tsTree = nullptr, *tsFiles = nullptr, *tsAbout = nullptr;
  QSplitter *spTreemap = nullptr, *spExt = nullptr;
  QStatusBar *sbTree = nullptr, *sbFiles = nullptr;
  QToolButton *sbUnzoom = nullptr, *sbResetTreeExpansion = nullptr;
  TTreeGridView *vst = nullptr, *vstFiles = nullptr, *vstExt = nullptr;
  components::TVlGradient *brandGradient = nullptr, *scanPanelGradient = nullptr, *updatePanelGradient = nullptr;

  // Actions.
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

  // The views' icons: folder, file group and drive at 16 x 16; the large folder, system
  // folder, their disabled forms and the drive at 256 x 256.
  components::TPngIconList* pImages = nullptr;
  QLabel* lblTreemapPath = nullptr;  // the text of panTreemapLabel

  // Timers (all created stopped).
  QTimer *timStartActivate = nullptr, *timFilter = nullptr, *timFass = nullptr, *timMapHint = nullptr,
         *timNewDrive = nullptr, *timRefreshTree = nullptr, *timDoDragDrop = nullptr;
  QTimer* timTreemapResize = nullptr;  // redraws once after a resize settles
};

}  // namespace veltrum::mainwindow
