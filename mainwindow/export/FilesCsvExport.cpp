#include "mainwindow/export/FilesCsvExport.h"

#include <QString>

#include <utility>

#include "localisation/TextCatalog.h"
#include "mainwindow/export/ExportFile.h"
#include "mainwindow/export/detail/FilesCsvRows.h"
#include "platform/Mounts.h"

namespace veltrum::mainwindow::exports {
namespace {

constexpr std::size_t kWriteBuffer = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Writes the rows of one export file: the branches of the view below each start node.
class TBranchWriter {
 public:
  TBranchWriter(const TExportTree& tree, const TFilesCsvOptions& options, TExportFile& file)
      : tree_(tree), rows_(options, tree.SortedByAllocated()), maxDepth_(options.Switches.ExportMaxDepth),
        file_(file) {}

  // The node and, for a folder, everything below it down to the deepest level asked
  // for; with siblings, the following top-level nodes of the same list too.
  void Branch(std::span<const TExportNode> nodes) {
    struct Pending {
      TExportNode node;
      int depth;
    };
    std::vector<Pending> stack;
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) stack.push_back({*node, 0});
    std::vector<TExportNode> children;
    while (!stack.empty()) {
      const Pending current = stack.back();
      stack.pop_back();
      if (maxDepth_ > 0 && current.depth > maxDepth_) continue;
      Row(current.node);
      // A grouping node is a folder record but no folder to descend: its files were
      // its row. A folder whose own row was filtered out is still descended into.
      if (current.node.Group || !scan::IsFolder(*current.node.Record)) continue;
      tree_.Children(current.node, children);
      for (auto child = children.rbegin(); child != children.rend(); ++child) {
        stack.push_back({*child, current.depth + 1});
      }
    }
  }

  void Row(const TExportNode& node) {
    if (node.Record == nullptr) return;
    if (!node.Group) {
      WriteRow(node);
      return;
    }
    tree_.Children(node, groupFiles_);
    for (const TExportNode& file : groupFiles_) WriteRow(file);
  }

 private:
  void WriteRow(const TExportNode& node) {
    line_.clear();
    if (rows_.AppendRow(node, line_)) file_.Write(line_);
  }

  const TExportTree& tree_;
  detail::TFilesCsvRows rows_;
  int maxDepth_;
  TExportFile& file_;
  std::string line_;
  std::vector<TExportNode> groupFiles_;
};

void WriteHeader(TExportFile& file, const TFilesCsvOptions& options) {
  file.Write(kByteOrderMark);
  file.Write(FilesCsvHeader(options));
  file.Write("\r\n");
}

}  // namespace

std::int64_t QueryDriveCapacity(const std::string& path) {
  const platform::DiskSpace space = platform::QueryDiskSpace(path);
  return space.known ? static_cast<std::int64_t>(space.total) : -1;
}

std::string FilesCsvHeader(const TFilesCsvOptions& options) {
  std::string header;
  for (const char* title : {"File Name", "Size", "Allocated", "Modified", "Attributes", "Files", "Folders"}) {
    if (!header.empty()) header.push_back(',');
    AppendCsvField(header, l10n::Translate(QString::fromLatin1(title)).toStdString(), false);
  }
  if (!options.CommandLineMode) return header;
  const TExportSwitches& s = options.Switches;
  const std::pair<bool, const char*> groups[] = {
      {s.ExportMftRecNo, ",MFTRECNO,MFTPARENTRECNO"},
      {s.ExportAllDates, ",LASTACCESSDATE,CREATEDDATE"},
      {s.ExportAllSizes, ",FOLDERSIZE,FOLDERALLOCATED"},
      {s.ExportSplitFileName, ",ROOT,FOLDERNAME,FILENAME,FILEEXT"},
      {s.ExportPercentOfParent, ",PERCENTOFPARENT"},
      {s.ExportDriveCapacity, ",DRIVECAPACITY"},
  };
  for (const auto& [on, names] : groups) {
    if (on) header += names;
  }
  return header;
}

std::vector<std::string> ExportFilesAndFolders(const TExportTree& tree, std::span<const TExportNode> selection,
                                               TExportedView view, const std::string& fileName,
                                               const TFilesCsvOptions& options) {
  std::vector<std::string> written;
  // Without a selection the folder tree writes one file per top-level node; the file
  // list and any selection write one file.
  std::vector<std::vector<TExportNode>> perFile;
  const std::vector<TExportNode> top = selection.empty() ? tree.TopLevel() : std::vector<TExportNode>();
  if (!selection.empty()) {
    perFile.emplace_back(selection.begin(), selection.end());
  } else if (view == TExportedView::FolderTree) {
    for (const TExportNode& root : top) perFile.push_back({root});
    if (perFile.empty()) perFile.emplace_back();  // an empty tree still gives the header
  } else {
    perFile.push_back(top);
  }
  for (std::size_t n = 0; n < perFile.size(); ++n) {
    TExportFile file(NumberedFileName(fileName, static_cast<int>(n)), kWriteBuffer);
    WriteHeader(file, options);
    TBranchWriter writer(tree, options, file);
    if (selection.empty()) {
      writer.Branch(perFile[n]);
    } else {
      // Selected folders are branches of their own, each counting depth from 0.
      for (const TExportNode& entry : perFile[n]) {
        if (!entry.Group && entry.Record != nullptr && scan::IsFolder(*entry.Record)) {
          writer.Branch(std::span<const TExportNode>(&entry, 1));
        } else {
          writer.Row(entry);
        }
      }
    }
    file.Commit();
    written.push_back(file.Target());
  }
  return written;
}

}  // namespace veltrum::mainwindow::exports
