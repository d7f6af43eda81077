// A delete's report the user could not be shown (the window closed while the delete ran,
// and the close stopped it) is kept in a record of its own (platform/WorkRecords.h) until
// the next start shows it: the user learns it where the user looks, not on a standard
// error no one may read. A record's line holds the report's words as they were shown.
#pragma once

#include <string>
#include <vector>

namespace veltrum::platform {

// Keeps `report` for the next start; false with errno set where no record can be made.
bool KeepUntoldReport(const std::string& report);

// The reports kept by runs that ended, each taken once: its record goes with it.
std::vector<std::string> TakeUntoldReports();

}  // namespace veltrum::platform
