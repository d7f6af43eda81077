// TShiftState: the keys and the mouse buttons a drag over the tree is told with. Qt
// keeps the two apart (keyboard modifiers, mouse buttons); the tree's drag handlers
// take them together, as one state.
#pragma once

#include <Qt>

namespace veltrum::grid {

struct TShiftState {
  Qt::KeyboardModifiers Keys;  // Shift, Ctrl and Alt
  Qt::MouseButtons Buttons;    // the left, middle and right button

  friend bool operator==(const TShiftState& A, const TShiftState& B) {
    return A.Keys == B.Keys && A.Buttons == B.Buttons;
  }
};

}  // namespace veltrum::grid
