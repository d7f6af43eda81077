// The treemap in the window: when a drawing runs (never during a scan, once after a
// resize settles), what it is asked to draw (targets side by side or the zoom root, the
// free-space cell, labels, allocated sizes), the label above the map, the progress of
// large targets, and showing the picture. The drawing itself is the treemap library's.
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
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <chrono>
#include <future>

#include "localisation/TextCatalog.h"
#include "mainwindow/DriveSpace.h"
#include "mainwindow/ElidedLabel.h"
#include "mainwindow/LoadedTarget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TreemapViewState.h"
#include "mainwindow/TreeLoading.h"
#include "mainwindow/TreeNodeData.h"
#include "mainwindow/ViewOptions.h"
#include "mainwindow/fileops/SelectedPaths.h"
#include "mainwindow/treemap/SquarifyLayout.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/FolderTreeTreemap.h"
#include "mainwindow/treemap/TreemapDrawing.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/TreemapPaintBox.h"
#include "mainwindow/treemap/TreemapWindowRules.h"
#include "platform/DebugLog.h"
#include "scan/FinishedScan.h"

namespace veltrum::mainwindow {

namespace {
QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

constexpr int kResizeSettleMs = 150;  // a resize redraws once, this long after its last step

TTreemapPaintBox& PaintBox(QWidget* pbTreemap) { return *static_cast<TTreemapPaintBox*>(pbTreemap); }

// Raises the window's busy state for a scope, so no scan starts while events are
// processed in the middle of a drawing.
class TBusyDepth {
 public:
  explicit TBusyDepth(int& depth) : depth_(depth) { ++depth_; }
  ~TBusyDepth() { --depth_; }
  TBusyDepth(const TBusyDepth&) = delete;
  TBusyDepth& operator=(const TBusyDepth&) = delete;

