// Drops the keys typed while the user-interface thread was busy (a long drawing held the
// event loop), so that a command the keys ran once is not run again by keys the user
// pressed before its result showed: a second F11 typed during the redraw of the first.
#pragma once

class QWidget;

namespace veltrum::toolkit {

// Every key press and release the window system queued for the window (and the widgets
// in it) before the call is dropped when the event loop reaches it; keys typed after the
// call reach the window. Nothing is delivered inside the call: a click, a timer or a
// queued call waiting meanwhile runs after the command that flushes has returned, in
// the order it came, never in the middle of it. The window system tells which keys came
// before only under X11; elsewhere (Wayland, the offscreen platform) no key is dropped.
void FlushKeyboardMessages(QWidget& window);

}  // namespace veltrum::toolkit
