#include "mainwindow/export/core/detail/FilesCsvRows.h"

#include <charconv>

#include "platform/pure/PathParts.h"
#include "scan/PartialListing.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow::exports::detail {
namespace {

using scan::FieldValue;
using scan::TMFT_RECORD;

template <typename T>
void AppendNumber(std::string& out, T value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// A file gets "." after its name when the name has no dot, so the row shows it is a
// file; a name ending in a dot gets one more, so that the re-import, which drops one
// final dot of a file row, gives back the name as it was.
bool NeedsDotSuffix(std::u16string_view name) {
  return name.find(u'.') == std::u16string_view::npos || name.back() == u'.';
}

}  // namespace

TFilesCsvRows::TFilesCsvRows(const TFilesCsvOptions& options, const TExportTree& tree, bool partial)
    : options_(options),
      tree_(tree),
      sortedByAllocated_(tree.SortedByAllocated()),
      partial_(partial),
      quoteDates_(CsvFieldNeedsQuotes(options.Locale.DateSeparator + options.Locale.TimeSeparator)) {
  if (options_.CommandLineMode) {
    filters_ = std::make_unique<TExportFilters>(options_.Switches.Filter, options_.Switches.FilterExclude,
                                                options_.FolderSizes);
  }
}

TFilesCsvRows::~TFilesCsvRows() = default;

bool TFilesCsvRows::Passes(const TMFT_RECORD& record) const {
  if (!options_.CommandLineMode) return true;
  if (!filters_->Accepts(record)) return false;
  return scan::IsFolder(record) ? options_.Switches.ExportFolders : options_.Switches.ExportFiles;
}

// ROOT, FOLDERNAME, FILENAME, FILEEXT from the path without its suffix. A path from "/"
// has the root "/" and the rest relative to it; a Windows-made path keeps its drive
// ("C:") or server ("//server/") as root.
void TFilesCsvRows::AppendSplitName(std::string_view whole, bool suffixed, std::string& out) const {
  std::string_view root;
  std::string_view rest;
  if (whole.size() > 1 && whole[1] == ':') {
    root = whole.substr(0, 2);
    rest = whole.size() > 3 ? whole.substr(3) : std::string_view();
  } else if (!whole.empty() && whole.front() == '/') {
    root = whole.substr(0, 1);
    rest = whole.substr(1);
  } else if (const std::size_t slash = whole.size() > 2 ? whole.find('/', 2) : std::string_view::npos;
             slash != std::string_view::npos) {
    root = whole.substr(0, slash + 1);
    rest = whole.substr(slash + 1);
  } else {
    rest = whole;
  }
  std::string_view name = platform::LastPartOf(rest);
  std::string_view folder = rest.substr(0, rest.size() - name.size());
  if (!folder.empty()) folder.remove_suffix(1);  // the "/" before the name
  std::string_view extension;
  if (!suffixed) {
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
      extension = name.substr(dot + 1);
      name = name.substr(0, dot);
    }
  }
  for (const std::string_view field : {root, folder, name, extension}) {
    out.push_back(',');
    AppendCsvField(out, field, true);
  }
}

double TFilesCsvRows::ShareOfParent(const TExportNode& node) const {
  if (node.ParentRecord == nullptr) return 100.0;
  const TMFT_RECORD& record = *node.Record;
  const TMFT_RECORD& parent = *node.ParentRecord;
  const std::uint64_t own = scan::ShownTotal(record, sortedByAllocated_);
  const std::uint64_t whole = scan::SubtreeTotal(parent, sortedByAllocated_);
  return whole == 0 ? 0.0 : static_cast<double>(own) / static_cast<double>(whole) * 100.0;
}

// A record without a date has day 0, written as every other date (1899/12/30 01:00:00
// in Berlin), so a reader that takes the date's digits at their fixed places reads the
// row; the re-import turns that moment back into no date.
void TFilesCsvRows::AppendDate(double utcDate, std::string& out) {
  if (!quoteDates_) {
    AppendLocalCsvDate(out, scan::UTCToLocal(utcDate), options_.Locale);
    return;
  }
  date_.clear();
  AppendLocalCsvDate(date_, scan::UTCToLocal(utcDate), options_.Locale);
  AppendCsvField(out, date_, false);
}

