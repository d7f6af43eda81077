// The application's exception handler for an error a control catches because its own
// work must go on (a hint measured half-way, a drop to be cleaned up, a worker thread's
// failure): the error is raised again from the event loop, on the user-interface thread,
// where the application handles what its event handlers raise.
#pragma once

#include <exception>

namespace veltrum::toolkit {

// Callable from any thread; without an application object the error is dropped, as
// nothing would handle it.
void HandleApplicationException(std::exception_ptr Error);

}  // namespace veltrum::toolkit
