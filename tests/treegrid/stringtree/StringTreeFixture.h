// A string tree whose cell texts live in a map keyed by node and column, with the
// nodes built from a layout such as "A(A1,A2),B".
#pragma once

#include "treegrid/TreeGrid.h"
#include "treegrid/extras/StringTree.h"

#include <map>
#include <string>
#include <utility>

namespace veltrum::grid::testing {

class TextTree {
 public:
  TextTree() {
    tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() & ~toAutoSort);
    tree.OnGetText = [this](TCustomGridStringTree*, PGridNode node, TColumnIndex column, TGSTTextType type,
                            QString& text) {
      auto found = texts.find({node, type == ttStatic ? -100 - column : column});
      if (found != texts.end()) text = found->second;
    };
    tree.OnNewText = [this](TCustomGridStringTree*, PGridNode node, TColumnIndex column, const QString& text) {
      texts[{node, column}] = text;
    };
  }

  // Each node's text in column -1 and 0 is its name; further columns get name + index.
  void Build(const std::string& layout, int columns = 0) {
    std::vector<PGridNode> parents{nullptr};
    std::string name;
    PGridNode last = nullptr;
    auto flush = [&] {
      if (name.empty()) return;
      last = tree.AddChild(parents.back());
      nodes[name] = last;
      texts[{last, -1}] = QString::fromStdString(name);
      for (int c = 0; c < columns; ++c)
        texts[{last, c}] = QString::fromStdString(name) + (c ? QString::number(c) : QString());
      name.clear();
    };
    for (char c : layout) {
      if (c == '(') {
        flush();
        parents.push_back(last);
      } else if (c == ')') {
        flush();
        tree.SetExpanded(parents.back(), true);
        parents.pop_back();
      } else if (c == ',') {
        flush();
      } else {
        name += c;
      }
    }
    flush();
  }

  TGridStringTree tree;
  std::map<std::pair<PGridNode, TColumnIndex>, QString> texts;
  std::map<std::string, PGridNode> nodes;
};

}  // namespace veltrum::grid::testing
