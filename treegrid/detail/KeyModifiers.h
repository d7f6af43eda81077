// The modifier keys the tree's mouse and keyboard handling tells apart.
#pragma once

#include <Qt>

namespace veltrum::grid {

// Shift, Alt and Ctrl of keys; the others (keypad, Meta) mean nothing to the tree.
inline Qt::KeyboardModifiers ShiftAltCtrl(Qt::KeyboardModifiers Keys) {
  return Keys & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
}

}  // namespace veltrum::grid
