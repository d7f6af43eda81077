// The threads a scan runs on: for a folder scan, the scan's own thread and the threads
// that list folders beside it. Whoever must leave room for them (the window's check of
// the machine's limits before it starts) asks here.
#pragma once

namespace veltrum::scan {

// Listing threads besides the scan thread that a folder scan starts (fewer when no more
// can be started).
unsigned FolderListingThreads();

}  // namespace veltrum::scan
