// Builds N nodes with the main window's 37-byte data inside BeginUpdate/EndUpdate,
// sorts them by an integer key with SortTree, walks them in pre-order, sorts them
// again the other way (the nodes now lie in memory in no useful order, as after a
// header click), and prints
//   <shape> <nodes> <add s> <sort s> <walk s> <bytes per node> <checksum> <re-sort s>
// for two shapes: "flat" (every node below the root, like the file list) and
// "folders" (a folder tree added in scan order: each folder's entries one after the
// other, sub-folders opened and closed at random, like the folder tree).
// Bytes per node is the growth of the resident set while the nodes were added.
// The sorts read the keys through OnGetSortKey, as the window's size columns do; a
// third argument "compare" sorts through OnCompareNodes alone.
#include "treegrid/TreeGrid.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace veltrum::grid;

namespace {

#pragma pack(push, 1)
struct TTreeNodeData {  // the size of the main window's record; the key leads
  std::int64_t Key;
  char Rest[29];
};
#pragma pack(pop)
static_assert(sizeof(TTreeNodeData) == 37);

long ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
  return 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Run(const char* shape, std::uint32_t count, bool keyed) {
  TGridDrawTree tree;
  tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() & ~toAutoSort);
  tree.SetNodeDataSize(sizeof(TTreeNodeData));
  tree.OnCompareNodes = [](TBaseGridTree*, PGridNode a, PGridNode b, TColumnIndex, int& result) {
    std::int64_t ka, kb;
    std::memcpy(&ka, a->Data(), sizeof ka);
    std::memcpy(&kb, b->Data(), sizeof kb);
    result = (ka > kb) - (ka < kb);
  };
  if (keyed) {
    // The keys are non-negative: their order as unsigned numbers is the comparison's.
    tree.OnGetSortKey = [](TBaseGridTree*, PGridNode node, TColumnIndex, std::uint64_t& key, bool& result) {
      std::int64_t value;
      std::memcpy(&value, node->Data(), sizeof value);
      key = static_cast<std::uint64_t>(value);
      result = true;
    };
  }
  std::mt19937_64 random(42);
  const bool flat = std::strcmp(shape, "flat") == 0;
  std::vector<PGridNode> open;  // the folders being filled, innermost last
  long before = ResidentBytes();

  auto start = std::chrono::steady_clock::now();
  tree.BeginUpdate();
  for (std::uint32_t i = 0; i < count; ++i) {
    PGridNode parent = flat || open.empty() ? nullptr : open.back();
    PGridNode node = tree.AddChild(parent);
    auto* data = static_cast<TTreeNodeData*>(tree.GetNodeData(node));
    data->Key = static_cast<std::int64_t>(random() % 1000000000);
    if (!flat) {
      unsigned dice = random() % 100;
      if (dice < 8 && open.size() < 16)
        open.push_back(node);  // the entry was a folder: fill it next
      else if (dice < 16 && !open.empty())
        open.pop_back();  // the folder is complete
    }
  }
  tree.EndUpdate();
  double add = Seconds(start);
  long after = ResidentBytes();

  start = std::chrono::steady_clock::now();
  tree.SortTree(0, sdAscending, true);
  double sort = Seconds(start);

  start = std::chrono::steady_clock::now();
  std::uint64_t visited = 0, checksum = 0;
  for (PGridNode n = tree.GetFirst(); n; n = tree.GetNext(n)) {
    ++visited;
    checksum += n->Index;
  }
  double walk = Seconds(start);
  if (visited != count || !tree.CheckInvariants().empty()) {
    std::fprintf(stderr, "treegrid bench: %s tree is broken (%llu of %u nodes)\n", shape,
                 static_cast<unsigned long long>(visited), count);
    std::exit(1);
  }
  start = std::chrono::steady_clock::now();
  tree.SortTree(0, sdDescending, true);
  double resort = Seconds(start);
  std::printf("%s %u %.4f %.4f %.4f %.1f %llu %.4f\n", shape, count, add, sort, walk,
              static_cast<double>(after - before) / count, static_cast<unsigned long long>(checksum), resort);
}

// The peer: the same records in a plain std::vector (key, parent index, data), sorted
// by a stable sort of an index array and walked in order: what the work costs
// without a tree.
void RunPeer(std::uint32_t count) {
  struct Record {
    std::int64_t Key;
    std::uint32_t Parent;
    char Rest[29];
  };
  std::mt19937_64 random(42);
  long before = ResidentBytes();
  auto start = std::chrono::steady_clock::now();
  std::vector<Record> records;
  for (std::uint32_t i = 0; i < count; ++i) {
    records.push_back({});
    records.back().Key = static_cast<std::int64_t>(random() % 1000000000);
  }
  double add = Seconds(start);
  long after = ResidentBytes();
  start = std::chrono::steady_clock::now();
  std::vector<std::uint32_t> order(count);
  for (std::uint32_t i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return records[a].Key < records[b].Key; });
  double sort = Seconds(start);
  start = std::chrono::steady_clock::now();
  std::uint64_t checksum = 0;
  for (std::uint32_t i : order) checksum += static_cast<std::uint64_t>(records[i].Key);
  double walk = Seconds(start);
  std::printf("peer %u %.4f %.4f %.4f %.1f %llu 0\n", count, add, sort, walk,
              static_cast<double>(after - before) / count, static_cast<unsigned long long>(checksum));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::uint32_t count = argc > 1 ? static_cast<std::uint32_t>(std::atol(argv[1])) : 1000000;
  const char* shape = argc > 2 ? argv[2] : "flat";
  if (std::strcmp(shape, "peer") == 0)
    RunPeer(count);
  else
    Run(shape, count, argc <= 3 || std::strcmp(argv[3], "compare") != 0);
  return 0;
}
