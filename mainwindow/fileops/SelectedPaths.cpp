#include "mainwindow/fileops/SelectedPaths.h"

#include <algorithm>
#include <unordered_set>

namespace veltrum::mainwindow {
namespace {

class SelectionBuilder {
 public:
  explicit SelectionBuilder(SelectionOptions options) : options_(options) {}

  void Take(const SelectedItem& item) {
    if (item.deleted) return;
    const bool standsForFile = options_.folderOfFile && !item.isFolder;
    std::u16string path = standsForFile ? item.folderPath : item.fullPath;
    if (options_.folderOfFile && path == lastAdded_) return;
    if (options_.skipBelowListed && IsBelowListed(item)) return;
    if (path.empty()) return;
    if (!item.grouping || options_.groupingAsItself || options_.folderOfFile) {
      Add(std::move(path), standsForFile ? item.parentNode : item.node, standsForFile);
      lastAdded_ = entries_.back().path;
      return;
    }
    // A grouping node stands for its files; the last added path stays as it was.
    for (const GroupMember& member : item.members) {
      if (!member.deleted) Add(member.fullPath, member.node, false);
    }
  }

  std::vector<SelectionEntry> Result() { return std::move(entries_); }

 private:
  bool IsBelowListed(const SelectedItem& item) const {
    if (listed_.contains(item.node)) return true;
    return std::any_of(item.ancestors.begin(), item.ancestors.end(),
                       [&](NodeRef node) { return listed_.contains(node); });
  }

  void Add(std::u16string path, NodeRef node, bool standsForFile) {
    entries_.push_back({std::move(path), node, standsForFile});
    listed_.insert(node);
  }

  SelectionOptions options_;
  std::vector<SelectionEntry> entries_;
  std::unordered_set<NodeRef> listed_;
  std::u16string lastAdded_;
};

}  // namespace

std::vector<SelectionEntry> GetSelectedPaths(std::span<const SelectedItem> selected, SelectionOptions options) {
  SelectionBuilder builder(options);
  for (const SelectedItem& item : selected) builder.Take(item);
  return builder.Result();
}

}  // namespace veltrum::mainwindow
