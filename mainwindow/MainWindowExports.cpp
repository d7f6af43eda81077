// The export commands of the window: the CSV of files and folders, the file-type CSV,
// the treemap image and the clipboard text of the visible tree. Every dialog goes
// through the window's export seams and MessageDlg.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>

#include "localisation/TextCatalog.h"
#include "mainwindow/FolderTreeColumns.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/DialogFolders.h"
#include "mainwindow/MessageDialogs.h"
#include "mainwindow/StartupValues.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/TreemapImageExport.h"
#include "mainwindow/ViewExportTree.h"
#include "mainwindow/VisibleTreeText.h"
#include "mainwindow/WindowSettings.h"
#include "mainwindow/export/ExportFileChoice.h"
#include "mainwindow/export/ExportSwitches.h"
#include "mainwindow/export/FileTypeTable.h"
#include "mainwindow/export/FileTypesCsvExport.h"
#include "mainwindow/export/FilesCsvExport.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {
namespace {

QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

// The hour-glass for the scope of a command.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The type names the file-type table shows, from the window's cache.
class TTableTypeNames final : public exports::TFileTypeNames {
 public:
  explicit TTableTypeNames(const TFileAssociationDetails& cache) : cache_(cache) {}
  std::string TypeName(std::string_view extension) override {
    const int index = cache_.IndexOf(PathFromNative(extension));
    return cache_.Fetched(index) ? cache_.Description(index).toStdString() : std::string();
  }

 private:
  const TFileAssociationDetails& cache_;
};

}  // namespace

void TfrmVeltrumMain::ConnectExportCommands() {
  ExportSeams = DesktopExportSeams();
  ExportSeams.ChooseTreemapImage = [this] { return RunTreemapImageDialog(); };
  connect(actExport, &QAction::triggered, this, &TfrmVeltrumMain::exportResults);
  connect(actExportFileTypes, &QAction::triggered, this, &TfrmVeltrumMain::exportFileTypes);
  connect(actExportTreemap, &QAction::triggered, this, &TfrmVeltrumMain::exportTreemapImage);
  connect(actExportVisible, &QAction::triggered, this, &TfrmVeltrumMain::exportVisibleTree);
  connect(dumpFileTableItem, &QAction::triggered, this, &TfrmVeltrumMain::dumpFileTable);
  // The file list's own save entry stays hidden and does nothing.
}

QString TfrmVeltrumMain::DialogStart(TDialogFileKind kind, const QString& suggestedName) {
  return DialogStartPath(Settings().ReadString(DialogFolderKey(kind), QString()), suggestedName);
}

void TfrmVeltrumMain::RememberDialogFolder(TDialogFileKind kind, const QString& chosenFile) {
  Settings().WriteString(DialogFolderKey(kind), FolderOfChosenFile(chosenFile));
}

std::optional<std::string> TfrmVeltrumMain::ChooseExportFileName(std::string_view prefix, std::string_view extension,
                                                                  TDialogFileKind kind) {
  exports::TFileChoiceSeams seams;
  seams.ChooseSaveFile = [&](const std::string& suggested) -> std::optional<std::string> {
    QString chosen =
        ExportSeams.ChooseSaveFile(this, DialogStart(kind, QString::fromStdString(suggested)), DialogFilter(kind));
    if (chosen.isEmpty()) return std::nullopt;
    RememberDialogFolder(kind, chosen);
    // The dialog's default extension, for a name without one.
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QString::fromUtf8(extension.data(), extension.size());
    return NativePath(chosen);
  };
  seams.ConfirmOverwrite = [this](const std::string& fileName) { return ConfirmOverwrite(this, fileName); };
  return exports::ChooseExportFile(exports::SuggestedExportName(prefix, extension), seams);
}

bool TfrmVeltrumMain::ExportingFolderTree() const { return pageTabs->currentWidget() == tsTree; }

void TfrmVeltrumMain::exportResults() {
  if (!actExport->isEnabled()) return;
  SettlePendingRemovals();
  const bool folderTree = ExportingFolderTree();
  TTreeGridView& view = folderTree ? *vst : *vstFiles;
  std::vector<const scan::TFinishedScan*> engines = LoadedScans();
  const TViewExportTree tree(view, folderTree && view.SortColumn() == tree_column::Allocated, engines);
  const std::vector<exports::TExportNode> selection = tree.Selection();
  const std::optional<std::string> fileName = ChooseExportFileName("Veltrum_", ".csv", TDialogFileKind::Csv);
  if (!fileName) return;
  exports::TFilesCsvOptions options;
  options.Switches = Startup().Switches;  // exportmaxdepth applies here too
  options.Locale = exports::CurrentCsvLocale();
  try {
    const TWaitCursor wait;
    exports::ExportFilesAndFolders(tree, selection,
                                   folderTree ? exports::TExportedView::FolderTree : exports::TExportedView::FileList,
                                   *fileName, options);
  } catch (const std::exception& error) {
    MessageDlg(QString::fromUtf8(error.what()), TMsgDlgType::mtError, mbOK);
    return;
  }
  MessageDlg(T("Export complete"), TMsgDlgType::mtInformation, mbOK);
}

