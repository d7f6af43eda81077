#include "platform/removal/UntoldReports.h"

#include "platform/WorkRecords.h"

namespace veltrum::platform {
namespace {

constexpr char kReportRecordKind[] = "report";
constexpr char kReportLine[] = "report";

}  // namespace

bool KeepUntoldReport(const std::string& report) {
  // Held while this process lives, and left behind when it ends: taken by a run after.
  WorkRecord record = WorkRecord::Begin(kReportRecordKind);
  return record.Valid() && record.Add({kReportLine, report});
}

std::vector<std::string> TakeUntoldReports() {
  std::vector<std::string> reports;
  ForEachRecord(kReportRecordKind, [&reports](ReadRecord& record) {
    if (record.running || record.lockError != 0) return;
    for (const RecordLine& line : record.lines) {
      if (line.size() == 2 && line[0] == kReportLine) reports.push_back(line[1]);
    }
    record.Finish();
  });
  return reports;
}

}  // namespace veltrum::platform
