// Dropped files: a dump or a CSV export dropped on the window (the drop target
// dtVeltrum) or on one of the three tree-grids (their own drop handlers) becomes the
// scan target and is scanned 10 ms later, once the drop has returned to its source.
// Only local files arrive as dropped names; a drop while the window is busy is ignored.
// A drop whose transfer thread could not start is told in a box.
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QUrl>

#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/DropMultiTarget.h"
#include "dragdrop/FileFormats.h"
#include "dragdrop/QtDropAdapter.h"
#include "dragdrop/UnicodeStrings.h"
#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/droppedfiles/DroppedFiles.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/results/BusyState.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "treegrid/DragManager.h"

namespace veltrum::mainwindow {
namespace {

// The file names of a data object's file-drop block; empty when it has none.
std::vector<std::u16string> GetFileListFromObj(dragdrop::IDataObject& dataObject) {
  dragdrop::TFormatEtc request;
  request.cfFormat = dragdrop::CF_HDROP;
  dragdrop::TStgMedium medium;
  if (dataObject.GetData(request, medium) != dragdrop::S_OK || medium.tymed != dragdrop::TYMED_HGLOBAL) return {};
  dragdrop::TUnicodeStringList names;
  if (!dragdrop::ParseDropFilesBlock(medium.hGlobal, names)) return {};
  std::vector<std::u16string> files;
  for (std::int32_t i = 0; i < names.Count(); ++i) files.push_back(names[i]);
  return files;
}

// The window's one drop policy, for its own drop target and the three views alike: a
// move is taken as a copy and the source answered "copy" from the first answer to the
// drop, and a drag whose source only allows moving is refused, since that source would
// delete its file after the drop.
void ApplyWindowDropPolicy(dragdrop::TCustomDropTarget& target) { target.SetOptimizedMove(true); }

}  // namespace

void TDesktopCommands::ConnectDropTargets() {
  dtVeltrum_ = std::make_unique<dragdrop::TDropMixTarget>();
  dtVeltrum_->SetFormats(dragdrop::FormatBit(dragdrop::TComboFormatType::mfFile));
  dtVeltrum_->SetDragTypes(dragdrop::dtMove);
  dtVeltrum_->SetAllowAsyncTransfer(true);
  dtVeltrum_->OnDrop = [this](dragdrop::TShiftState, const dragdrop::TPoint&, std::uint32_t&) {
    if (dtVeltrum_->Files().Count() == 0) return;
    const QString first = QString::fromStdU16String(dtVeltrum_->Files()[0]);
    // A transfer thread may fire this: the window is changed on the UI thread only.
    QMetaObject::invokeMethod(&receiver_, [this, receiver = QPointer<QObject>(&receiver_), first] {
      if (receiver) DoDragDropFilename(first);
    });
  };
  dtVeltrum_->OnTransferThreadNotStarted = [this](const std::string& reason) {
    // Told once the drop has returned to its source, which waits for it meanwhile.
    QMetaObject::invokeMethod(
        &receiver_,
        [this, reason] {
          ShowMessageDialog(&window_.Window,
                            T("The dropped files were not taken: no thread could be started to fetch them (%1).")
                                .arg(QString::fromStdString(reason)),
                            TMsgDlgType::mtError, mbOK);
        },
        Qt::QueuedConnection);
  };
  ApplyWindowDropPolicy(*dtVeltrum_);
  dtVeltrumControl_ = std::make_unique<dragdrop::TQtDropControl>(&window_.Window, *dtVeltrum_);
  dtVeltrum_->SetTarget(dtVeltrumControl_.get());

  for (TTreeGridView* tree : {treePage_.vst, treePage_.vstExt, filePage_.vstFiles}) {
    ApplyWindowDropPolicy(tree->DragManager());
    tree->OnDragOver = [](grid::TBaseGridTree*, QObject*, grid::TShiftState, grid::TDragState, QPoint,
                          grid::TDropMode, std::uint32_t&, bool& accept) { accept = true; };
    tree->OnDragDrop = [this](grid::TBaseGridTree*, QObject*, const std::shared_ptr<dragdrop::IDataObject>& data,
                              const grid::TFormatArray& formats, grid::TShiftState, QPoint, std::uint32_t&,
                              grid::TDropMode) {
      if (!data) return;
      for (const std::uint16_t format : formats) {
        if (format != dragdrop::CF_HDROP) continue;
        const std::vector<std::u16string> files = GetFileListFromObj(*data);
        if (!files.empty()) DoDragDropFilename(QString::fromStdU16String(files.front()));
      }
    };
  }
  QObject::connect(timers_.timDoDragDrop, &QTimer::timeout, &receiver_, [this] {
    timers_.timDoDragDrop->stop();
    if (window_.BusyState.Busy()) return;  // a scan began meanwhile
    window_.ScanDroppedTarget();
  });
}

void TDesktopCommands::DoDragDropFilename(const QString& fileName) {
  const DropDecision decision = DecideDrop({QUrl::fromLocalFile(fileName)}, window_.BusyState.Busy());
  if (!decision.Accepted()) return;
  window_.SelectDroppedTarget(decision.path, *decision.kind);
  timers_.timDoDragDrop->start();
}

}  // namespace veltrum::mainwindow
