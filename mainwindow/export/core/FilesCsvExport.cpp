#include "mainwindow/export/core/FilesCsvExport.h"

#include <QString>

#include <algorithm>
#include <utility>

#include "localisation/TextCatalog.h"
#include "mainwindow/export/core/ExportFile.h"
#include "mainwindow/export/core/detail/FilesCsvRows.h"
#include "platform/Mounts.h"
#include "platform/pure/FileNames.h"
#include "scan/PartialListing.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow::exports {
namespace {

// Writes the rows of one export file: the branches of the view below each start node.
// Paths are built along the walk, each from its folder's path and its own name, so a
// row costs its name and not its depth.
class TBranchWriter {
 public:
  TBranchWriter(const TExportTree& tree, const TFilesCsvOptions& options, bool partial,
                platform::FileReplacement& file)
      : tree_(tree),
        rows_(options, tree, partial),
        maxDepth_(options.Switches.ExportMaxDepth),
        file_(file) {}

  // The nodes and, for folders, everything below them down to the deepest level asked
  // for; each node given is at depth 0.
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
      // What was removed since the scan is no row, nor is anything below it.
      if (current.node.Record == nullptr || scan::IsRemoved(*current.node.Record) ||
          (maxDepth_ > 0 && current.depth > maxDepth_))
        continue;
      EnterNode(current.node, current.depth);
      WriteRows(current.node);
      // A grouping node is a folder record but no folder to descend: its files were
      // its rows. A folder whose own row was filtered out is still descended into.
      if (current.node.Group || !scan::IsFolder(*current.node.Record)) continue;
      tree_.Children(current.node, children);
      for (auto child = children.rbegin(); child != children.rend(); ++child) {
        stack.push_back({*child, current.depth + 1});
      }
    }
  }

  // One selected node that is no folder: its row.
  void Row(const TExportNode& node) {
    if (node.Record == nullptr || scan::IsRemoved(*node.Record)) return;
    EnterNode(node, 0);
    WriteRows(node);
  }

 private:
  // Sets path_ to the node's path: from its record at depth 0, else from the path of
  // the folder at depth - 1 (the walk visits each folder's nodes right after it). A
  // grouping node's path is its folder's.
  void EnterNode(const TExportNode& node, int depth) {
    if (depth == 0) {
      path_ = scan::GetFullPathBytes(node.Record);
    } else {
      path_.resize(lengths_[static_cast<std::size_t>(depth - 1)]);
      if (!node.Group) AppendName(path_, *node.Record);
    }
    lengths_.resize(static_cast<std::size_t>(depth) + 1);
    lengths_.back() = path_.size();
  }

  void AppendName(std::string& path, const scan::TMFT_RECORD& record) {
    // A top name that ends in the separator ("/") gets no second one.
    if (path.empty() || path.back() != '/') path.push_back('/');
    platform::EncodeFileNameTo(scan::RecordName(record), name_);
    path += name_;
  }

  void WriteRows(const TExportNode& node) {
    if (!node.Group) {
      WriteRow(node, path_);
      return;
    }
    tree_.Children(node, groupFiles_);
    for (const TExportNode& fileNode : groupFiles_) {
      if (scan::IsRemoved(*fileNode.Record)) continue;
      filePath_ = path_;
      AppendName(filePath_, *fileNode.Record);
      WriteRow(fileNode, filePath_);
    }
  }

  void WriteRow(const TExportNode& node, std::string_view path) {
    // Rows gather in one buffer that goes to the file when it is full.
    if (rows_.AppendRow(node, path, buffer_) && buffer_.size() >= kFlushSize) Flush();
  }

 public:
  void Flush() {
    WriteExport(file_, buffer_);
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kFlushSize = 60 * 1024;

  const TExportTree& tree_;
  detail::TFilesCsvRows rows_;
  int maxDepth_;
  platform::FileReplacement& file_;
  std::string path_;
  std::vector<std::size_t> lengths_;  // path_'s length at each depth of the walk
  std::string filePath_;
  std::string name_;
  std::string buffer_;
  std::vector<TExportNode> groupFiles_;
};

void WriteHeader(platform::FileReplacement& file, const TFilesCsvOptions& options, bool partial) {
  WriteByteOrderMark(file);
  WriteExport(file, FilesCsvHeader(options, partial));
  WriteExport(file, "\r\n");
}

