#include "mainwindow/FolderTreeTreemap.h"

#include <cstddef>
#include <cstring>

#include "mainwindow/TreeLoading.h"

namespace veltrum::mainwindow {

using treemap::PTreemapNode;
using treemap::TctRectangle;

namespace {
// The node data is packed: its pointer field is read and written by bytes.
unsigned char* RectField(TTreeNodeData* data) {
  return reinterpret_cast<unsigned char*>(data) + offsetof(TTreeNodeData, TreemapRect);
}
}  // namespace

PTreemapNode TFolderTreeTreemap::FirstTopLevel() const {
  return ToTreemap(tree_.GetFirstChildNoInit(tree_.RootNode()));
}

PTreemapNode TFolderTreeTreemap::FirstChild(PTreemapNode node) const {
  return ToTreemap(tree_.GetFirstChildNoInit(ToGrid(node)));
}

PTreemapNode TFolderTreeTreemap::NextSibling(PTreemapNode node) const {
  return ToTreemap(tree_.GetNextSiblingNoInit(ToGrid(node)));
}

const scan::TMFT_RECORD* TFolderTreeTreemap::Record(PTreemapNode node) const {
  const TTreeNodeData* data = NodeData(tree_, ToGrid(node));
  return data ? data->MFTRecord : nullptr;
}

bool TFolderTreeTreemap::IsGroupingNode(PTreemapNode node) const {
  const TTreeNodeData* data = NodeData(tree_, ToGrid(node));
  return data && data->GroupFlag != 0;
}

TctRectangle* TFolderTreeTreemap::TreemapRect(PTreemapNode node) const {
  TTreeNodeData* data = NodeData(tree_, ToGrid(node));
  if (!data) return nullptr;
  TctRectangle* rect = nullptr;
  std::memcpy(&rect, RectField(data), sizeof rect);
  return rect;
}

void TFolderTreeTreemap::SetTreemapRect(PTreemapNode node, TctRectangle* rect) {
  if (TTreeNodeData* data = NodeData(tree_, ToGrid(node))) std::memcpy(RectField(data), &rect, sizeof rect);
}

}  // namespace veltrum::mainwindow
