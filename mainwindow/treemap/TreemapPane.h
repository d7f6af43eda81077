// The treemap and the file-type table beside it: drawing the map (never during a scan,
// once after a resize settles), what the pointer does on it (hit tests, selection, hover,
// hints, zoom), its dialogs, and the table of space per extension whose size ranks colour
// the map. It owns the map's state and its cache of cells; everything else it asks of the
// window through TTreemapPaneHost. Its tree points into the loaded scans: the window
// destroys it before them. UI thread only.
//   TreemapPane.cpp           wiring and drawing
//   TreemapPaneInput.cpp      the pointer, the hint and the zoom
//   TreemapPaneDialogs.cpp    the colours and image size dialogs
//   TreemapPaneFileTypes.cpp  the file-type table
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <Qt>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/results/Announcement.h"
#include "mainwindow/results/SavedPath.h"
#include "mainwindow/treemap/FileAssociations.h"
#include "mainwindow/treemap/TreemapPaneHost.h"
#include "mainwindow/views/FileTypeIconLookup.h"
#include "treegrid/GridNode.h"

class QPainter;

namespace veltrum::grid {
struct TGTPaintInfo;
}
namespace veltrum::platform {
template <typename Result>
class Task;
}
namespace veltrum::mainwindow::exports {
class TFileTypeTable;
struct TFileTypeRow;
}
namespace veltrum::mainwindow::treemap {
class TTreemapColors;
struct TLabelMetrics;
class TTreemapRectPool;
struct TTreemapDrawRequest;
struct TTreemapDrawing;
}

namespace veltrum::mainwindow {

class TFolderTreeTreemap;
class TNumberColumnFit;
struct TCellFormat;
struct TTreemapImageChoice;
struct TTreemapImageRequest;
struct TTreemapViewState;

// What happens on the map that others follow.
struct TTreemapAnnouncements {
  // A picture of the results is on screen.
  TAnnouncement<> PictureShown;
  // The selection's context menu, with the map's own entries, was asked for at a point
  // of the map.
  TAnnouncement<QPoint> ContextMenuAsked;
  // The file-type table needs another width of its pane to show its figures whole:
  // with its type names at their share, and at least, with them at their title.
  TAnnouncement<int, int> FileTypesNeedWidth;
};

// What a drawing of the map is asked to do. With nothing set, the map is drawn on screen
// only when the paint box's size differs from the size last drawn.
struct TTreemapDrawOptions {
  bool RebuildFileTypes = false;  // count the space per extension anew, and colour the map by it
  bool Force = false;             // draw also at the size last drawn
};

class TTreemapPane {
 public:
  // Wires the map, its commands and the type table to the host's controls.
  explicit TTreemapPane(TTreemapPaneHost host);
  ~TTreemapPane();
  TTreemapPane(const TTreemapPane&) = delete;
  TTreemapPane& operator=(const TTreemapPane&) = delete;

  TTreemapAnnouncements& Announcements() { return announcements_; }

  // ---- The results coming and going (see TResultsAnnouncements) ----
  // The zoom, by path, noted in the places to come back to after a rescan.
  void SavePlaces(TViewPlaces& places) const { places.Zoom = SavedZoom(); }
  // Fresh results: the map zoomed where it was, when that place is still there, and
  // drawn with the file-type table counted anew.
  void ShowFreshResults(const TSavedPath& zoom);
  // A drawing is on its way to the screen: the window is exposed and the map visible
  // with a picture that has not been shown yet.
  bool PicturePending() const;

  // ---- The map ----
  // Draws the whole map, on screen at the paint box's size or into an image file. Never
  // during a scan.
  void DrawTreemap(const TTreemapDrawOptions& options = {});
  // The results are about to go: no type table rows, no zoom, no hover, no cells, no picture.
  void Reset();
  void FreeTreemapCache();
  // Nodes the folder tree made after the map was drawn get the cells they were drawn in.
  void KeepCellsOfNewChildren(grid::PGridNode node);
  // Back to the whole of the targets, redrawn, when zoomed.
  void ResetZoom();
  // The folder tree's selection changed: the selection's frames on the map are painted anew.
  void ShowTreeSelection();
  // The zoom by path, to come back to after a rescan: an empty path when not zoomed.
  TSavedPath SavedZoom() const;
  // The node of a saved zoom becomes the zoom, none when it is gone; the next drawing
  // shows it.
  void ZoomTo(const TSavedPath& zoom);
  // After removals: a zoom into what is gone goes, and the map and table are drawn anew
  // with the new totals (a hidden map when it is shown again).
  void RedrawAfterRemovals();
  bool Zoomed() const;
  // The drawn picture (Format_BGR888), null before the first drawing.
  const QImage& TreemapPicture() const;
  // The zoom, the hover, the picture's free-space cell and the space per extension.
  const TTreemapViewState& TreemapView() const { return *view_; }

