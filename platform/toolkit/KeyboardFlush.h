// Drops the keys typed while the user-interface thread was busy (a long drawing held the
// event loop), so that a command the keys ran once is not run again by keys the user
// pressed before its result showed: a second F11 typed during the redraw of the first.
#pragma once

class QWidget;

namespace veltrum::toolkit {

// Every key press and release queued for the window (and the widgets in it) is taken off
// the queue and dropped; the other events queued meanwhile are handled as usual. Keys
// typed after the call reach the window.
void FlushKeyboardMessages(QWidget& window);

}  // namespace veltrum::toolkit
