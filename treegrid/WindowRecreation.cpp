// Reactions to a new look and the tree-view style item query with its caption text.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

#include <algorithm>

namespace veltrum::grid {

void TBaseGridTree::StyleOrThemeChanged(bool Theme) {
  if (Theme) {
    if (Has(toThemeAware))
      DoStateChange(tsUseThemes);
    else
      DoStateChange(0, tsUseThemes);
    StartTimer(ThemeChangedTimer, 500);
    return;
  }
  UpdateStyleState();
  RecreateWindow();
}

void TBaseGridTree::RecreateWindow() {
  if (!FWindowCreated || FLoading) return;
  // The style draws the built check images: they follow it.
  if (FCheckImageKind == ckSystemDefault) BuildSystemCheckImages();
  CreateWnd();
  BuildButtonsAndLineBrush(true, false);
  FHeader->Invalidate(nullptr);
  InvalidateTree();
}

bool TBaseGridTree::GetItem(PGridNode Node, TTreeItem& Item) {
  if (!(Item.mask & TVIF_HANDLE) || !Node) return false;
  auto imageIndex = [&](TGTImageKind kind) {
    bool ghosted = false;
    int index = -1;
    DoGetImageIndex(Node, kind, NoColumn, ghosted, index);
    return index;
  };
  if (Item.mask & TVIF_CHILDREN) Item.cChildren = static_cast<std::int32_t>(Node->ChildCount);
  if (Item.mask & TVIF_IMAGE) Item.iImage = imageIndex(ikNormal);
  if (Item.mask & TVIF_SELECTEDIMAGE) Item.iSelectedImage = imageIndex(ikSelected);
  if (Item.mask & TVIF_STATE) {
    Item.stateMask = 0xFF2F;
    std::uint32_t state = 0;
    if (Node == FFocusedNode) state |= TVIS_FOCUSED;
    if (Node->Has(vsSelected)) state |= TVIS_SELECTED;
    if (Node->Has(vsCutOrCopy)) state |= TVIS_CUT;
    if (Node == FDropTargetNode) state |= TVIS_DROPHILITED;
    if (Node->Has(vsExpanded)) state |= TVIS_EXPANDED;
    // "No image" (-1) shifted as it stands would set every upper bit: it is 0 here, and
    // an index keeps to its field's four bits.
    auto field = [](int index) { return index < 0 ? 0u : static_cast<std::uint32_t>(index) & 0xF; };
    state |= field(imageIndex(ikState)) << 12;
    state |= field(imageIndex(ikOverlay)) << 8;
    Item.state = state;
  }
  if ((Item.mask & TVIF_TEXT) && !Item.pszText.empty()) {
    QFont font = this->font();
    QRect r;
    QString text;
    GetTextInfo(Node, NoColumn, font, r, text);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(text.size()), Item.pszText.size() - 1);
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), count, Item.pszText.begin());
    Item.pszText[count] = u'\0';
  }
  return true;
}

}  // namespace veltrum::grid
