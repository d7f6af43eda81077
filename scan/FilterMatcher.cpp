// Tests records against a parsed filter. Runs once per record of a scan, so names are
// compared in place, a term stops at its first true alternative and the filter at its
// first false term, and the full path is built at most once per call, only for the
// alternatives that need it.
#include <string>

#include "platform/LocalTime.h"
#include "platform/PerThread.h"
#include "platform/pure/DayCount.h"
#include "scan/Filters.h"
#include "scan/detail/LocalDays.h"

namespace veltrum::scan {

namespace {

template <typename Number>
bool Compare(Number value, std::int32_t op, Number operand) {
  switch (op) {
    case foEqual: return value == operand;
    case foGreater: return value > operand;
    case foGreaterEqual: return value >= operand;
    case foLess: return value < operand;
    case foLessEqual: return value <= operand;
    default: return false;
  }
}

// One record under test, with its full path built on first need.
class RecordUnderTest {
 public:
  explicit RecordUnderTest(const TMFT_RECORD& record) : record_(record) {}

  const TMFT_RECORD& Record() const { return record_; }
  std::u16string_view Name() const { return RecordName(record_); }
  bool HasPath() const { return built_; }

  std::u16string_view Path() {
    if (!built_) {
      // One buffer per thread keeps its capacity from record to record.
      std::u16string& buffer = platform::ThisThreads<std::u16string, struct MatchedPathTag>();
      BuildPathTo(&record_, false, buffer);
      path_ = buffer;
      built_ = true;
    }
    return path_;
  }

 private:
  const TMFT_RECORD& record_;
  std::u16string_view path_;
  bool built_ = false;
};

bool MatchComparison(const TFilterItem& item, RecordUnderTest& subject, TFolderSizes folderSizes) {
  const TMFT_RECORD& record = subject.Record();
  switch (item.sizeoptype) {
    case ftFileSize:
    case ftAllocSize:
      if (folderSizes == TFolderSizes::NeverMatch && IsFolder(record)) return false;
      return Compare<std::uint64_t>(item.sizeoptype == ftFileSize ? record.FileSize : record.AllocSize, item.sizeop,
                                    item.sizebytes);
    case ftModifiedDate:
      return Compare<std::int32_t>(detail::LocalDayOfUtc(record.ModifiedDate), item.sizeop, item.sodate);
    case ftFilenameLen:
      return Compare<std::uint64_t>(record.FilenameLen, item.sizeop, item.sizebytes);
    case ftPathLen:
      return Compare<std::uint64_t>(subject.Path().size(), item.sizeop, item.sizebytes);
    default:
      return false;
  }
}

bool HasNoDot(std::u16string_view name) { return name.find(u'.') == std::u16string_view::npos; }

bool OccursInNameOrAncestors(std::u16string_view pattern, const TMFT_RECORD* record) {
  // Brent's cycle check: a damaged, looping parent chain ends the walk.
  const TMFT_RECORD* checkpoint = record;
  std::size_t steps = 0;
  std::size_t power = 1;
  for (const TMFT_RECORD* r = record; r != nullptr; r = r->ParentMFTRec) {
    if (PosUpcase(pattern, RecordName(*r)) > 0) return true;
    if (r->ParentMFTRec == checkpoint) return false;
    if (++steps == power) {
      checkpoint = r->ParentMFTRec;
      power *= 2;
      steps = 0;
    }
  }
  return false;
}

bool MatchText(const TFilterItem& item, RecordUnderTest& subject, bool pathMode) {
  const bool folder = IsFolder(subject.Record());
  if (item.foldersonly) return folder;
  if (item.filesonly) return !folder;
  const std::u16string_view pattern = item.Text();
  if (!pathMode) {
    if (item.FilterNoExtension) return HasNoDot(subject.Name());
    if (item.wildcards) return WildcardMatch(pattern, subject.Name());
    return PosUpcase(pattern, subject.Name()) > 0;
  }
  if (item.wildcards || item.backslash) {
    if (item.FilterNoExtension) return HasNoDot(subject.Name());
    if (item.wildcards) return WildcardMatch(pattern, subject.Path());
    return PosUpcase(pattern, subject.Path()) > 0;
  }
  // A pattern without a separator occurs in the path exactly when it occurs in one of
  // its names, so a path already built serves as well as the walk up the parents.
  if (subject.HasPath()) return PosUpcase(pattern, subject.Path()) > 0;
  return OccursInNameOrAncestors(pattern, &subject.Record());
}

bool Match(const TMFT_RECORD* record, const TFilters_AND& filters, bool pathMode, TFolderSizes folderSizes) {
  if (filters.empty()) return true;
  if (record == nullptr) return false;
  RecordUnderTest subject(*record);
  for (const TFilters_OR& term : filters) {
    bool termTrue = false;
    for (const TFilterItem& item : term) {
      const bool result =
          item.sizeop >= 1 ? MatchComparison(item, subject, folderSizes) : MatchText(item, subject, pathMode);
      if (result != item.NOTFlag) {
        termTrue = true;
        break;
      }
    }
    if (!termTrue) return false;
  }
  return true;
}

}  // namespace

bool MatchFilters(const TMFT_RECORD* record, const TFilters_AND& filters, bool pathMode, TFolderSizes folderSizes) {
  return Match(record, filters, pathMode, folderSizes);
}

bool MatchFiltersPath(const TMFT_RECORD* record, const TFilters_AND& filters, TFolderSizes folderSizes) {
  return Match(record, filters, true, folderSizes);
}

namespace {

// Local time minus UTC, in milliseconds, at a moment given in milliseconds from
// 1899-12-30 00:00 UTC.
std::int64_t OffsetAt(std::int64_t milliseconds) {
  constexpr std::int64_t kEpoch = platform::kUnixEpochDay * platform::kMillisecondsPerDay;
  const std::int64_t sinceEpoch = milliseconds - kEpoch;
  const std::int64_t second = sinceEpoch / 1000 - (sinceEpoch % 1000 < 0 ? 1 : 0);
  return platform::UtcOffsetAt(second) * 1000;
}

}  // namespace

// Both directions move the moment on a straight line of whole milliseconds, so that a
// date before 1899-12-30 (whose time of day counts away from zero) moves the right way,
// and a local time read from its text turns back into exactly the moment it was written
// for: day 0, the date of a record without one, comes back as 0 in every zone.
double UTCToLocal(double utcDate) {
  if (!platform::HasCalendarForm(utcDate)) return utcDate;
  const std::int64_t utc = platform::MillisecondsOfDayCount(utcDate);
  return platform::DayCountOfMilliseconds(utc + OffsetAt(utc));
}

double LocalToUTC(double localDate) {
  if (!platform::HasCalendarForm(localDate)) return localDate;
  // The offset at the local time read as UTC is at most one change away from the right
  // one; a second step lands on a moment whose offset gives this local time back.
  const std::int64_t local = platform::MillisecondsOfDayCount(localDate);
  const std::int64_t guess = local - OffsetAt(local);
  return platform::DayCountOfMilliseconds(local - OffsetAt(guess));
}

std::int32_t LocalDayOf(double utcDate) { return detail::LocalDayOfUtc(utcDate); }

}  // namespace veltrum::scan
