// How many table passes are running in the process. The volume's $UpCase replaces the
// process-wide upper-case table only while none runs, so a dump command or a second
// engine made during a scan never rewrites the table a decoder is reading.
#pragma once

namespace veltrum::scan::detail {

void TablePassStarted() noexcept;
void TablePassEnded() noexcept;
bool TablePassRunning() noexcept;

// Holds the count up for the lifetime of one pass.
class TablePassScope {
 public:
  TablePassScope() { TablePassStarted(); }
  ~TablePassScope() { TablePassEnded(); }
  TablePassScope(const TablePassScope&) = delete;
  TablePassScope& operator=(const TablePassScope&) = delete;
};

}  // namespace veltrum::scan::detail
