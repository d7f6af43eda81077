// What a drop target needs of a window it is registered on: its place in the window
// tree, coordinates, scroll bars and the switch that lets it receive drops. The Qt
// adapter implements it over a widget or a bare window; tests use a fake.
#pragma once

#include "dragdrop/DataObjectFwd.h"

#include <cstdint>

namespace veltrum::dragdrop {

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom lie outside, as the platform's rectangle test has it.
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

enum class TScrollBarKind : std::uint8_t { Horizontal = 1, Vertical = 2 };
using TScrollBarKinds = std::uint8_t;

struct TScrollInfo {
  int Min = 0, Max = 0, Page = 0, Pos = 0;
};

enum class TScrollDirection : std::uint8_t { sdUp = 1, sdDown = 2, sdLeft = 4, sdRight = 8 };
using TScrollDirections = std::uint8_t;

class TDropControl {
 public:
  virtual ~TDropControl() = default;
  virtual TDropControl* ParentControl() const = 0;
  virtual TPoint ScreenToClient(TPoint screen) const = 0;
  virtual TRect ClientRect() const = 0;
  // The scroll bars the window shows.
  virtual TScrollBarKinds ScrollBars() const { return 0; }
  virtual TScrollInfo ScrollInfo(TScrollBarKind) const { return {}; }
  // One line in one direction.
  virtual void ScrollLine(TScrollDirection) {}
  // The height of a horizontal scroll bar and the width of its arrow, for the zone.
  virtual int ScrollBarHeight() const { return 16; }
  virtual int ScrollArrowWidth() const { return 16; }
  // Registration: the window starts or stops receiving drags.
  virtual void SetAcceptDrops(bool accept) = 0;
  // A raw window's own registration (a drop target's WinTarget). A window has at most
  // one: while one holds it, registering answers DRAGDROP_E_ALREADYREGISTERED and
  // changes nothing; revoking ends whichever registration holds it.
  virtual HRESULT RegisterDragDrop() = 0;
  virtual void RevokeDragDrop() = 0;

  bool IsChildOf(const TDropControl* ancestor) const {
    for (auto* c = ParentControl(); c; c = c->ParentControl())
      if (c == ancestor) return true;
    return false;
  }
};

}  // namespace veltrum::dragdrop
