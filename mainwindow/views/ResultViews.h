// The folder tree, the file list and the search box above it: their handlers, painting,
// sorting, status texts and navigation commands, the file list's build and the state
// they keep between events (the list's build, the child "Select Parent" left, whether
// the tree holds results). The views own the two widgets: the other owners select,
// expand, scroll and read the selection through them, and follow what happens in them
// through their announcements. They ask the window for the rest through a TViewsWindow
// and join the controls' signals to a receiver of its own. UI thread only.
//   ResultViews.cpp            the wiring, the results coming and going, sorting, menus
//   ResultViewsFolderTree.cpp  the folder tree's handlers, status and navigation
//   ResultViewsFileList.cpp    the file list's handlers, build and status
//   ResultViewsSearch.cpp      the search box and the marks of its matches
//   ResultViewsPainting.cpp    the rows of both views
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringView>
#include <Qt>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/fileops/SelectedPaths.h"
#include "mainwindow/gridview/NumberColumnFit.h"
#include "mainwindow/results/Announcement.h"
#include "mainwindow/results/SavedPath.h"
#include "mainwindow/views/FileTypeIconLookup.h"
#include "treegrid/GridNode.h"

class QLocale;

namespace veltrum::scan {
class TFinishedScan;
struct TMFT_RECORD;
}
namespace veltrum::components {
class TPngIconList;
}
namespace veltrum::grid {
struct TGTPaintInfo;
}
namespace veltrum::mainwindow::formatting {
struct TSizeFormat;
}

namespace veltrum::mainwindow {

class TFileListState;
class TTreeGridView;
struct TBusyState;
struct TCellFormat;
struct TCommandControls;
struct TFilePageControls;
struct TPageControls;
struct TTreePageControls;
struct TWindowTimers;
struct TRowPaintStyle;
struct TShownResults;
struct TViewOptions;

// What the views use of the window. Every reference outlives the views.
struct TViewsWindow {
  QWidget& Window;  // holds the help context of no pane in particular
  TPageControls& Pages;
  TTreePageControls& TreePage;
  TFilePageControls& FilePage;
  TCommandControls& Commands;
  TWindowTimers& Timers;
  const TViewOptions& Options;
  const QLocale& DatesLocale;  // the interface language's dates
  // The results loaded; the folder tree's rows add their "[n files]" grouping records as
  // they are opened.
  TShownResults& Results;
  TBusyState& BusyState;  // held while a list build lets events through
  std::function<void()> ShowCommandStates;
};

// What happens in the views that others follow.
struct TViewsAnnouncements {
  // A folder tree node was made (its rows are made as it is opened).
  TAnnouncement<grid::PGridNode> NodeMade;
  // "Reset tree expansion": the tree shows the targets' tops again.
  TAnnouncement<> ExpansionReset;
  // The folder tree's selection changed.
  TAnnouncement<> FolderSelectionChanged;
  // The folder tree needs another width of its pane to show every column, its figures
  // whole (TNumberColumnFit::PaneWidthNeeded).
  TAnnouncement<int> FolderTreeNeedsWidth;
  // The selection's context menu was asked for at a point of a view.
  TAnnouncement<TTreeGridView&, QPoint> ContextMenuAsked;
};

class TResultViews {
 public:
  // Sets the views' options and help contexts and joins them to their commands.
  explicit TResultViews(TViewsWindow window);
  ~TResultViews();
  TResultViews(const TResultViews&) = delete;
  TResultViews& operator=(const TResultViews&) = delete;

  TViewsAnnouncements& Announcements() { return announcements_; }
  // The file-type icons the rows show, from the file-type table's cache.
  void SetFileTypeIcons(TFileTypeIconLookup lookup) { fileTypeIcon_ = std::move(lookup); }

  // ---- The results coming and going (see TResultsAnnouncements) ----
  // The results shown, loaded into the folder tree: a node for every scan root, in the
  // tree's order; the rows below get theirs as they are opened. False when a scan has no
  // root (the tree then holds the targets before it).
  bool LoadTree();
  // Fresh results: the file list's percent column says what it is of, and the tree is
  // loaded (a scan without a root is told).
  void LoadFreshResults();
  // The results are about to go: no rows, no list, no child to reselect, no status texts.
  void Clear();
  // The folder tree's rows the user had open and selected and the file list's selected
  // rows, by path, to return to once new results are loaded (or the old ones kept).
  void SavePlaces(TViewPlaces& places) const;
  void ReturnToPlaces(const TViewPlaces& places);
  // While a scan may replace the results the search box rests: it takes no text and
  // builds no list.
  void RestSearch(bool resting);
  // The row returned to, else the first target's root row, is the current row, selected
  // so it shows; the tree takes the keyboard when its page is shown (the file list's
  // page gives it to the search box). The arrow keys so work at once.
  void StartKeyboardAtTheResults();
  // A scan's results are in the tree: its numbers fit their columns, the list is built
  // when its page shows.
  void ResultsLoaded();
  // The totals changed after removals: the grouping rows add up their folders' files
  // again, the status texts and the rows show the new figures.
  void ShowNewTotals();
  // The display unit the unit commands have checked and the decimals of the options:
  // the size format every view, panel and export shows sizes in.
  formatting::TSizeFormat SizeFormat() const;
  // The folder tree's and the file list's rows show other texts (another unit or
  // language): their columns are fitted to them afresh.
  void RefitNumbers();

  // The status bars' texts, worked out afresh (after a unit, language or removal change).
  void UpdateStatusTexts();
  // The folder tree's selection: its files and their size.
  void UpdateTreeSelectionStatus();
  // The search box's pause has passed: the list is built again with its text.
  void applySearchFilter();

