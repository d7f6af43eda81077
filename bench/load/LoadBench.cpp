// Loads a synthetic scan shaped like a real disk (about 5% folders, 30% of the folders
// with more than three files) into the folder tree: the load of the whole tree (every
// row given its node, as when every folder has been opened; the window itself makes a
// folder's nodes only when it is opened), the first sort by size and a rescan's
// reselection, with the memory the whole tree takes per record. The peer builds a plain
// vector tree of the same records. Prints one line for one round:
//   <records> <tree s> <sort s> <reselect s> <peer s> <bytes/record>
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "mainwindow/results/FileNodes.h"
#include "mainwindow/views/TreeLoading.h"
#include "treegrid/BaseGridTree.h"
#include "scan/MftRecord.h"

namespace {

using namespace veltrum;

long RssBytes() {
  std::ifstream status("/proc/self/statm");
  long pages = 0, resident = 0;
  status >> pages >> resident;
  return resident * 4096;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Folders get their files first-come; every folder lists its children.
std::vector<scan::PMFT_RECORD> BuildScan(std::size_t count) {
  std::mt19937 random(42);
  std::vector<scan::PMFT_RECORD> records;
  std::vector<scan::PMFT_RECORD> folders;
  auto make = [&](scan::PMFT_RECORD parent, bool folder) {
    scan::PMFT_RECORD record = scan::NewMFTRecord();
    record->FileRecFlags = scan::kRecordInUse | (folder ? scan::kRecordIsFolder : 0);
    const std::string name = (folder ? "d" : "f") + std::to_string(records.size());
    scan::SetRecordName(*record, std::u16string(name.begin(), name.end()));
    record->Children = new scan::TRecordList;
    record->ParentMFTRec = parent;
    const std::uint64_t size = folder ? 0 : random() % 1'000'000;
    record->SubFoldersTotSize = size;
    if (parent) parent->Children->push_back(record);
    records.push_back(record);
    if (folder) folders.push_back(record);
    return record;
  };
  make(nullptr, true);
  const std::size_t folderCount = count / 20;
  for (std::size_t i = 1; i < folderCount; ++i) make(folders[random() % folders.size()], true);
  // 30% of the folders get more than three files, the rest up to three.
  std::size_t filesLeft = count - folderCount;
  for (std::size_t i = 0; i < folders.size() && filesLeft > 0; ++i) {
    const bool many = random() % 10 < 3;
    std::size_t files = many ? 4 + random() % 120 : random() % 4;
    files = std::min(files, filesLeft);
    for (std::size_t j = 0; j < files; ++j) make(folders[i], false);
    folders[i]->ThisFolderNumFiles = static_cast<std::int32_t>(files);
    filesLeft -= files;
  }
  while (filesLeft-- > 0) make(folders[random() % folders.size()], false);
  return records;
}

double PeerLoad(const std::vector<scan::PMFT_RECORD>& records) {
  struct Node {
    const scan::TMFT_RECORD* record;
    std::int32_t parent, firstChild = -1, next = -1;
  };
  const auto start = std::chrono::steady_clock::now();
  std::vector<Node> nodes;
  nodes.reserve(records.size());
  std::vector<std::pair<const scan::TMFT_RECORD*, std::int32_t>> pending{{records.front(), -1}};
  while (!pending.empty()) {
    auto [record, parent] = pending.back();
    pending.pop_back();
    nodes.push_back({record, parent});
    const auto self = static_cast<std::int32_t>(nodes.size() - 1);
    if (parent >= 0) {
      nodes[self].next = nodes[static_cast<std::size_t>(parent)].firstChild;
      nodes[static_cast<std::size_t>(parent)].firstChild = self;
    }
    if (record->Children)
      for (const scan::TMFT_RECORD* child : *record->Children) pending.push_back({child, self});
  }
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const std::size_t count = argc > 1 ? std::stoul(argv[1]) : 1'000'000;
  std::vector<scan::PMFT_RECORD> records = BuildScan(count);
  const double peer = PeerLoad(records);

  grid::TBaseGridTree tree;
  tree.SetNodeDataSize(sizeof(mainwindow::TTreeNodeData));
  // Sort every folder's children, not only the expanded ones: the figure is what the
  // whole tree costs to order by size (with automatic sorting the first sort touches
  // the expanded levels alone and the rest is paid folder by folder on expanding).
  auto& options = tree.TreeOptionsBase();
  options.SetAutoOptions(options.AutoOptions() & ~grid::toAutoSort);
  tree.OnCompareNodes = [](grid::TBaseGridTree* sender, grid::PGridNode a, grid::PGridNode b, grid::TColumnIndex,
                           int& result) {
    const auto* left = mainwindow::NodeData(*sender, a);
    const auto* right = mainwindow::NodeData(*sender, b);
    const std::uint64_t x = left->MFTRecord->SubFoldersTotSize, y = right->MFTRecord->SubFoldersTotSize;
    result = x < y ? -1 : (x > y ? 1 : 0);
  };
  mainwindow::TFileNodes fileNodes;
  const long before = RssBytes();
  auto start = std::chrono::steady_clock::now();
  mainwindow::InstallRowNodes(tree, fileNodes);
  tree.BeginUpdate();
  mainwindow::AddTargetNode(tree, records.front());
  for (grid::PGridNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
  }
  tree.EndUpdate();
  const double load = Seconds(start);
  const long after = RssBytes();
  tree.SetExpanded(tree.GetFirstChildNoInit(tree.RootNode()), true);  // as after a load of one target
  start = std::chrono::steady_clock::now();
  tree.SortTree(0, grid::sdDescending);
  const double sort = Seconds(start);

  // A rescan's reselection: a few hundred expanded folders and one selection.
  std::vector<mainwindow::TSavedPath> visible{{scan::GetFullPath(records.front()), false}};
  for (std::size_t i = 1; i < records.size() && visible.size() < 300; i += records.size() / 300)
    if (scan::IsFolder(*records[i])) visible.push_back({scan::GetFullPath(records[i]), false});
  const std::vector<mainwindow::TSavedPath> selected{visible.back()};
  start = std::chrono::steady_clock::now();
  mainwindow::ReselectPaths(tree, visible, selected);
  const double reselect = Seconds(start);

  std::printf("%zu %.4f %.4f %.4f %.4f %.0f\n", records.size(), load, sort, reselect, peer,
              static_cast<double>(after - before) / static_cast<double>(records.size()));
  tree.Clear();
  for (scan::PMFT_RECORD record : records) {
    scan::FreeMFTRecordData(record);
    scan::DisposeMFTRecord(record);
  }
  return 0;
}
