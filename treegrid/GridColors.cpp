#include "treegrid/GridColors.h"
#include "treegrid/GridHeader.h"

#include "treegrid/BaseGridTree.h"
#include "treegrid/DrawingUtils.h"

#include <algorithm>

namespace veltrum::grid {

using namespace toolkit;

TGTColors::TGTColors(TBaseGridTree* owner)
    : FOwner(owner),
      FColors{clBtnShadow, clHighlight, clHighlight, clHighlight, clBtnFace, clBtnShadow, clInactiveCaption,
              clBtnFace, clWindowText, clHighlight, clInactiveCaption, clHighlight, clHighlight, clHighlight,
              clBtnShadow, clHighlightText, SystemColorValue(SystemColor::InactiveCaptionText)} {}

void TGTColors::Assign(const TGTColors& source) {
  FColors = source.FColors;
  if (FOwner->UpdateCount() == 0) FOwner->InvalidateTree();
}

void TGTColors::SetColor(TGTColorIndex index, TColor value) {
  if (FColors[index] == value) return;
  FColors[index] = value;
  if (FOwner->IsLoading() || !FOwner->HandleAllocated()) return;
  if (index == TreeLineColorIndex) FOwner->BuildButtonsAndLineBrush(true, false);
  // The frame is drawn by the scroll area's style from the palette; a border colour
  // change therefore needs only the frame, which a full update covers.
  FOwner->InvalidateTree();
}

// The tree follows the application's palette (light or dark), so no separate control
// style supplies colours: every colour is the stored one, resolved at paint time.
TColor TGTColors::BackGroundColor() const { return FOwner->Color(); }
TColor TGTColors::HeaderFontColor() const { return FOwner->Header().FontColor(); }
TColor TGTColors::NodeFontColor() const { return FOwner->FontColor(); }

TColor TGTColors::GetSelectedTextColor(bool Focused) const {
  if (!Focused) return UnfocusedColor();
  if (!(FOwner->TreeStates() & tsUseExplorerTheme) || IsHighContrastOn()) return SelectionTextColor();
  return NodeFontColor();
}

void TScrollBarOptions::Assign(const TScrollBarOptions& source) {
  SetAlwaysVisible(source.FAlwaysVisible);
  FIncrementX = source.FIncrementX;
  SetScrollBars(source.FScrollBars);
  SetScrollBarStyle(source.FScrollBarStyle);
  FIncrementY = source.FIncrementY;
}

void TScrollBarOptions::SetAlwaysVisible(bool value) {
  if (FAlwaysVisible == value) return;
  FAlwaysVisible = value;
  if (!FOwner->IsLoading() && FOwner->HandleAllocated()) FOwner->CreateWnd();
}

void TScrollBarOptions::SetScrollBars(TScrollStyle value) {
  if (FScrollBars == value) return;
  FScrollBars = value;
  if (!FOwner->IsLoading() && FOwner->HandleAllocated()) FOwner->CreateWnd();
}

void TScrollBarOptions::SetHorizontalIncrement(std::uint16_t value) {
  FIncrementX = std::clamp<std::uint16_t>(value, 1, 10000);
}

void TScrollBarOptions::SetVerticalIncrement(std::uint16_t value) {
  FIncrementY = std::clamp<std::uint16_t>(value, 1, 10000);
}

}  // namespace veltrum::grid