// The rows leave out on purpose what the start nodes hold.
bool LeavesRowsOut(std::span<const TExportNode> starts, bool selected, TExportedView view,
                   const TFilesCsvOptions& options) {
  if (view == TExportedView::FileList || options.Switches.ExportMaxDepth > 0) return true;
  const TExportSwitches& s = options.Switches;
  if (options.CommandLineMode && (!s.Filter.empty() || !s.FilterExclude.empty() || !s.ExportFolders || !s.ExportFiles))
    return true;
  // A selection of whole roots leaves nothing out of them; one of anything below a root
  // leaves out what lies beside it.
  return selected && std::any_of(starts.begin(), starts.end(), [](const TExportNode& node) {
           return node.Group || node.Record == nullptr || node.Record->ParentMFTRec != nullptr;
         });
}

// The names of the column groups an unattended run's switches turn on, in their order.
void AppendGroupTitles(const TExportSwitches& s, std::string& header) {
  const std::pair<bool, const char*> groups[] = {
      {s.ExportMftRecNo, ",MFTRECNO,MFTPARENTRECNO"},    {s.ExportAllDates, ",LASTACCESSDATE,CREATEDDATE"},
      {s.ExportAllSizes, ",FOLDERSIZE,FOLDERALLOCATED"}, {s.ExportSplitFileName, ",ROOT,FOLDERNAME,FILENAME,FILEEXT"},
      {s.ExportPercentOfParent, ",PERCENTOFPARENT"},     {s.ExportDriveCapacity, ",DRIVECAPACITY"},
  };
  for (const auto& [on, names] : groups) {
    if (on) header += names;
  }
}

}  // namespace

std::int64_t QueryDriveCapacity(const std::string& path) {
  const platform::DiskSpace space = platform::QueryDiskSpace(path);
  return space.known ? static_cast<std::int64_t>(space.total) : -1;
}

bool ExportIsPartial(std::span<const TExportNode> starts, bool selected, TExportedView view,
                     const TFilesCsvOptions& options) {
  if (LeavesRowsOut(starts, selected, view, options)) return true;
  // A start node's totals are lower bounds when anything below it is.
  return std::any_of(starts.begin(), starts.end(), [](const TExportNode& node) {
    return node.Record != nullptr && !scan::IsRemoved(*node.Record) && scan::TotalsAreLowerBound(*node.Record);
  });
}

std::string FilesCsvHeader(const TFilesCsvOptions& options, bool partial) {
  std::string header;
  using l10n::TranslatedLater;
  for (const char* title : {TranslatedLater("File Name"), TranslatedLater("Size"), TranslatedLater("Allocated"),
                            TranslatedLater("Modified"), TranslatedLater("Attributes"), TranslatedLater("Files"),
                            TranslatedLater("Folders")}) {
    if (!header.empty()) header.push_back(',');
    AppendCsvField(header, l10n::Translate(QString::fromLatin1(title)).toStdString(), false);
  }
  if (options.CommandLineMode) AppendGroupTitles(options.Switches, header);
  if (partial) header.append(",").append(scan::kPartialTitle);
  return header;
}

std::vector<std::string> ExportFilesAndFolders(const TExportTree& tree, std::span<const TExportNode> selection,
                                               TExportedView view, const std::string& fileName,
                                               const TFilesCsvOptions& options) {
  std::vector<std::string> written;
  // Without a selection the folder tree writes one file per scan target, with every
  // root the target has (a listing may hold several), the targets in the order of their
  // first roots; the file list and any selection write one file.
  std::vector<std::vector<TExportNode>> perFile;
  const std::vector<TExportNode> top = selection.empty() ? tree.TopLevel() : std::vector<TExportNode>();
  if (!selection.empty()) {
    perFile.emplace_back(selection.begin(), selection.end());
  } else if (view == TExportedView::FolderTree) {
    std::vector<std::size_t> targets;
    for (const TExportNode& root : top) {
      const std::size_t target = tree.TargetOf(root);
      const auto known = std::find(targets.begin(), targets.end(), target);
      if (known == targets.end()) {
        targets.push_back(target);
        perFile.push_back({root});
      } else {
        perFile[static_cast<std::size_t>(known - targets.begin())].push_back(root);
      }
    }
    if (perFile.empty()) perFile.emplace_back();  // an empty tree still gives the header
  } else {
    perFile.push_back(top);
  }
  for (std::size_t n = 0; n < perFile.size(); ++n) {
    platform::FileReplacement file(NumberedFileName(fileName, static_cast<int>(n)), kCsvWriteBuffer,
                                   platform::StreamTargets::WrittenInto);
    const bool partial = ExportIsPartial(perFile[n], !selection.empty(), view, options);
    WriteHeader(file, options, partial);
    TBranchWriter writer(tree, options, partial, file);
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
    writer.Flush();
    CommitExport(file);
    written.push_back(file.Path());
  }
  return written;
}

}  // namespace veltrum::mainwindow::exports
