#include "mainwindow/fileops/SelectedPaths.h"

#include <gtest/gtest.h>

namespace veltrum::mainwindow {
namespace {

// A small scanned tree: /scan with folder a (files 1 and 2), folder b shown as a
// grouping node of its files, a deleted file, and c/3 in another folder.
struct Fixture {
  int nodes[12] = {};
  NodeRef Node(int i) const { return &nodes[i]; }

  SelectedItem root{Node(0), nullptr, u"/scan", u"", true, false, false, {}, {}};
  SelectedItem a{Node(1), Node(0), u"/scan/a", u"/scan", true, false, false, {Node(0)}, {}};
  SelectedItem a1{Node(2), Node(1), u"/scan/a/1", u"/scan/a", false, false, false, {Node(1), Node(0)}, {}};
  SelectedItem a2{Node(3), Node(1), u"/scan/a/2", u"/scan/a", false, false, false, {Node(1), Node(0)}, {}};
  SelectedItem b{Node(4),
                 Node(0),
                 u"/scan/b",
                 u"/scan",
                 true,
                 false,
                 true,
                 {Node(0)},
                 {{Node(5), u"/scan/b/x", false}, {Node(6), u"/scan/b/gone", true}, {Node(7), u"/scan/b/y", false}}};
  SelectedItem deleted{Node(8), Node(1), u"/scan/a/old", u"/scan/a", false, true, false, {Node(1), Node(0)}, {}};
  SelectedItem c3{Node(9), Node(10), u"/scan/c/3", u"/scan/c", false, false, false, {Node(10), Node(0)}, {}};
};

TEST(SelectedPaths, FollowTheCallersOptions) {
  const Fixture f;
  using Entries = std::vector<SelectionEntry>;
  struct Case {
    const char* name;
    std::vector<SelectedItem> selected;
    SelectionOptions options;
    Entries expected;
  };
  const std::vector<Case> cases = {
      {"plain items, the deleted one left out",
       {f.a, f.a1, f.a2, f.deleted},
       kItemSelection,
       {{u"/scan/a", f.Node(1), false}, {u"/scan/a/1", f.Node(2), false}, {u"/scan/a/2", f.Node(3), false}}},
      {"a folder and its files name only the folder",
       {f.a, f.a1, f.a2, f.c3},
       kDeleteSelection,
       {{u"/scan/a", f.Node(1), false}, {u"/scan/c/3", f.Node(9), false}}},
      {"the root holds everything", {f.root, f.a, f.c3}, kExportSelection, {{u"/scan", f.Node(0), false}}},
      {"files stand for their folder, adjacent ones once",
       {f.a1, f.a2, f.c3},
       kFolderSelection,
       {{u"/scan/a", f.Node(1), true}, {u"/scan/c", f.Node(10), true}}},
      {"a folder then its file", {f.a, f.a1}, kFolderSelection, {{u"/scan/a", f.Node(1), false}}},
      {"only adjacent folders fold",
       {f.a1, f.c3, f.a2},
       kFolderSelection,
       {{u"/scan/a", f.Node(1), true}, {u"/scan/c", f.Node(10), true}, {u"/scan/a", f.Node(1), true}}},
      {"a grouping node stands for its living files",
       {f.b},
       kItemSelection,
       {{u"/scan/b/x", f.Node(5), false}, {u"/scan/b/y", f.Node(7), false}}},
      {"a grouping node as itself", {f.b}, kTreemapPaintSelection, {{u"/scan/b", f.Node(4), false}}},
      {"a grouping node stands for its folder",
       {f.b, f.a1},
       kFolderSelection,
       {{u"/scan/b", f.Node(4), false}, {u"/scan/a", f.Node(1), true}}},
      {"treemap zoom: folder of file and skip below",
       {f.a, f.a1, f.c3},
       kTreemapZoomSelection,
       {{u"/scan/a", f.Node(1), false}, {u"/scan/c", f.Node(10), true}}},
      {"nothing selected", {}, kItemSelection, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSelectedPaths(c.selected, c.options), c.expected) << c.name;
}

}  // namespace
}  // namespace veltrum::mainwindow