  // ---- The pointer and the zoom ----
  // The node under a point of the bitmap (nil: none; inFreeSpace over the free-space cell).
  // Unzoomed, each target is tested in turn; with TTargetFailures::PassOver a target whose
  // test fails is passed over for the next.
  enum class TTargetFailures { Raise, PassOver };
  grid::PGridNode TreemapItemAt(int x, int y, bool& inFreeSpace, TTargetFailures failures = TTargetFailures::Raise);
  void onTreemapMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
  void onTreemapMouseMove(int x, int y);
  // The pointer left the map: the path it pointed at leaves the status bar.
  void onTreemapMouseLeave();
  void onTreemapDoubleClick();
  void zoomIn();
  void zoomOut();
  // The splitter above the map: false when the tree page would keep less than 90 pixels.
  bool treemapSplitterMayMove(int proposedTreemapHeight) const;

  // ---- The map as an image file ----
  // The look of the map on screen, which the image repeats: its font and shading.
  void ImageLook(TTreemapImageRequest& request) const;
  treemap::TTreemapColors& Colors();

  // ---- Dialogs ----
  // The image size dialog (the treemap image export asks it): nothing when cancelled or
  // when the size is one no image may have (the dialog's message is shown then).
  std::optional<TTreemapImageChoice> RunTreemapImageDialog();

  // ---- The file-type table ----
  void BuildFileTypes();
  // The table's rows show other texts (another unit or language): its columns are fitted
  // to them afresh. They also fit after a build and as the pane changes, the type name
  // keeping a readable share of the pane.
  void RefitFileTypeNumbers();
  // The table holds the types of the results shown.
  bool FileTypesBuilt() const { return fileTypesBuilt_; }
  // The table's rows top to bottom, as it shows them, with every row's type name fetched.
  std::vector<exports::TFileTypeRow> ShownFileTypes();
  // The rows an export writes: the table's as shown; a hidden table is not kept up to
  // date, so it is made afresh first, in its sort order.
  std::vector<exports::TFileTypeRow> FileTypeRowsForExport();
  // Of a result that is not whole the table's figures are lower bounds.
  bool FileTypesAreLowerBounds() const;
  // The type names and icons per extension, fetched in batches.
  TFileAssociationDetails& FileAssociations() { return fass_; }
  // The language changed: the type names are fetched again in it, and a table sorted by
  // them is sorted again.
  void FetchTypeNamesAnew();
  // The other views' type icons, from the same cache and queued the same way.
  TFileTypeIconLookup TypeIconLookup();

 private:
  void ConnectTreemapCommands();
  void ConnectFileTypeTable();
  void DrawTreemapTargets(treemap::TTreemapDrawRequest& request);
  void ShowTreemapResult(treemap::TTreemapDrawing& drawing);
  void paintTreemap(QPainter& painter);
  void TreemapPictureShown();
  // The zoom root that shows `node`: nil when it is the whole map (a single target's
  // only root), which is no zoom.
  grid::PGridNode ZoomRootFor(grid::PGridNode node) const;
  grid::PGridNode TreemapNodeAt(grid::PGridNode start, int x, int y, bool& inFreeSpace);
  bool showTreemapContextMenu(QPoint position);
  void showTreemapHint();
  void editTreemapColors();
  // A drawing or an image that failed, told in a message.
  void ShowError(const QString& error);

  // BuildFileTypes in two steps: the totals per extension, counted on another thread
  // (the caller keeps the window busy, so no command changes the records meanwhile,
  // until it has them), then ExtSizes, the treemap's size ranks and the table from them.
  platform::Task<exports::TFileTypeTable> CountFileTypes() const;
  void ShowFileTypes(exports::TFileTypeTable totals);
  void FreeExtSizes();
  void paintFileTypeRow(const grid::TGTPaintInfo& info);
  // How the table's cells format their figures, for painting and for fitting the columns:
  // the display unit, and lower bounds where the results are not whole.
  TCellFormat FileTypeFormat() const;
  int compareFileTypes(grid::PGridNode a, grid::PGridNode b, int column);
  void sortFileTypes(int column);
  // Fetches every row's type name at once, for a sort by them.
  void FetchAllTypeNames();
  void selectFilesOfChosenType();
  void QueueExtension(const std::string& ext);
  void loadFileTypeDetails();

  TTreemapPaneHost host_;
  TTreemapAnnouncements announcements_;
  TTopPanelControls& topPanel_;
  TPageControls& pages_;
  TTreePageControls& treePage_;
  TFilePageControls& filePage_;
  TCommandControls& commands_;
  TWindowTimers& timers_;
  std::unique_ptr<TTreemapViewState> view_;
  std::unique_ptr<TFolderTreeTreemap> tree_;
  std::unique_ptr<treemap::TTreemapRectPool> pool_;
  // How the map on screen was laid out: nodes made after it get their cells again.
  std::unique_ptr<treemap::TLabelMetrics> labels_;
  bool allocated_ = false;
  bool fileTypesBuilt_ = false;  // ExtSizesTop12 holds its twelve entries
  // A change to the results came while neither the map nor the table was shown (the
  // file list's page): both are drawn afresh when the tree's page comes back.
  bool changedWhileHidden_ = false;
  TFileAssociationDetails fass_;
  std::unique_ptr<TNumberColumnFit> typeFit_;  // the table's columns, fitted to its rows
};

}  // namespace veltrum::mainwindow