void TfrmVeltrumMain::exportFileTypes() {
  if (!actExportFileTypes->isEnabled()) return;
  SettlePendingRemovals();
  const std::optional<std::string> fileName = ChooseExportFileName("Veltrum_FT_", ".csv", TDialogFileKind::Csv);
  if (!fileName) return;
  try {
    const TWaitCursor wait;
    // A hidden table is not kept up to date: it is made afresh, in its sort order.
    if (!fileTypesBuilt_ || !panExt->isVisibleTo(this)) BuildFileTypes();
    const std::vector<exports::TFileTypeRow> rows = ShownFileTypes();
    TTableTypeNames names(fass);
    exports::ExportFileTypes(rows, names, *fileName, exports::CurrentCsvLocale());
  } catch (const std::exception& error) {
    MessageDlg(QString::fromUtf8(error.what()), TMsgDlgType::mtError, mbOK);
    return;
  }
  MessageDlg(T("Export complete"), TMsgDlgType::mtInformation, mbOK);
}

void TfrmVeltrumMain::exportTreemapImage() {
  if (vst->TopLevelCount() == 0 || Busy()) return;
  const std::optional<TTreemapImageChoice> choice = ExportSeams.ChooseTreemapImage();
  if (!choice) return;
  const std::optional<std::string> fileName = ChooseExportFileName("Veltrum_", ".png", TDialogFileKind::TreemapImage);
  if (!fileName) return;
  TViewTreemapTree tree(*vst);
  TTreemapImageRequest request;
  request.Width = choice->Width;
  request.Height = choice->Height;
  request.Grey = choice->Grey;
  request.UseAllocated = actShowAllocatedSize->isChecked();
  request.ShowNames = actShowTreemapFilenames->isChecked();
  request.LabelFont = font();
  request.Shading.GradientEnabled = GradientEnabled;
  request.Shading.tm_FastDraw = false;
  QString error;
  {
    const TWaitCursor wait;
    error = ExportTreemapImage(tree, request, TreemapColors, *fileName);
  }
  if (!error.isEmpty()) MessageDlg(error, TMsgDlgType::mtError, mbOK);
}

void TfrmVeltrumMain::exportVisibleTree() {
  if (!actExport->isEnabled()) return;
  SettlePendingRemovals();
  const bool folderTree = ExportingFolderTree();
  TTreeGridView& view = folderTree ? *vst : *vstFiles;
  std::vector<grid::PGridNode> selection;
  for (const exports::TExportNode& node : TViewExportTree(view, false).Selection()) {
    selection.push_back(static_cast<grid::PGridNode>(const_cast<void*>(node.Handle)));
  }
  formatting::TSizeFormat sizeFormat{DisplayUnit(), TreeDecimals};
  TVisibleTextFormat format;
  format.FileList = !folderTree;
  format.SizeText = [&](const scan::TMFT_RECORD& record) {
    return formatting::FormatTotalSize(scan::SubtreeTotal(record, false), scan::TotalsAreLowerBound(record),
                                       sizeFormat);
  };
  format.GroupText = [](const scan::TMFT_RECORD& group) {
    return QStringLiteral("[%1 %2 %3]")
        .arg(formatting::FormatCount(scan::FieldValue(group.ThisFolderNumFiles)), T("files in"),
             QString::fromStdU16String(scan::GetFullPath(&group)));
  };
  ExportSeams.SetClipboardText(VisibleTreeText(view, selection, format));
}

formatting::TDisplayUnit TfrmVeltrumMain::DisplayUnit() const {
  using formatting::TDisplayUnit;
  if (actDisplayBytes->isChecked()) return TDisplayUnit::Bytes;
  if (actDisplayKB->isChecked()) return TDisplayUnit::KB;
  if (actDisplayMB->isChecked()) return TDisplayUnit::MB;
  if (actDisplayGB->isChecked()) return TDisplayUnit::GB;
  if (actDisplayTB->isChecked()) return TDisplayUnit::TB;
  return TDisplayUnit::Dynamic;
}

}  // namespace veltrum::mainwindow
