// Test fixture shared by the check-box suites: a tristate parent below the root with
// plain check-box children, in the order added (automatic sorting off).
#pragma once

#include <span>

#include "treegrid/TreeGrid.h"

namespace veltrum::grid::testing {

// Adds the parent and fills children with its new children; returns the parent.
inline PGridNode AddCheckFamily(TGridDrawTree& tree, std::span<PGridNode> children) {
  tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() & ~toAutoSort);
  const PGridNode parent = tree.AddChild(nullptr);
  tree.SetCheckType(parent, ctTriStateCheckBox);
  for (PGridNode& child : children) {
    child = tree.AddChild(parent);
    tree.SetCheckType(child, ctCheckBox);
  }
  return parent;
}

}  // namespace veltrum::grid::testing
