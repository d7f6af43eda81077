// Loading the scan results into the folder tree (its handlers and rows are the result
// views', ResultViews.h). Loading makes the node of every scan root; a node's rows get
// their nodes when it is first opened (TreeLoading.h).
#include "localisation/TextCatalog.h"
#include "mainwindow/LoadedTarget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/TreeNodeData.h"
#include "mainwindow/TreeLoading.h"
#include "mainwindow/TreeGridView.h"
#include "scan/FinishedScan.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::LoadTree() {
  vst->Clear();
  vst->SetNodeDataSize(static_cast<int>(sizeof(TTreeNodeData)));
  Views().InstallTreeDrawing();
  vst->BeginUpdate();
  bool complete = true;
  for (const scan::TFinishedScan* engine : LoadedScans()) {
    const std::vector<scan::PMFT_RECORD> roots = engine ? engine->Roots() : std::vector<scan::PMFT_RECORD>();
    if (roots.empty()) {
      MessageDlg(l10n::Translate(QStringLiteral("The root of the file table was not found.")), TMsgDlgType::mtError,
                 mbOK);
      complete = false;
      break;
    }
    for (const scan::PMFT_RECORD root : roots) AddTargetNode(*vst, root);
  }
  if (complete && loaded_.size() == 1) vst->SetExpanded(vst->GetFirstChildNoInit(vst->RootNode()), true);
  vst->EndUpdate();
}

}  // namespace veltrum::mainwindow
