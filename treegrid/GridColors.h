// TGTColors, the tree's seventeen named colours, and TScrollBarOptions, which scroll
// bars the tree shows and how far a line step moves. Both are owned by the tree.
//
// Colours are stored as TColor; system colours resolve to the tree's palette when
// something is painted, which is how the light and the dark appearance reach the
// tree (the dark appearance is a Fusion palette, not a separate control style).
#pragma once

#include "platform/toolkit/Color.h"

#include <array>
#include <cstdint>

namespace veltrum::grid {

class TBaseGridTree;
using toolkit::TColor;

enum TGTColorIndex : std::uint8_t {
  DisabledColorIndex, DropMarkColorIndex, DropTargetColorIndex, FocusedSelectionColorIndex,
  GridLineColorIndex, TreeLineColorIndex, UnfocusedSelectionColorIndex, BorderColorIndex,
  HotColorIndex, FocusedSelectionBorderColorIndex, UnfocusedSelectionBorderColorIndex,
  DropTargetBorderColorIndex, SelectionRectangleBlendColorIndex, SelectionRectangleBorderColorIndex,
  HeaderHotColorIndex, SelectionTextColorIndex, UnfocusedColorIndex,
};
inline constexpr int ColorCount = 17;

class TGTColors {
 public:
  explicit TGTColors(TBaseGridTree* owner);
  void Assign(const TGTColors& source);

  TColor GetColor(TGTColorIndex index) const { return FColors[index]; }
  void SetColor(TGTColorIndex index, TColor value);

  TColor DisabledColor() const { return GetColor(DisabledColorIndex); }
  TColor DropMarkColor() const { return GetColor(DropMarkColorIndex); }
  TColor DropTargetColor() const { return GetColor(DropTargetColorIndex); }
  TColor FocusedSelectionColor() const { return GetColor(FocusedSelectionColorIndex); }
  TColor GridLineColor() const { return GetColor(GridLineColorIndex); }
  TColor TreeLineColor() const { return GetColor(TreeLineColorIndex); }
  TColor UnfocusedSelectionColor() const { return GetColor(UnfocusedSelectionColorIndex); }
  TColor BorderColor() const { return GetColor(BorderColorIndex); }
  TColor HotColor() const { return GetColor(HotColorIndex); }
  TColor FocusedSelectionBorderColor() const { return GetColor(FocusedSelectionBorderColorIndex); }
  TColor UnfocusedSelectionBorderColor() const { return GetColor(UnfocusedSelectionBorderColorIndex); }
  TColor DropTargetBorderColor() const { return GetColor(DropTargetBorderColorIndex); }
  TColor SelectionRectangleBlendColor() const { return GetColor(SelectionRectangleBlendColorIndex); }
  TColor SelectionRectangleBorderColor() const { return GetColor(SelectionRectangleBorderColorIndex); }
  TColor HeaderHotColor() const { return GetColor(HeaderHotColorIndex); }
  TColor SelectionTextColor() const { return GetColor(SelectionTextColorIndex); }
  TColor UnfocusedColor() const { return GetColor(UnfocusedColorIndex); }

  void SetFocusedSelectionColor(TColor v) { SetColor(FocusedSelectionColorIndex, v); }
  void SetFocusedSelectionBorderColor(TColor v) { SetColor(FocusedSelectionBorderColorIndex, v); }
  void SetUnfocusedSelectionColor(TColor v) { SetColor(UnfocusedSelectionColorIndex, v); }
  void SetUnfocusedSelectionBorderColor(TColor v) { SetColor(UnfocusedSelectionBorderColorIndex, v); }
  void SetGridLineColor(TColor v) { SetColor(GridLineColorIndex, v); }
  void SetTreeLineColor(TColor v) { SetColor(TreeLineColorIndex, v); }

  // The tree's background colour, the header's and the nodes' normal text colours.
  TColor BackGroundColor() const;
  TColor HeaderFontColor() const;
  TColor NodeFontColor() const;
  TColor GetSelectedTextColor(bool Focused) const;

 private:
  TBaseGridTree* FOwner;
  std::array<TColor, ColorCount> FColors;
};

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TScrollBarStyle : std::uint8_t { sbmRegular, sbm3D };

class TScrollBarOptions {
 public:
  explicit TScrollBarOptions(TBaseGridTree* owner) : FOwner(owner) {}
  void Assign(const TScrollBarOptions& source);

  bool AlwaysVisible() const { return FAlwaysVisible; }
  void SetAlwaysVisible(bool value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  TScrollBarStyle ScrollBarStyle() const { return FScrollBarStyle; }
  void SetScrollBarStyle(TScrollBarStyle value) { FScrollBarStyle = value; }
  // Pixels per line step, 1..10000.
  std::uint16_t HorizontalIncrement() const { return FIncrementX; }
  void SetHorizontalIncrement(std::uint16_t value);
  std::uint16_t VerticalIncrement() const { return FIncrementY; }
  void SetVerticalIncrement(std::uint16_t value);
  TBaseGridTree* Owner() const { return FOwner; }

  bool Horizontal() const { return FScrollBars == ssHorizontal || FScrollBars == ssBoth; }
  bool Vertical() const { return FScrollBars == ssVertical || FScrollBars == ssBoth; }

 private:
  bool FAlwaysVisible = false;
  TBaseGridTree* FOwner;
  TScrollStyle FScrollBars = ssBoth;
  TScrollBarStyle FScrollBarStyle = sbmRegular;
  std::uint16_t FIncrementX = 20;
  std::uint16_t FIncrementY = 20;
};

}  // namespace veltrum::grid
