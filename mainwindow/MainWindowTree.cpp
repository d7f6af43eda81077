// Loading the scan results into the folder tree (its painting and order are in
// MainWindowFolderTree.cpp).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>

#include "localisation/TextCatalog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TreeGridView.h"
#include "scan/NtfsFiles.h"

namespace veltrum::mainwindow {

namespace {
constexpr std::int64_t kQuietLoadMs = 3000;  // loads shorter than this show no progress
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
    const std::vector<scan::PMFT_RECORD> roots = engine ? engine->Roots() : std::vector<scan::PMFT_RECORD>();
    if (roots.empty()) {
      MessageDlg(l10n::Translate(QStringLiteral("The root of the file table was not found.")), TMsgDlgType::mtError,
                 mbOK);
      complete = false;
      break;
    }
    for (const scan::PMFT_RECORD root : roots) AddTreeNodes(*vst, vst->RootNode(), root, FileNodes, counter, progress);
  }
  if (complete && m.size() == 1) vst->SetExpanded(vst->GetFirstChildNoInit(vst->RootNode()), true);
  vst->EndUpdate();
}

}  // namespace veltrum::mainwindow