bool TFilesCsvRows::AppendRow(const TExportNode& node, std::string_view path, std::string& out) {
  const TMFT_RECORD& record = *node.Record;
  if (!Passes(record)) return false;
  const bool folder = scan::IsFolder(record);
  const bool suffixed = folder ? (path.empty() || path.back() != '/') : NeedsDotSuffix(scan::RecordName(record));
  // The path between quotes, with its suffix inside them.
  AppendCsvField(out, path, true);
  if (suffixed) out.insert(out.end() - 1, folder ? '/' : '.');
  out.push_back(',');
  AppendNumber(out, scan::SubtreeTotal(record, false));
  // A leading 0 marks a further name, which the re-import reads back as uncounted.
  out += scan::IsUncountedName(record) ? ",0" : ",";
  AppendNumber(out, scan::SubtreeTotal(record, true));
  out.push_back(',');
  AppendDate(record.ModifiedDate, out);
  out.push_back(',');
  AppendNumber(out, FieldValue(record.DOSAttrib));
  out.push_back(',');
  AppendNumber(out, FieldValue(record.SubFoldersNumFiles));
  out.push_back(',');
  AppendNumber(out, FieldValue(record.SubFoldersNumDirs));
  const bool capacityWritten = options_.CommandLineMode && AppendOptionalGroups(node, path, suffixed, out);
  if (partial_) AppendPartialMark(record, capacityWritten, out);
  out += "\r\n";
  return true;
}

void TFilesCsvRows::AppendPartialMark(const TMFT_RECORD& record, bool capacityWritten, std::string& out) const {
  const std::string_view mark = scan::PartialMark(record);
  if (mark.empty()) return;  // the row ends before the column it has nothing for
  // The capacity column before it, which only a root's row fills, stays empty.
  if (options_.CommandLineMode && options_.Switches.ExportDriveCapacity && !capacityWritten) out.push_back(',');
  out.push_back(',');
  AppendCsvField(out, mark, false);
}

bool TFilesCsvRows::AppendOptionalGroups(const TExportNode& node, std::string_view path, bool suffixed,
                                         std::string& out) {
  const TMFT_RECORD& record = *node.Record;
  const TExportSwitches& s = options_.Switches;
  if (s.ExportMftRecNo) {
    out.push_back(',');
    AppendNumber(out, static_cast<std::int64_t>(FieldValue(record.RecNo)));
    out.push_back(',');
    AppendNumber(out, record.ParentMFTRec ? static_cast<std::int64_t>(FieldValue(record.ParentMFTRec->RecNo)) : 0);
  }
  if (s.ExportAllDates) {
    out.push_back(',');
    AppendDate(record.LastAccessDate, out);
    out.push_back(',');
    AppendDate(record.CreatedDate, out);
  }
  if (s.ExportAllSizes) {
    out.push_back(',');
    AppendNumber(out, scan::OwnFilesTotal(record, false));
    out.push_back(',');
    AppendNumber(out, scan::OwnFilesTotal(record, true));
  }
  if (s.ExportSplitFileName) {
    AppendSplitName(path, suffixed, out);
  }
  if (s.ExportPercentOfParent) {
    out.push_back(',');
    AppendCsvField(out, FormatCsvFixed(ShareOfParent(node), 2, options_.Locale), false);
  }
  return s.ExportDriveCapacity && record.ParentMFTRec == nullptr && AppendCapacity(node, path, out);
}

// Only a root row states a capacity: the scanned volume's where its scan knows it (a
// volume or image read raw), the file system's that holds a local root path read from
// the disk, and an empty field where the scan read no volume (a listing). A root read
// from the disk that is no local path (a portable device) has none to ask.
bool TFilesCsvRows::AppendCapacity(const TExportNode& root, std::string_view path, std::string& out) {
  using From = scan::TScannedCapacity::From;
  const scan::TScannedCapacity capacity = tree_.CapacityOf(root);
  if (capacity.from == From::Volume) {
    out.push_back(',');
    AppendNumber(out, capacity.bytes);
  } else if (capacity.from == From::Nowhere) {
    out.push_back(',');
  } else if (!path.empty() && path.front() == '/') {
    capacityPath_.assign(path);
    out.push_back(',');
    AppendNumber(out,
                 options_.DriveCapacity ? options_.DriveCapacity(capacityPath_) : QueryDriveCapacity(capacityPath_));
  } else if (path.size() > 1 && path[1] == ':') {
    out += ",-1";
  } else {
    return false;
  }
  return true;
}

}  // namespace veltrum::mainwindow::exports::detail
