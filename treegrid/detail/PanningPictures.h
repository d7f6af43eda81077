// The pictures of wheel panning: the marker shown where the middle button was pressed,
// and the cursors that say where the view moves. They are drawn here, arrows on a disc
// in the directions named.
#pragma once

#include <QCursor>
#include <QImage>

#include <cstdint>

namespace veltrum::grid {

enum class TPanningPicture : std::uint8_t {
  MoveAll,         // every direction
  MoveEastWest,    // sideways only
  MoveNorthSouth,  // up and down only
  MoveNorth,
  MoveSouth,
  MoveEast,
  MoveWest,
  MoveNorthEast,
  MoveNorthWest,
  MoveSouthEast,
  MoveSouthWest,
};

// The panning marker: 32 x 32 pixels, magenta (0xFF00FF) where it is transparent.
inline constexpr QRgb PanningKeyColor = 0xFFFF00FF;
QImage PanningMarkerImage(TPanningPicture Picture);
// The cursor of that direction, its hot spot in the middle.
QCursor PanningCursor(TPanningPicture Picture);

}  // namespace veltrum::grid
