// Loading the scan results into the folder tree, and the tree's default order.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProgressBar>

#include "localisation/TextCatalog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "scan/NtfsFiles.h"

namespace veltrum::mainwindow {

namespace {
constexpr std::int64_t kQuietLoadMs = 3000;  // loads shorter than this show no progress

std::uint64_t NodeSize(grid::TBaseGridTree& tree, grid::PGridNode node) {
  const TTreeNodeData* data = NodeData(tree, node);
  return data && data->MFTRecord ? scan::FieldValue(data->MFTRecord->SubFoldersTotSize) : 0;
}
}  // namespace

void TfrmVeltrumMain::LoadTree() {
  vst->Clear();
  vst->SetNodeDataSize(static_cast<int>(sizeof(TTreeNodeData)));
  InstallTreeDrawing();
  vst->BeginUpdate();
  QElapsedTimer started;
  started.start();
  std::int64_t counter = 1;
  const double firstEngineRecords =
      !m.empty() && m.front() ? static_cast<double>(m.front()->FFileList.size()) : 0.0;
  const TLoadProgress progress = [&](std::int64_t count) {
    if (started.elapsed() <= kQuietLoadMs || firstEngineRecords <= 0) return;
    // Measured against the first target only, so several targets could pass 100.
    const int percent = std::min(100, static_cast<int>(count / firstEngineRecords * 100));
    if (std::abs(percent - ProgressBar1->value()) < 5) return;
    ProgressBar1->setValue(percent);
    QCoreApplication::processEvents();
  };
  bool complete = true;
  for (const auto& engine : m) {
    scan::PMFT_RECORD root = engine ? EngineRoot(*engine) : nullptr;
    if (!root) {
      MessageDlg(l10n::Translate(QStringLiteral("The root of the file table was not found.")), TMsgDlgType::mtError,
                 mbOK);
      complete = false;
      break;
    }
    AddTreeNodes(*vst, vst->RootNode(), root, FileNodes, counter, progress);
  }
  if (complete && m.size() == 1) vst->SetExpanded(vst->GetFirstChildNoInit(vst->RootNode()), true);
  vst->EndUpdate();
}

// Until the folder tree's own painting arrives: the name and the size of every node,
// and larger folders first.
void TfrmVeltrumMain::InstallTreeDrawing() {
  if (!vst->OnCompareNodes) {
    vst->OnCompareNodes = [](grid::TBaseGridTree* tree, grid::PGridNode a, grid::PGridNode b, grid::TColumnIndex,
                             int& result) {
      const std::uint64_t left = NodeSize(*tree, a), right = NodeSize(*tree, b);
      result = left < right ? -1 : (left > right ? 1 : 0);
    };
  }
  if (!vst->OnDrawNode) {
    vst->OnDrawNode = [this](grid::TBaseGridTree* tree, const grid::TGTPaintInfo& info) {
      const TTreeNodeData* data = NodeData(*tree, info.Node);
      if (!data || !data->MFTRecord) return;
      QString text;
      if (info.Column == 0) {
        text = data->GroupFlag ? l10n::Translate(QStringLiteral("[Files]"))
                               : QString::fromStdU16String(std::u16string(scan::RecordName(*data->MFTRecord)));
      } else if (info.Column == 2) {
        text = formatting::FormatSize(scan::FieldValue(data->MFTRecord->SubFoldersTotSize), formatting::TSizeFormat{});
      } else {
        return;
      }
      if (data->MFTRecord->Deleted) {
        QFont struck = info.Canvas->font();
        struck.setStrikeOut(true);
        info.Canvas->setFont(struck);
      }
      info.Canvas->drawText(info.ContentRect, Qt::AlignVCenter | (info.Column == 0 ? Qt::AlignLeft : Qt::AlignRight),
                            text);
    };
  }
}

}  // namespace veltrum::mainwindow
