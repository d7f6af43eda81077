// The treemap pane's wiring and drawing: when a drawing runs (never during a scan, once
// after a resize settles), what it is asked to draw (targets side by side or the zoom
// root, the free-space cell, labels, allocated sizes), the label above the map, the
// progress of large targets, and showing the picture. The drawing itself is the treemap
// library's.
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <chrono>
#include <future>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/fileops/SelectedPaths.h"
#include "mainwindow/gridview/NumberColumnFit.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/results/BusyState.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/scan/DriveSpace.h"
#include "mainwindow/shared/ElidedLabel.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/StatusLine.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/shared/WindowDesign.h"
#include "mainwindow/treemap/FolderTreeTreemap.h"
#include "mainwindow/treemap/TreemapPaintBox.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/treemap/TreemapViewState.h"
#include "mainwindow/treemap/core/SquarifyLayout.h"
#include "mainwindow/treemap/core/TreemapDrawing.h"
#include "mainwindow/treemap/core/TreemapWindowRules.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/TreeNodeData.h"
#include "platform/DebugLog.h"
#include "platform/Threads.h"
#include "scan/FinishedScan.h"

namespace veltrum::mainwindow {

namespace {

// The least height the splitter above the map leaves the tree page.
constexpr int kMinimumTreePage = 90;

constexpr int kResizeSettleMs = 150;  // a resize redraws once, this long after its last step

}  // namespace

TTreemapPane::TTreemapPane(TTreemapPaneHost host)
    : host_(std::move(host)),
      topPanel_(host_.TopPanel),
      pages_(host_.Pages),
      treePage_(host_.TreePage),
      filePage_(host_.FilePage),
      commands_(host_.Commands),
      timers_(host_.Timers),
      view_(std::make_unique<TTreemapViewState>()),
      tree_(std::make_unique<TFolderTreeTreemap>(host_.Views.FolderTree())),
      pool_(std::make_unique<treemap::TTreemapRectPool>()),
      labels_(std::make_unique<treemap::TLabelMetrics>()) {
  ConnectTreemapCommands();
}

TTreemapPane::~TTreemapPane() = default;

const QImage& TTreemapPane::TreemapPicture() const { return treePage_.pbTreemap->Picture(); }

bool TTreemapPane::Zoomed() const { return view_->Root != nullptr; }

void TTreemapPane::ConnectTreemapCommands() {
  QWidget* const window = &host_.Window;
  treePage_.lblTreemapPath = new TElidedLabel(treePage_.panTreemapLabel, TElidedLabel::TElision::Middle);
  treePage_.lblTreemapPath->setObjectName(QStringLiteral("lblTreemapPath"));
  if (auto* strip = qobject_cast<QHBoxLayout*>(treePage_.panTreemapLabel->layout()))
    strip->insertWidget(2, treePage_.lblTreemapPath, 1);
  timers_.timTreemapResize = new QTimer(window);
  timers_.timTreemapResize->setObjectName(QStringLiteral("timTreemapResize"));
  timers_.timTreemapResize->setSingleShot(true);
  timers_.timTreemapResize->setInterval(kResizeSettleMs);
  // The selection frames were left out while the timer ran; a size that came back to the
  // drawn one draws no new picture, so the frames are painted here.
  QObject::connect(timers_.timTreemapResize, &QTimer::timeout, window, [this] {
    DrawTreemap();
    treePage_.pbTreemap->update();
  });

  QObject::connect(pages_.pageTabs, &QTabWidget::currentChanged, window, [this] {
    if (pages_.pageTabs->currentWidget() != pages_.tsTree || !changedWhileHidden_) return;
    changedWhileHidden_ = false;
    FreeTreemapCache();
    view_->Active = false;
    DrawTreemap({.RebuildFileTypes = true, .Force = true});
  });

  TTreemapPaintBox& box = *treePage_.pbTreemap;
  box.PopupMenu = commands_.puTreeOptions;
  box.OnResize = [this] {
    if (!host_.BusyState.Busy()) timers_.timTreemapResize->start();  // the end of a scan draws at the size it finds
  };
  box.OnPaint = [this](QPainter& painter) { paintTreemap(painter); };
  box.OnPictureShown = [this] { TreemapPictureShown(); };
  box.OnMouseDown = [this](QMouseEvent& event) {
    onTreemapMousePress(event.button(), event.modifiers(), event.position().toPoint().x(),
                       event.position().toPoint().y());
  };
  box.OnMouseMove = [this](QMouseEvent& event) {
    onTreemapMouseMove(event.position().toPoint().x(), event.position().toPoint().y());
  };
  box.OnMouseLeave = [this] { onTreemapMouseLeave(); };
  box.OnDblClick = [this](QMouseEvent& event) {
    if (event.button() == Qt::LeftButton) onTreemapDoubleClick();
  };
  box.OnContextPopup = [this](QPoint position) {
    timers_.timMapHint->stop();  // no hint may come up over the menu either
    return showTreemapContextMenu(position);
  };

  QObject::connect(commands_.actZoom, &QAction::triggered, window, [this] { zoomIn(); });
  QObject::connect(commands_.actUnzoom, &QAction::triggered, window, [this] { zoomOut(); });
  QObject::connect(treePage_.sbUnzoom, &QToolButton::clicked, window, [this] { zoomOut(); });
  for (QAction* option : {commands_.actShowAllocatedSize, commands_.actShowFreeSpace}) {
    QObject::connect(option, &QAction::triggered, window, [this] {
      FreeTreemapCache();
      DrawTreemap({.Force = true});
    });
  }
  QObject::connect(commands_.actShowTreemapFilenames, &QAction::triggered, window, [this] { DrawTreemap({.Force = true}); });
  // After the handlers that show or hide the panels.
  QObject::connect(commands_.actShowTreemap, &QAction::triggered, window, [this] {
    if (!commands_.actShowTreemap->isChecked()) view_->Root = nullptr;
    if (commands_.actShowTreemap->isChecked() && !view_->Active) DrawTreemap({.RebuildFileTypes = true});
    host_.ShowCommandStates();
  });
  QObject::connect(commands_.actShowFileTypes, &QAction::triggered, window, [this] {
    if (commands_.actShowFileTypes->isChecked() && !view_->Active) DrawTreemap({.RebuildFileTypes = true});
  });
  QObject::connect(commands_.actSetColors, &QAction::triggered, window, [this] { editTreemapColors(); });
  QObject::connect(timers_.timMapHint, &QTimer::timeout, window, [this] { showTreemapHint(); });
  QToolTip::setFont(topPanel_.lblSelect->font());  // hints in the status label's size
  QObject::connect(treePage_.spTreemap, &QSplitter::splitterMoved, window, [this](int, int) {
    const QList<int> sizes = treePage_.spTreemap->sizes();
    if (sizes.size() == 2 && !treemapSplitterMayMove(sizes[1])) {
      // Give the tree page back what the move took below its minimum.
      const int allowed = std::max(0, sizes[1] - (kMinimumTreePage - (pages_.tsTree->height() - sizes[1])));
      treePage_.spTreemap->setSizes({sizes[0] + sizes[1] - allowed, allowed});
    }
    DrawTreemap();
  });
  ConnectFileTypeTable();
}

bool TTreemapPane::treemapSplitterMayMove(int proposedTreemapHeight) const {
  return pages_.tsTree->height() - proposedTreemapHeight >= kMinimumTreePage;
}

void TTreemapPane::Reset() {
  treePage_.vstExt->Clear();
  view_->Forget();
  // The tree's nodes are gone, and with them every pointer into the pool.
  pool_ = std::make_unique<treemap::TTreemapRectPool>();
  treePage_.pbTreemap->SetPicture({});
}

void TTreemapPane::FreeTreemapCache() { treemap::FreeTreemapCache(*tree_, *pool_); }

void TTreemapPane::KeepCellsOfNewChildren(grid::PGridNode node) {
  if (view_->Active)
    treemap::KeepRectsOfNewChildren(*tree_, *pool_, TFolderTreeTreemap::ToTreemap(node), *labels_, allocated_);
}

void TTreemapPane::ResetZoom() {
  if (view_->Root == nullptr) return;
  view_->Root = nullptr;
  FreeTreemapCache();
  DrawTreemap({.Force = true});
}

void TTreemapPane::ShowTreeSelection() { treePage_.pbTreemap->update(); }

TSavedPath TTreemapPane::SavedZoom() const {
  const treemap::PTreemapNode zoomed = view_->Root ? TFolderTreeTreemap::ToTreemap(view_->Root) : nullptr;
  const scan::TMFT_RECORD* record = zoomed ? tree_->Record(zoomed) : nullptr;
  if (record == nullptr) return {};
  return {scan::GetFullPath(record), tree_->IsGroupingNode(zoomed)};
}

void TTreemapPane::ZoomTo(const TSavedPath& zoom) {
  view_->Root = zoom.Path.empty() ? nullptr : ZoomRootFor(host_.Views.NodeOf(zoom));
}

void TTreemapPane::RedrawAfterRemovals() {
  if (view_->Root != nullptr) {
    const scan::TMFT_RECORD* zoomed = tree_->Record(TFolderTreeTreemap::ToTreemap(view_->Root));
    if (zoomed == nullptr || zoomed->Deleted) view_->Root = nullptr;
  }
  FreeTreemapCache();
  view_->Active = false;  // a hidden map is drawn when it is shown again
  DrawTreemap({.RebuildFileTypes = true, .Force = true});
  treePage_.vstExt->InvalidateTree();
}

void TTreemapPane::ShowFreshResults(const TSavedPath& zoom) {
  ZoomTo(zoom);
  DrawTreemap({.RebuildFileTypes = true});
}

bool TTreemapPane::PicturePending() const {
  const QWindow* window = host_.Window.windowHandle();
  return !TreemapPicture().isNull() && treePage_.pbTreemap->isVisible() && window && window->isExposed();
}

grid::PGridNode TTreemapPane::ZoomRootFor(grid::PGridNode node) const {
  // The only root of a single target is the whole map: zoomed there, the map is not zoomed.
  const std::vector<const scan::TFinishedScan*> scans = host_.Results.Scans();
  const scan::TFinishedScan* only = scans.size() == 1 ? scans.front() : nullptr;
  if (node == nullptr || !only || only->Roots().size() != 1) return node;
  const treemap::PTreemapNode whole = treemap::FindTargetRootNode(*tree_, only->Root());
  return node == TFolderTreeTreemap::ToGrid(whole) ? nullptr : node;
}

void TTreemapPane::DrawTreemap(const TTreemapDrawOptions& options) {
  const int width = treePage_.pbTreemap->width();
  const int height = treePage_.pbTreemap->height();
  treemap::TTreemapDrawState state;
  state.ScanInProgress = host_.BusyState.Busy();
  const std::vector<const scan::TFinishedScan*> scans = host_.Results.Scans();
  state.HaveEngines = std::any_of(scans.begin(), scans.end(), [](const scan::TFinishedScan* scan) { return scan; });
  state.Closing = host_.Closing();
  state.TreemapPanelVisible = treePage_.panTreemap->isVisibleTo(&host_.Window);
  state.FileTypePanelVisible = treePage_.panExt->isVisibleTo(&host_.Window);
  state.RebuildFileTypes = options.RebuildFileTypes;
  state.Force = options.Force;
  state.Width = width;
  state.Height = height;
  state.LastTreemapWidth = view_->LastWidth;
  state.LastTreemapHeight = view_->LastHeight;
  state.FileTypesBuilt = fileTypesBuilt_;
  const treemap::TTreemapDrawAction action = treemap::DecideTreemapDrawing(state);
  if (options.RebuildFileTypes)
    changedWhileHidden_ = state.HaveEngines && !state.TreemapPanelVisible && !state.FileTypePanelVisible;
  if (action == treemap::TTreemapDrawAction::Nothing) return;
  if (action == treemap::TTreemapDrawAction::RebuildFileTypesOnly) {
    BuildFileTypes();
    return;
  }
  view_->LastWidth = width;
  view_->LastHeight = height;
  treePage_.pbTreemap->SetPicture({});

  // Before the request, whose colour hook refers to it. No command runs while the main
  // thread waits for it, also on the way out of an exception.
  platform::Task<exports::TFileTypeTable> fileTypes;
  treemap::TTreemapDrawRequest request;
  request.Width = width;
  request.Height = height;
  DrawTreemapTargets(request);
  *labels_ = request.Labels;
  allocated_ = request.UseAllocated;
  treemap::TTreemapDrawing drawing;
  {
    const TBusyScope busy(host_.BusyState);
    // The file types are counted on another thread while the map is laid out; the map
    // is painted once their size ranks, its colours, are known.
    if (options.RebuildFileTypes) {
      fileTypes = CountFileTypes();
      request.ColorsReady = [this, &fileTypes](bool wait) {
        if (!wait && fileTypes.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        ShowFileTypes(fileTypes.get());
        return true;
      };
    }
    const int position = topPanel_.scanProgress->value();
    drawing = treemap::DrawTreemapImage(request, *tree_, *pool_, host_.Options.TreemapColors);
    if (fileTypes.valid()) ShowFileTypes(fileTypes.get());  // a drawing that stopped early, or a grey one
    host_.StatusLine.Refresh();
    topPanel_.scanProgress->setValue(position);
  }
  ShowTreemapResult(drawing);
  if (host_.AfterDrawn) host_.AfterDrawn();
}

// What to draw: the options, the free-space cell, and the zoom root or every target.
void TTreemapPane::DrawTreemapTargets(treemap::TTreemapDrawRequest& request) {
  request.UseAllocated = commands_.actShowAllocatedSize->isChecked();
  request.Labels = treemap::LabelMetricsForPpi(kDesignedPixelsPerInch, commands_.actShowTreemapFilenames->isChecked());
  request.LabelFont = host_.Window.font();
  const int statusHeight = topPanel_.lblSelect->fontInfo().pixelSize();
  request.LabelFont.setPixelSize(std::max(1, treemap::TreemapLabelFontHeight(statusHeight)));
  request.Shading.GradientEnabled = host_.Options.GradientEnabled;
  request.Shading.tm_FastDraw = request.ForFile ? false : view_->FastDraw;
  host_.ShowCommandStates();
  // The free-space cell takes the share of free space the drive-space panel shows.
  const TSpaceSums space = SumSpace(host_.Results.ShownSizes());
  request.FreeSpace = {commands_.actShowFreeSpace->isChecked() && view_->Root == nullptr, space.Usable(), space.Free};
  if (view_->Root) {
    request.ZoomRoot = TFolderTreeTreemap::ToTreemap(view_->Root);
    const scan::TMFT_RECORD* record = tree_->Record(request.ZoomRoot);
    const bool grouping = tree_->IsGroupingNode(request.ZoomRoot);
    const QString path = QString::fromStdU16String(scan::GetFullPath(record));
    treePage_.lblTreemapPath->setText(
        treemap::TreemapZoomLabel(grouping, grouping ? record->ThisFolderNumFiles : 0, path));
    return;
  }
  QStringList roots;
  for (const scan::TFinishedScan* engine : host_.Results.Scans()) {
    const std::vector<scan::PMFT_RECORD> engineRoots = engine ? engine->Roots() : std::vector<scan::PMFT_RECORD>();
    if (engineRoots.empty()) request.Targets.emplace_back();
    // Every root the folder tree shows (a listing may hold several) gets its share.
    for (const scan::PMFT_RECORD root : engineRoots) {
      treemap::TTreemapTarget target;
      target.Root = treemap::FindTargetRootNode(*tree_, root);
      target.RecordCount = static_cast<std::int64_t>(engine->Records().size() / engineRoots.size());
      roots << QString::fromStdU16String(scan::GetFullPath(root));
      request.Targets.push_back(target);
    }
  }
  treePage_.lblTreemapPath->setText(treemap::TreemapTargetsLabel(roots));
  view_->HoverNode = nullptr;
  auto started = std::make_shared<QElapsedTimer>();
  request.OnLargeTarget = [this, started](std::size_t) {
    started->start();
    host_.StatusLine.ShowInterim(T("Drawing treemap") + QStringLiteral("..."));
    topPanel_.scanProgress->setValue(0);
    QCoreApplication::processEvents();
  };
  request.OnCountedStep = [this, started](std::int64_t count, std::int64_t records) {
    const std::optional<int> position =
        treemap::TreemapProgressPosition(count, records, started->elapsed(), topPanel_.scanProgress->value());
    if (!position) return;
    topPanel_.scanProgress->setValue(*position);
    QCoreApplication::processEvents();
  };
}

void TTreemapPane::ShowTreemapResult(treemap::TTreemapDrawing& drawing) {
  view_->TakeFreeSpace(drawing);
  if (!drawing.Error.isEmpty()) {
    // A screen drawing fails only for an absurd window size: logged, not shown.
    platform::DebugLog(QStringLiteral("Treemap: %1").arg(drawing.Error).toStdU16String());
    return;
  }
  treePage_.pbTreemap->SetPicture(std::move(drawing.Bitmap));
  view_->Active = true;
  // A resize while a large map was drawn was refused then: draw once more at the new size.
  if (treePage_.pbTreemap->size() != TreemapPicture().size()) timers_.timTreemapResize->start();
}

void TTreemapPane::TreemapPictureShown() {
  // With milliseconds: the moment a scan's result is complete on screen, as timed from
  // outside (bench/run.sh window).
  if (platform::DebugLogEnabled) {
    platform::DebugLog(QStringLiteral("Treemap shown %1")
                       .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")))
                       .toStdU16String());
  }
  announcements_.PictureShown();
}

void TTreemapPane::paintTreemap(QPainter& painter) {
  if (timers_.timTreemapResize->isActive() || TreemapPicture().isNull()) return;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 2));
  // Each selected item as itself, a grouping node too; deleted items are left out.
  for (const SelectionEntry& entry : host_.Views.TreeSelection(kTreemapPaintSelection)) {
    auto* node = static_cast<grid::PGridNode>(const_cast<void*>(entry.node));
    if (const treemap::TctRectangle* rect = tree_->TreemapRect(TFolderTreeTreemap::ToTreemap(node)))
      painter.drawRect(treemap::TreemapOutlineRect(*rect));
  }
  if (!view_->HoverNode) return;
  const treemap::PTreemapNode hover = TFolderTreeTreemap::ToTreemap(view_->HoverNode);
  if (const treemap::TctRectangle* rect = tree_->TreemapRect(hover)) {
    painter.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1));
    painter.drawRect(treemap::TreemapOutlineRect(*rect));
  }
}

}  // namespace veltrum::mainwindow
