// Small trees written as text for the tests: "A(A1,A2),B" gives top-level nodes A and
// B with A's children A1 and A2. Each node's data area holds its name's index, so a
// node can be found by name and a walk read back as text.
#pragma once

#include "treegrid/TreeGrid.h"

#include <map>
#include <string>
#include <vector>

namespace veltrum::grid::testing {

// A draw tree with the program's automatic options: no toAutoSort.
class UnsortedDrawTree : public TGridDrawTree {
 public:
  UnsortedDrawTree() { TreeOptions().SetAutoOptions(TreeOptions().AutoOptions() & ~toAutoSort); }
};

class NamedTree {
 public:
  // Like the program's trees, without toAutoSort (which would sort and initialise the
  // siblings on every insertion).
  explicit NamedTree(TBaseGridTree& tree) : tree_(tree) {
    tree_.SetNodeDataSize(sizeof(int));
    auto& options = tree_.TreeOptionsBase();
    options.SetAutoOptions(options.AutoOptions() & ~toAutoSort);
  }

  // Adds the nodes of `layout` below the root; expands every node that gets children.
  void Build(const std::string& layout, bool expand = true) {
    std::vector<PGridNode> parents{nullptr};
    std::string name;
    auto flush = [&] {
      if (name.empty()) return;
      PGridNode node = tree_.AddChild(parents.back());
      *tree_.GetNodeData<int>(node) = static_cast<int>(names_.size());
      names_.push_back(name);
      nodes_[name] = node;
      last_ = node;
      name.clear();
    };
    for (char c : layout) {
      if (c == '(') {
        flush();
        parents.push_back(last_);
      } else if (c == ')') {
        flush();
        PGridNode parent = parents.back();
        parents.pop_back();
        if (expand) tree_.SetExpanded(parent, true);
      } else if (c == ',') {
        flush();
      } else if (c != ' ') {
        name += c;
      }
    }
    flush();
  }

  PGridNode operator[](const std::string& name) const { return nodes_.at(name); }
  std::string Name(PGridNode node) const {
    if (!node) return "nil";
    if (node == tree_.RootNode()) return "root";
    return names_.at(*reinterpret_cast<int*>(node->Data()));
  }
  template <typename Step>
  std::string Walk(PGridNode first, Step step) const {
    std::string out;
    for (PGridNode n = first; n; n = step(n)) {
      if (!out.empty()) out += ',';
      out += Name(n);
    }
    return out;
  }

 private:
  TBaseGridTree& tree_;
  std::vector<std::string> names_;
  std::map<std::string, PGridNode> nodes_;
  PGridNode last_ = nullptr;
};

}  // namespace veltrum::grid::testing
