// The export commands of the window: the CSV of files and folders, the file-type CSV,
// the treemap image and the clipboard text of the visible tree. Every dialog goes
// through the export seams and the window's message dialogs.
#include "mainwindow/export/ExportCommands.h"
#include "mainwindow/results/BusyState.h"
#include "mainwindow/results/ShownResults.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "localisation/MessageTranslation.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/export/ViewTreemapTree.h"
#include "mainwindow/export/VisibleTreeText.h"
#include "mainwindow/export/core/ExportError.h"
#include "mainwindow/export/core/ExportFile.h"
#include "mainwindow/export/core/ExportFileChoice.h"
#include "mainwindow/export/core/ExportSwitches.h"
#include "mainwindow/export/core/FileTypeTable.h"
#include "mainwindow/export/core/FileTypesCsvExport.h"
#include "mainwindow/export/core/FilesCsvExport.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/formatting/ShownText.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/shared/DialogFolders.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/treemap/FileAssociations.h"
#include "mainwindow/treemap/TreemapImageExport.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/views/FolderTreeColumns.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/ViewExportTree.h"
#include "scan/RecordCounts.h"
#include "scan/FinishedScan.h"

namespace veltrum::mainwindow {
namespace {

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

TExportCommands::TExportCommands(TExportWindow window)
    : window_(std::move(window)),
      topPanel_(window_.TopPanel),
      commands_(window_.Commands),
      seams_(DesktopExportSeams()) {
  seams_.ChooseTreemapImage = [this] { return window_.Treemap.RunTreemapImageDialog(); };
  QObject* to = &receiver_;
  QObject::connect(commands_.actExport, &QAction::triggered, to, [this] { exportResults(); });
  QObject::connect(commands_.actExportFileTypes, &QAction::triggered, to, [this] { exportFileTypes(); });
  QObject::connect(commands_.actExportTreemap, &QAction::triggered, to, [this] { exportTreemapImage(); });
  QObject::connect(commands_.actExportVisible, &QAction::triggered, to, [this] { exportVisibleTree(); });
  QObject::connect(commands_.dumpFileTableItem, &QAction::triggered, to, [this] { dumpFileTable(); });
  // The file list's own save entry stays hidden and does nothing.
}

std::optional<std::string> TExportCommands::ChooseExportFileName(std::string_view prefix, std::string_view extension,
                                                                 TDialogFileKind kind) {
  exports::TFileChoiceSeams seams;
  seams.ChooseSaveFile = [&](const std::string& suggested) -> std::optional<std::string> {
    TWindowSettings& settings = window_.Settings;
    QString chosen = seams_.ChooseSaveFile(&window_.Window, DialogStart(settings, kind, QString::fromStdString(suggested)),
                                           DialogFilter(kind));
    if (chosen.isEmpty()) return std::nullopt;
    RememberDialogFolder(settings, kind, chosen);
    // The dialog's default extension, for a name without one.
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QString::fromUtf8(extension.data(), extension.size());
    return NativePath(chosen);
  };
  seams.ConfirmOverwrite = [this](const std::string& fileName) { return ConfirmOverwrite(&window_.Window, fileName); };
  return exports::ChooseExportFile(exports::SuggestedExportName(prefix, extension), seams);
}

void TExportCommands::TellExportEnd(const QString& error, const std::string& fileName) {
  QString text = error.isEmpty() ? T("Export complete") : error;
  for (const platform::TMessageText& note : exports::WholeCopiesLeftNotes(fileName))
    text += QStringLiteral("\n\n") + l10n::TranslateMessage(note);
  ShowMessageDialog(&window_.Window, text, error.isEmpty() ? TMsgDlgType::mtInformation : TMsgDlgType::mtError, mbOK);
}

void TExportCommands::exportResults() {
  if (!commands_.actExport->isEnabled()) return;
  window_.Monitors.SettlePendingRemovals();
  const bool folderTree = window_.Views.FolderTreeShown();
  TTreeGridView& view = window_.Views.ShownView();
  std::vector<const scan::TFinishedScan*> engines = window_.Results.Scans();
  // What a cancelled scan read is exported as what it is; the user hears so first.
  const bool cancelled = std::any_of(engines.begin(), engines.end(),
                                     [](const scan::TFinishedScan* scan) { return scan && scan->Cancelled(); });
  if (cancelled &&
      ShowMessageDialog(&window_.Window, T("The scan was cancelled before it read everything. The file will hold what it read and say "
                           "that it is partial: the folders it did not read are marked, and the sizes above them as "
                           "lower bounds. Export anyway?"),
                         TMsgDlgType::mtWarning, mbYes | mbNo) != mrYes)
    return;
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
    TellExportEnd(l10n::TranslateMessage(exports::ExportFailureMessage(error)), *fileName);
    return;
  }
  TellExportEnd({}, *fileName);
}

void TExportCommands::exportFileTypes() {
  if (!commands_.actExportFileTypes->isEnabled()) return;
  window_.Monitors.SettlePendingRemovals();
  const std::optional<std::string> fileName = ChooseExportFileName("Veltrum_FT_", ".csv", TDialogFileKind::Csv);
  if (!fileName) return;
  try {
    const TWaitCursor wait;
    const std::vector<exports::TFileTypeRow> rows = window_.Treemap.FileTypeRowsForExport();
    TTableTypeNames names(window_.Treemap.FileAssociations());
    exports::ExportFileTypes(rows, names, *fileName, exports::CurrentCsvLocale(),
                             window_.Treemap.FileTypesAreLowerBounds());
  } catch (const std::exception& error) {
    TellExportEnd(l10n::TranslateMessage(exports::ExportFailureMessage(error)), *fileName);
    return;
  }
  TellExportEnd({}, *fileName);
}

void TExportCommands::exportTreemapImage() {
  TTreeGridView& folderTree = window_.Views.FolderTree();
  if (folderTree.TopLevelCount() == 0 || window_.BusyState.Busy()) return;
  const std::optional<TTreemapImageChoice> choice = seams_.ChooseTreemapImage();
  if (!choice) return;
  const std::optional<std::string> fileName = ChooseExportFileName("Veltrum_", ".png", TDialogFileKind::TreemapImage);
  if (!fileName) return;
  TViewTreemapTree tree(folderTree);
  TTreemapImageRequest request;
  request.Width = choice->Width;
  request.Height = choice->Height;
  request.Grey = choice->Grey;
  request.UseAllocated = commands_.actShowAllocatedSize->isChecked();
  request.ShowNames = commands_.actShowTreemapFilenames->isChecked();
  window_.Treemap.ImageLook(request);
  request.Shading.tm_FastDraw = false;
  QString error;
  {
    const TWaitCursor wait;
    error = ExportTreemapImage(tree, request, window_.Treemap.Colors(), *fileName);
  }
  TellExportEnd(error, *fileName);
}

void TExportCommands::exportVisibleTree() {
  if (!commands_.actExport->isEnabled()) return;
  window_.Monitors.SettlePendingRemovals();
  const bool folderTree = window_.Views.FolderTreeShown();
  TTreeGridView& view = window_.Views.ShownView();
  std::vector<grid::PGridNode> selection;
  for (const exports::TExportNode& node : TViewExportTree(view, false).Selection()) {
    selection.push_back(static_cast<grid::PGridNode>(const_cast<void*>(node.Handle)));
  }
  const formatting::TSizeFormat sizeFormat = window_.Views.SizeFormat();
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
  seams_.SetClipboardText(VisibleTreeText(view, selection, format));
}

}  // namespace veltrum::mainwindow