 private:
  int& depth_;
};
}  // namespace

const QImage& TfrmVeltrumMain::TreemapPicture() const { return PaintBox(pbTreemap).Picture(); }

void TfrmVeltrumMain::ConnectTreemapCommands() {
  treemapTree_ = std::make_unique<TFolderTreeTreemap>(*vst);
  treemapPool_ = std::make_unique<treemap::TTreemapRectPool>();
  lblTreemapPath = new TElidedLabel(panTreemapLabel, TElidedLabel::TElision::Middle);
  lblTreemapPath->setObjectName(QStringLiteral("lblTreemapPath"));
  if (auto* strip = qobject_cast<QHBoxLayout*>(panTreemapLabel->layout())) strip->insertWidget(2, lblTreemapPath, 1);
  timTreemapResize = new QTimer(this);
  timTreemapResize->setObjectName(QStringLiteral("timTreemapResize"));
  timTreemapResize->setSingleShot(true);
  timTreemapResize->setInterval(kResizeSettleMs);
  // The selection frames were left out while the timer ran; a size that came back to the
  // drawn one draws no new picture, so the frames are painted here.
  connect(timTreemapResize, &QTimer::timeout, this, [this] {
    DrawTreemap(false, false);
    pbTreemap->update();
  });

  TTreemapPaintBox& box = PaintBox(pbTreemap);
  box.PopupMenu = puTreeOptions;
  box.OnResize = [this] {
    if (!Busy()) timTreemapResize->start();  // the end of a scan draws at the size it finds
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
  box.OnDblClick = [this](QMouseEvent& event) {
    if (event.button() == Qt::LeftButton) onTreemapDoubleClick();
  };
  box.OnContextPopup = [this](QPoint position) {
    timMapHint->stop();  // no hint may come up over the menu either
    return showTreemapContextMenu(position);
  };

  connect(actZoom, &QAction::triggered, this, &TfrmVeltrumMain::zoomIn);
  connect(actUnzoom, &QAction::triggered, this, &TfrmVeltrumMain::zoomOut);
  connect(sbUnzoom, &QToolButton::clicked, this, &TfrmVeltrumMain::zoomOut);
  for (QAction* option : {actShowAllocatedSize, actShowFreeSpace}) {
    connect(option, &QAction::triggered, this, [this] {
      FreeTreemapCache();
      DrawTreemap(false, true);
    });
  }
  connect(actShowTreemapFilenames, &QAction::triggered, this, [this] { DrawTreemap(false, true); });
  // After the handlers that show or hide the panels.
  connect(actShowTreemap, &QAction::triggered, this, [this] {
    if (!actShowTreemap->isChecked()) treemapView_->Root = nullptr;
    if (actShowTreemap->isChecked() && !treemapView_->Active) DrawTreemap(true, false);
    ShowCommandStates();
  });
  connect(actShowFileTypes, &QAction::triggered, this, [this] {
    if (actShowFileTypes->isChecked() && !treemapView_->Active) DrawTreemap(true, false);
  });
  connect(actSetColors, &QAction::triggered, this, &TfrmVeltrumMain::editTreemapColors);
  connect(timMapHint, &QTimer::timeout, this, &TfrmVeltrumMain::showTreemapHint);
  QToolTip::setFont(lblSelect->font());  // hints in the status label's size
  connect(spTreemap, &QSplitter::splitterMoved, this, [this](int, int) {
    const QList<int> sizes = spTreemap->sizes();
    if (sizes.size() == 2 && !treemapSplitterMayMove(sizes[1])) {
      // Give the tree page back what the move took below its minimum.
      const int allowed = std::max(0, sizes[1] - (90 - (tsTree->height() - sizes[1])));
      spTreemap->setSizes({sizes[0] + sizes[1] - allowed, allowed});
    }
    DrawTreemap(false, false);
  });
  ConnectFileTypeTable();
}

bool TfrmVeltrumMain::treemapSplitterMayMove(int proposedTreemapHeight) const {
  constexpr int kMinimumTreePage = 90;
  return tsTree->height() - proposedTreemapHeight >= kMinimumTreePage;
}

void TfrmVeltrumMain::ResetTreemapState() {
  treemapView_->Forget();
  // The tree's nodes are gone, and with them every pointer into the pool.
  treemapPool_ = std::make_unique<treemap::TTreemapRectPool>();
  PaintBox(pbTreemap).SetPicture({});
}

void TfrmVeltrumMain::FreeTreemapCache() { treemap::FreeTreemapCache(*treemapTree_, *treemapPool_); }

grid::PGridNode TfrmVeltrumMain::ZoomRootFor(grid::PGridNode node) const {
  // The only root of a single target is the whole map: zoomed there, the map is not zoomed.
  const scan::TFinishedScan* only = loaded_.size() == 1 ? loaded_.front().Scan.get() : nullptr;
  if (node == nullptr || !only || only->Roots().size() != 1) return node;
  const treemap::PTreemapNode whole = treemap::FindTargetRootNode(*treemapTree_, only->Root());
  return node == TFolderTreeTreemap::ToGrid(whole) ? nullptr : node;
}

void TfrmVeltrumMain::DrawTreemap(bool RebuildFileTypes, bool Force, int Width, int Height, const QString& FileName,
                                  bool Grey) {
  const bool forFile = !FileName.isEmpty();
  if (!forFile) {
    Width = pbTreemap->width();
    Height = pbTreemap->height();
  }
  treemap::TTreemapDrawState state;
  state.ScanInProgress = scanInProgress_ || busyDepth_ > 0;
  state.HaveEngines =
      std::any_of(loaded_.begin(), loaded_.end(), [](const TLoadedTarget& target) { return target.Scan != nullptr; });
  state.Closing = ClosingFlag;
  state.ForScreen = !forFile;
  state.TreemapPanelVisible = panTreemap->isVisibleTo(this);
  state.FileTypePanelVisible = panExt->isVisibleTo(this);
  state.RebuildFileTypes = RebuildFileTypes;
  state.Force = Force;
  state.Width = Width;
  state.Height = Height;
  state.LastTreemapWidth = treemapView_->LastWidth;
  state.LastTreemapHeight = treemapView_->LastHeight;
  state.FileTypesBuilt = fileTypesBuilt_;
  const treemap::TTreemapDrawAction action = treemap::DecideTreemapDrawing(state);
  if (action == treemap::TTreemapDrawAction::Nothing) return;
  if (action == treemap::TTreemapDrawAction::RebuildFileTypesOnly) {
    BuildFileTypes();
    return;
  }
  if (!forFile) {
    treemapView_->LastWidth = Width;
    treemapView_->LastHeight = Height;
  }
  PaintBox(pbTreemap).SetPicture({});

  // Before the request, whose colour hook refers to it. No command runs while the main
  // thread waits for it, also on the way out of an exception.
  std::future<exports::TFileTypeTable> fileTypes;
  treemap::TTreemapDrawRequest request;
  request.Width = Width;
  request.Height = Height;
  request.ForFile = forFile;
  request.Grey = Grey;
  DrawTreemapTargets(request);
  if (!forFile) {
    *treemapLabels_ = request.Labels;
    treemapAllocated_ = request.UseAllocated;
  }
  treemap::TTreemapDrawing drawing;
  {
    TBusyDepth busy(busyDepth_);
    // The file types are counted on another thread while the map is laid out; the map
    // is painted once their size ranks, its colours, are known.
    if (RebuildFileTypes) {
      fileTypes = CountFileTypes();
      request.ColorsReady = [this, &fileTypes](bool wait) {
        if (!wait && fileTypes.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        ShowFileTypes(fileTypes.get());
        return true;
      };
    }
    const int position = scanProgress->value();
    drawing = treemap::DrawTreemapImage(request, *treemapTree_, *treemapPool_, viewOptions_->TreemapColors);
    if (fileTypes.valid()) ShowFileTypes(fileTypes.get());  // a drawing that stopped early, or a grey one
    StatusLine().Refresh();
    scanProgress->setValue(position);
  }
  ShowTreemapResult(drawing, forFile, FileName);
}

// What to draw: the options, the free-space cell, and the zoom root or every target.
void TfrmVeltrumMain::DrawTreemapTargets(treemap::TTreemapDrawRequest& request) {
  request.UseAllocated = actShowAllocatedSize->isChecked();
  request.Labels = treemap::LabelMetricsForPpi(CurrentPPI, actShowTreemapFilenames->isChecked());
  request.LabelFont = font();
  const int statusHeight = lblSelect->fontInfo().pixelSize();
  request.LabelFont.setPixelSize(std::max(1, treemap::TreemapLabelFontHeight(statusHeight)));
  request.Shading.GradientEnabled = viewOptions_->GradientEnabled;
  request.Shading.tm_FastDraw = request.ForFile ? false : treemapView_->FastDraw;
  ShowCommandStates();
  // The free-space cell takes the share of free space the drive-space panel shows.
  const TSpaceSums space = SumSpace(ShownSizes());
  request.FreeSpace = {actShowFreeSpace->isChecked() && treemapView_->Root == nullptr, space.Usable(), space.Free};
  if (treemapView_->Root) {
    request.ZoomRoot = TFolderTreeTreemap::ToTreemap(treemapView_->Root);
    const TTreeNodeData* data = NodeData(*vst, treemapView_->Root);
    const QString path = QString::fromStdU16String(scan::GetFullPath(data->MFTRecord));
    lblTreemapPath->setText(treemap::TreemapZoomLabel(
        data->GroupFlag != 0, data->GroupFlag ? data->MFTRecord->ThisFolderNumFiles : 0, path));
    return;
  }
  QStringList roots;
  for (const scan::TFinishedScan* engine : LoadedScans()) {
    const std::vector<scan::PMFT_RECORD> engineRoots = engine ? engine->Roots() : std::vector<scan::PMFT_RECORD>();
    if (engineRoots.empty()) request.Targets.emplace_back();
    // Every root the folder tree shows (a listing may hold several) gets its share.
    for (const scan::PMFT_RECORD root : engineRoots) {
      treemap::TTreemapTarget target;
      target.Root = treemap::FindTargetRootNode(*treemapTree_, root);
      target.RecordCount = static_cast<std::int64_t>(engine->Records().size() / engineRoots.size());
      roots << QString::fromStdU16String(scan::GetFullPath(root));
      request.Targets.push_back(target);
    }
  }
  lblTreemapPath->setText(treemap::TreemapTargetsLabel(roots));
  treemapView_->HoverNode = nullptr;
  auto started = std::make_shared<QElapsedTimer>();
  request.OnLargeTarget = [this, started](std::size_t) {
    started->start();
    StatusLine().ShowInterim(T("Drawing treemap") + QStringLiteral("..."));
    scanProgress->setValue(0);
    QCoreApplication::processEvents();
  };
  request.OnCountedStep = [this, started](std::int64_t count, std::int64_t records) {
    const std::optional<int> position =
        treemap::TreemapProgressPosition(count, records, started->elapsed(), scanProgress->value());
    if (!position) return;
    scanProgress->setValue(*position);
    QCoreApplication::processEvents();
  };
}

void TfrmVeltrumMain::ShowTreemapResult(treemap::TTreemapDrawing& drawing, bool forFile, const QString& fileName) {
  treemapView_->TakeFreeSpace(drawing);
  if (!drawing.Error.isEmpty()) {
    // A screen drawing fails only for an absurd window size; an image file says why.
    platform::DebugLog(QStringLiteral("Treemap: %1").arg(drawing.Error).toStdU16String());
    if (forFile) MessageDlg(T("Error") + QStringLiteral(": ") + drawing.Error, TMsgDlgType::mtError, mbOK);
    return;
  }
  if (forFile) {
    const QString error = treemap::SaveTreemapPng(drawing.Bitmap, fileName);
    if (!error.isEmpty()) MessageDlg(T("Error") + QStringLiteral(": ") + error, TMsgDlgType::mtError, mbOK);
    return;
  }
  PaintBox(pbTreemap).SetPicture(std::move(drawing.Bitmap));
  treemapView_->Active = true;
  // A resize while a large map was drawn was refused then: draw once more at the new size.
  if (pbTreemap->size() != TreemapPicture().size()) timTreemapResize->start();
}

void TfrmVeltrumMain::TreemapPictureShown() {
  // With milliseconds: the moment a scan's result is complete on screen, as timed from
  // outside (bench/run.sh window).
  if (platform::DebugLogEnabled) {
    platform::DebugLog(QStringLiteral("Treemap shown %1")
                       .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")))
                       .toStdU16String());
  }
  if (!monitorsAwaitPicture_) return;
  monitorsAwaitPicture_ = false;
  StartFolderMonitors();
}

void TfrmVeltrumMain::paintTreemap(QPainter& painter) {
  if (timTreemapResize->isActive() || TreemapPicture().isNull()) return;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 2));
  // Each selected item as itself, a grouping node too; deleted items are left out.
  for (const SelectionEntry& entry : GetSelectedPaths(kTreemapPaintSelection, vst)) {
    auto* node = static_cast<grid::PGridNode>(const_cast<void*>(entry.node));
    if (const treemap::TctRectangle* rect = treemapTree_->TreemapRect(TFolderTreeTreemap::ToTreemap(node)))
      painter.drawRect(treemap::TreemapOutlineRect(*rect));
  }
  if (!treemapView_->HoverNode) return;
  const treemap::PTreemapNode hover = TFolderTreeTreemap::ToTreemap(treemapView_->HoverNode);
  if (const treemap::TctRectangle* rect = treemapTree_->TreemapRect(hover)) {
    painter.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1));
    painter.drawRect(treemap::TreemapOutlineRect(*rect));
  }
}

}  // namespace veltrum::mainwindow
