// A wait on the user-interface thread that keeps the window live: its events are handled
// meanwhile. Such a wait is run only here, and with a timer: the loop looks at its
// condition again at least every few milliseconds, so a wake-up that never comes costs a
// moment rather than the rest of the run (platform/BoundedWait.h holds the other waits).
#pragma once

#include <functional>

namespace veltrum::toolkit {

// Handles the thread's events until done() holds. Whoever makes it hold from another
// thread wakes the loop (QAbstractEventDispatcher::wakeUp); it looks anyway every 100 ms.
void ProcessEventsUntil(const std::function<bool()>& done);

}  // namespace veltrum::toolkit