  // What "Select Parent" left, for "Reselect Child".
  grid::PGridNode LastChildNode() const { return lastChildNode_; }
  // The folder tree holds results.
  bool TreeLoaded() const { return treeLoaded_; }
  void SetTreeLoaded(bool loaded) { treeLoaded_ = loaded; }
  // The file list's build: whether the list holds one, whether one runs, its filter.
  const TFileListState& FileList() const { return *fileList_; }

  // ---- What the other owners do with the folder tree and the file list ----
  // The selection of the folder tree, of the file list, or of the page shown.
  std::vector<SelectionEntry> TreeSelection(SelectionOptions options) const;
  std::vector<SelectionEntry> ListSelection(SelectionOptions options) const;
  std::vector<SelectionEntry> ShownSelection(SelectionOptions options) const;
  // The views' rows, for reading them (the map's layout, the exports, the listing rows
  // of a delete): the folder tree, and the view of the page shown (else the file list).
  TTreeGridView& FolderTree() const;
  TTreeGridView& ShownView() const;
  bool IsFileList(const TTreeGridView& view) const;
  // The full paths of the tree's top rows: the targets' roots.
  std::vector<std::u16string> TopPaths() const;
  bool FolderTreeShown() const;
  // The first item of the tree's selection taken folder-wise (a file counts as its
  // folder); nil when nothing is selected.
  grid::PGridNode FirstSelectedFolder() const;
  // The folder above node, past a grouping row; nil above a target's top.
  grid::PGridNode FolderAbove(grid::PGridNode node) const;
  // A node picked elsewhere (the map) shown in the tree: the first target folded, the
  // node opened up to, selected (or, adding, its selection flipped), current and scrolled to.
  void RevealNode(grid::PGridNode node, bool adding);
  // An unselected node of the tree becomes the whole selection (a context menu's), a
  // selected one keeps the selection.
  void SelectForMenu(grid::PGridNode node);
  // The node alone selected and opened.
  void SelectAndOpen(grid::PGridNode node);
  void OpenNode(grid::PGridNode node);
  // Every file of the type (its extension; none when empty) becomes the tree's selection,
  // expanded or not, shown with the selection's status.
  void SelectFilesOfType(const QString& ext);
  // The record and everything below it marked removed, the grouping rows of its folders
  // too, and the tree painted again; false when it was marked already.
  bool StrikeOut(scan::TMFT_RECORD& record);
  // The path under the pointer in the tree page's status bar (empty: none).
  void ShowPathUnderPointer(const QString& path);
  // Every row painted again (new colours, names or marks).
  void RepaintRows();
  // The node a saved place names now; nil when it is gone.
  grid::PGridNode NodeOf(const TSavedPath& place) const;
  // The tree's rows a map cell stands for get their nodes now.
  void MakeChildNodes(grid::PGridNode node);

 private:
  void ConnectCommands();
  // The folder tree's handlers, installed again after a load cleared the tree.
  void InstallTreeDrawing();
  void InstallFileListHandlers();
  void onPageChanged();
  void sortView(TTreeGridView& view, int column);
  void showRowContextMenu(TTreeGridView& view, grid::PGridNode node, const QPoint& point);
  static void SelectForMenu(TTreeGridView& view, grid::PGridNode node);
  // Every file whose type extension is key (lower case) is added to the tree's selection.
  void AddFilesOfTypeToSelection(const std::u16string& key);

  void selectParent();
  void reselectChild();
  void resetTreeExpansion();

  // Builds the file list from the search controls (the N largest or all matches).
  void GetLargestFiles();
  // The fit of a view's number columns to the texts of its rows, in the views' font.
  std::unique_ptr<TNumberColumnFit> FitNumbersOf(TTreeGridView& view,
                                                 std::function<TNumberColumnFit::TCellText()> texts);
  // How each view's cells format their figures: one format for painting and for fitting
  // the columns, so the widths are measured on the texts shown.
  TCellFormat FolderTreeFormat() const;
  TCellFormat FileListFormat() const;
  // The files the list shows, and those selected, with their sizes.
  void UpdateFilesStatus();
  void UpdateFilesSelectionStatus();
  bool onFileListKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);

  void onSearchTextChanged();
  void clearSearch();
  // A listed name as markup with its matches marked (open characters escaped).
  QString HighlightMatch(QStringView name);

  TRowPaintStyle RowPaintStyle(const TTreeGridView& view) const;
  // The 256-pixel folder and drive images, decoded when rows first need large icons.
  const components::TPngIconList& LargeImages() const;
  void paintFolderTreeRow(const grid::TGTPaintInfo& info);
  void paintFileListRow(const grid::TGTPaintInfo& info);

  TViewsWindow window_;
  TPageControls& pages_;
  TTreePageControls& treePage_;
  TFilePageControls& filePage_;
  TCommandControls& commands_;
  TWindowTimers& timers_;
  TFileTypeIconLookup fileTypeIcon_;
  TViewsAnnouncements announcements_;
  // Receives the controls' signals: they stop reaching the views once these go.
  QObject receiver_;
  std::unique_ptr<TFileListState> fileList_;
  // The number columns of each view, fitted to the rows it shows.
  std::unique_ptr<TNumberColumnFit> treeFit_, listFit_;
  grid::PGridNode lastChildNode_ = nullptr;
  bool treeLoaded_ = false;
  bool reselectingChild_ = false;  // the two navigation commands change the selection
  mutable std::unique_ptr<components::TPngIconList> largeImages_;
};

}  // namespace veltrum::mainwindow
