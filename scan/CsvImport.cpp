// The CSV re-import: rebuilds folder and file records from a file of the CSV export,
// made here ("/" paths) or on Windows ("\" paths below drive letters or servers).
//
// The lines it reads and how it reads them are written down once, in docs/FORMATS.md
// ("CSV export of files and folders", re-import); change the export with it. Folders
// missing from the file carry no date; a "/" listing matches folder names exactly,
// since Linux names may differ only by case.
//
// Dates are written in local time and stored in UTC, as every other source stores them;
// an empty date is a record without one. Any line the export writes reads back, however
// long, with names that hold quotes, separators or line breaks. A damaged line is left
// out and counted, never read as something else: a path that is not absolute (its
// opening quote lost), a quote out of place or more columns than the header names (a
// quote or a line break lost, rows run together), a quoted path that runs on into what
// are plainly further rows, a size or date that is no size or date, a last line without
// its line end (the file was cut short), a line that is no row but holds a row's columns
// (the header among them: a row that ran into it is gone).
// A damaged stretch of several lines is read again line by line, so the rows a stray
// quote swallowed come back. The warning names the lines (CsvDamage.h); the import fails
// only when nothing could be read.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/AsciiText.h"
#include "platform/DataFile.h"
#include "platform/DebugLog.h"
#include "platform/FileNames.h"
#include "platform/ShownInput.h"
#include "scan/Filters.h"
#include "scan/NtfsFiles.h"
#include "scan/RecordSink.h"
#include "scan/UpcaseTable.h"
#include "scan/detail/CsvDamage.h"
#include "scan/detail/CsvLineReader.h"
#include "platform/ErrorText.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace {

using detail::CsvFieldReader;

std::u16string Folded(std::u16string_view path) {
  std::u16string folded(path);
  for (char16_t& unit : folded) unit = UpcaseUnit(unit);
  return folded;
}

std::int32_t ToInt32(std::int64_t value) {
  return value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()
             ? 0
             : static_cast<std::int32_t>(value);
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Rooted at "/", at a drive ("C:", "C:\") or at a server ("\\server"): every path the
// export writes is. A path without its root has lost the opening quote before it.
bool IsAbsolutePath(std::u16string_view path) {
  if (path.empty()) return false;
  if (path.front() == u'/') return true;
  if (path.size() >= 3 && path[0] == u'\\' && path[1] == u'\\') return true;
  return path.size() >= 2 && platform::IsAsciiLetter(path[0]) && path[1] == u':' &&
         (path.size() == 2 || path[2] == u'\\' || path[2] == u'/');
}

std::string_view WithoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// What became of one line.
struct LineOutcome {
  enum Kind { Made, Ignored, Refused } kind;
  std::string reason;  // why a row was refused
};

LineOutcome Refused(std::string reason) { return {LineOutcome::Refused, std::move(reason)}; }

struct FolderKey {
  PMFT_RECORD parent = nullptr;
  std::u16string name;
  bool operator==(const FolderKey&) const = default;
};

struct FolderKeyHash {
  std::size_t operator()(const FolderKey& key) const {
    return std::hash<std::u16string>{}(key.name) ^ (std::hash<PMFT_RECORD>{}(key.parent) * 0x9E3779B97F4A7C15ull);
  }
};

class CsvImport {
 public:
  // A listing may hold several top folders (one per drive or server), so no record is
  // its root: every record is numbered in the order made, from the root's number on.
  explicit CsvImport(TNTFS_FILES& engine) : engine_(engine), sink_(engine, kRootFolderRecNo) {}

  // The first line names the columns: a row with more has taken in the next row. A
  // header with fewer than the export's seven (or none) allows seven; one that a row ran
  // into counts its own columns only.
  void SetHeader(std::string_view header) {
    CsvFieldReader fields(header.substr(0, detail::FirstRowPosition(header)));
    while (!fields.AtEnd()) fields.Next();
    maxColumns_ = std::max(fields.Count(), kExportColumns);
  }

  // A logical line (a quoted field may hold line breaks) beginning on line `first` of
  // the file; ended: it ended in a line break. A refused row goes to damage. A refused
  // line of several lines is read again line by line: a quote out of place there makes
  // one line of many rows, and those rows are plainly rows of their own.
  void ReadLogicalLine(std::string_view line, std::int64_t first, bool ended, detail::CsvDamage& damage) {
    const bool several = line.find('\n') != std::string_view::npos;
    if (!several) {
      ReadPhysicalLine(line, first, ended, damage);
      return;
    }
    if (ended) {
      LineOutcome outcome = ReadLine(line);
      if (outcome.kind != LineOutcome::Refused) return;
      platform::DebugLog("LoadFromCSV - lines from " + std::to_string(first) + " read one by one: " + outcome.reason);
    }
    std::int64_t number = first;
    for (std::size_t at = 0;; ++number) {
      const std::size_t lineBreak = line.find('\n', at);
      const bool last = lineBreak == std::string_view::npos;
      ReadPhysicalLine(WithoutCarriageReturn(line.substr(at, last ? std::string_view::npos : lineBreak - at)), number,
                       ended || !last, damage);
      if (last) break;
      at = lineBreak + 1;
    }
  }

  bool HasFolders() const { return !exact_.empty(); }
  bool HasFiles() const { return hasFiles_; }
  // Reports the rows taken so far, with the share of the file read as a percentage.
  void ReportProgress(int percent) { sink_.ReportProgress(percent); }
  std::size_t FilledInPlace() const { return filledInPlace_; }

 private:
  static constexpr std::size_t kExportColumns = 7;  // path, size, allocated, date, attributes, files, folders
  static constexpr std::size_t kLeastColumns = 5;   // a row's columns up to its attributes

  void ReadPhysicalLine(std::string_view line, std::int64_t number, bool ended, detail::CsvDamage& damage) {
    if (IsBlank(line)) return;
    if (!ended) {
      damage.LeftOut(number, "the file ends inside this line: it has no line end, so it was cut short",
                     detail::RowsHeld(line));
      return;
    }
    const LineOutcome outcome = ReadLine(line);
    if (outcome.kind == LineOutcome::Refused) damage.LeftOut(number, outcome.reason, detail::RowsHeld(line));
  }

  // One line after the first: a record made, no data line (ignored), or a refused row,
  // for which nothing is made.
  LineOutcome ReadLine(std::string_view line) {
    // Column 1, the path: quoted (a doubled quote inside stands for one), or, in the
    // old form, the text from the second character up to the next quote.
    std::string_view rest;
    std::string_view pathText;
    CsvFieldReader quoted(line);
    const bool quotedPath = line.front() == '"';
    if (quotedPath) {
      if (line.find('"', 1) == std::string_view::npos) return Refused("the path has no closing quote");
      pathText = quoted.Next();
    } else {
      const std::size_t quote = line.find('"', 1);
      if (quote == std::string_view::npos || quote == 1) return NoDataLine(line);
      pathText = line.substr(1, quote - 1);
      rest = line.substr(std::min(line.size(), quote + 2));
    }
    std::u16string path = platform::DecodeFileName(pathText);
    if (path.empty()) return NoDataLine(line);
    if (!IsAbsolutePath(path)) return Refused("the path " + platform::QuotedInput(pathText) + " is not absolute");
    // A line break in a name is rare; one with a row's columns before it is a path whose
    // closing quote was lost, running on into the next rows.
    if (const std::size_t lineBreak = pathText.rfind('\n');
        lineBreak != std::string_view::npos && detail::CountRowTails(pathText.substr(0, lineBreak)) > 0)
      return Refused("the path runs on into the rows below it (a quote is missing)");
    if (separator_ == 0) DetectSeparator(path);
    const bool folder = path.back() == separator_;

    CsvFieldReader plain(rest);
    CsvFieldReader& fields = quotedPath ? quoted : plain;
    TMFT_RECORD values{};
    std::string problem = ReadValues(fields, folder, values);
    // The shape of the line counts before its values: a quote out of place or columns
    // beyond the header's are rows run together, whatever their fields read as.
    while (!fields.AtEnd()) fields.Next();
    const std::size_t columns = fields.Count() + (quotedPath ? 0 : 1);
    if (fields.Malformed()) return Refused("a quote is out of place (a quote or a line break is missing)");
    if (columns > maxColumns_)
      return Refused("the row has " + std::to_string(columns) + " columns, more than the header's " +
                     std::to_string(maxColumns_) + " (rows run together: a line break is missing)");
    if (columns < kLeastColumns) return Refused("the row ends after its " + std::to_string(columns) + " columns");
    if (!problem.empty()) return Refused(std::move(problem));
    Place(std::move(path), folder, values);
    return {LineOutcome::Made, {}};
  }

  // A line without a quoted path: ignored (an empty line, a second header), unless it
  // holds a row's columns, when it is a row that lost its quotes.
  static LineOutcome NoDataLine(std::string_view line) {
    if (detail::CountRowTails(line) == 0) return {LineOutcome::Ignored, {}};
    return Refused("the line holds a row's columns but no quoted path");
  }

  // Columns 2 to 5 (and 6 and 7 of a folder) into values; the first problem found, or
  // empty. A field is valid only until the next one is read (an unquoted field lives
  // in the reader), so each is parsed before the next is taken.
  static std::string ReadValues(CsvFieldReader& fields, bool folder, TMFT_RECORD& values) {
    std::string problem;
    // A size that is negative or no number at all would be taken as a huge or a zero
    // size: the row is refused instead.
    const std::string_view size = fields.Next();
    const std::optional<std::uint64_t> sizeValue = detail::ParseCsvSize(size);
    if (!sizeValue) problem = "the size " + platform::QuotedInput(size) + " is not a number of bytes";
    const std::string_view allocated = fields.Next();
    const std::optional<std::uint64_t> allocatedValue = detail::ParseCsvSize(allocated);
    if (!allocatedValue && problem.empty())
      problem = "the size " + platform::QuotedInput(allocated) + " is not a number of bytes";
    values.FileSize = sizeValue.value_or(0);
    values.AllocSize = allocatedValue.value_or(0);
    values.DoNotCountFlag = allocated.size() > 1 && allocated.front() == '0';
    double modified = 0;
    const std::string_view date = fields.Next();
    if (IsBlank(date)) {
      modified = 0;  // the export's form of a record without a date
    } else if (detail::ParseCsvDate(date, modified)) {
      modified = LocalToUTC(modified);
    } else if (problem.empty()) {
      problem = "the date " + platform::QuotedInput(date) + " is not valid";
    }
    values.ModifiedDate = modified;  // the record is packed: no reference into it
    values.DOSAttrib = static_cast<std::uint32_t>(ToInt32(detail::ParseCsvInt64(fields.Next())));
    if (folder) {
      values.FileRecFlags = kRecordIsFolder;
      values.SubFoldersNumFiles = ToInt32(detail::ParseCsvInt64(fields.Next()));
      values.SubFoldersNumDirs = ToInt32(detail::ParseCsvInt64(fields.Next()));
    }
    return problem;
  }

  // Makes the record of a row read whole (or fills the folder first made for a path
  // below it) and hangs it below its folder.
  void Place(std::u16string path, bool folder, const TMFT_RECORD& values) {
    if (folder) {
      if (path.size() > 1) path.pop_back();  // the root "/" keeps its name
      if (FillMadeFolder(path, values)) return;
    } else {
      engine_.CSVHasFilesFlag = true;
      hasFiles_ = true;
      DropExportDot(path);
    }
    PMFT_RECORD parent = ParentRecord(path);
    PMFT_RECORD record = NewMFTRecord();
    Fill(*record, values);
    SetRecordName(*record, NameOf(path));
    if (folder) {
      sink_.AddFolder(record, parent);
      Remember(parent, NameOf(path), record);
      sink_.CountFolder();
    } else {
      sink_.AddFile(record, parent);
      sink_.CountFile();
    }
  }

  // A folder first made for a path below it is filled in place, not made twice.
  bool FillMadeFolder(std::u16string_view path, const TMFT_RECORD& values) {
    PMFT_RECORD made = FindMadeFolder(path);
    if (!made) return false;
    Fill(*made, values);
    made_.erase(made);
    sink_.CountFolder();
    return true;
  }

  // The export follows a file name without a dot (or ending in one) with ".", so that
  // the row reads as a file; that dot is no part of the name.
  void DropExportDot(std::u16string& path) const {
    if (path.size() > 1 && path.back() == u'.' && path[path.size() - 2] != separator_) path.pop_back();
  }

  // The folder record path lies in, made with its missing ancestors; nil for a top
  // folder. Rows come folder by folder, so the last parent found is tried first.
  PMFT_RECORD ParentRecord(std::u16string_view path) {
    std::u16string_view parentPath;
    if (!ParentOf(path, parentPath)) return nullptr;
    if (cacheValid_ && parentPath == cachePath_) return cacheRecord_;
    if (PMFT_RECORD parent = Lookup(parentPath)) {
      CacheParent(parentPath, parent);
      return parent;
    }
    PMFT_RECORD made = FindOrCreateCSVFolder(parentPath);
    cacheValid_ = false;
    return made;
  }

  void CacheParent(std::u16string_view path, PMFT_RECORD record) {
    cachePath_.assign(path);
    cacheRecord_ = record;
    cacheValid_ = true;
  }

  void DetectSeparator(std::u16string_view path) {
    if (path.front() == u'/') {
      separator_ = u'/';
    } else if (path.find(u'\\') != std::u16string_view::npos) {
      separator_ = u'\\';
    } else if (path.find(u'/') != std::u16string_view::npos) {
      separator_ = u'/';
    }
    // A path with neither leaves the choice to a later line; it splits the same way.
  }

  bool IsBareServer(std::u16string_view path) const {
    return separator_ == u'\\' && path.size() > 2 && path[0] == u'\\' && path[1] == u'\\' &&
           path.find(u'\\', 2) == std::u16string_view::npos;
  }

  // The folder path holding path; false for a top folder (a drive, a server, the root).
  bool ParentOf(std::u16string_view path, std::u16string_view& parent) const {
    if (separator_ == 0 || IsBareServer(path)) return false;
    if (path.size() == 1 && path.front() == separator_) return false;
    const std::size_t last = path.rfind(separator_);
    if (last == std::u16string_view::npos) return false;
    // "/home" lies in the root "/".
    parent = last == 0 ? path.substr(0, 1) : path.substr(0, last);
    return true;
  }

  std::u16string_view NameOf(std::u16string_view path) const {
    if (separator_ == 0 || IsBareServer(path)) return path;
    std::size_t last = path.rfind(separator_);
    if (separator_ == u'\\') {
      const std::size_t drive = path.rfind(u':');
      if (drive != std::u16string_view::npos && (last == std::u16string_view::npos || drive > last)) {
        last = drive;
      }
    }
    if (last == std::u16string_view::npos) return path;
    const std::u16string_view name = path.substr(last + 1);
    return name.empty() ? path : name;
  }

  // The folder paths from the top down to path: "C:", "C:\a", "C:\a\b". Each step
  // looks back only over the last name, so a path of any depth splits in linear time.
  void SplitIntoLevels(std::u16string_view path) {
    levels_.clear();
    for (std::u16string_view current = path;;) {
      levels_.push_back(current);
      std::u16string_view up;
      if (!ParentOf(current, up)) break;
      current = up;
    }
    std::reverse(levels_.begin(), levels_.end());
  }

  // The folder named name directly in parent (nil: a top folder); the exact name
  // first, then, when allowed, the name in other case.
  PMFT_RECORD Child(PMFT_RECORD parent, std::u16string_view name, bool allowFolded) {
    key_.parent = parent;
    key_.name.assign(name);
    if (auto found = exact_.find(key_); found != exact_.end()) return found->second;
    if (!allowFolded) return nullptr;
    key_.name = Folded(name);
    if (auto found = folded_.find(key_); found != folded_.end()) return found->second;
    return nullptr;
  }

  // The folder record of path, found name by name from the top.
  PMFT_RECORD Find(std::u16string_view path, bool allowFolded) {
    SplitIntoLevels(path);
    PMFT_RECORD at = nullptr;
    for (const std::u16string_view level : levels_) {
      at = Child(at, NameOf(level), allowFolded);
      if (at == nullptr) return nullptr;
    }
    return at;
  }

  PMFT_RECORD Lookup(std::u16string_view path) { return Find(path, FoldsCase()); }

  // Windows listings ("\") come from file systems that ignore case; Linux listings do not.
  bool FoldsCase() const { return separator_ == u'\\'; }

  // An auto-made folder this folder line describes: the same path, or on a Windows-made
  // file the same path in other case.
  PMFT_RECORD FindMadeFolder(std::u16string_view path) {
    if (made_.empty()) return nullptr;
    PMFT_RECORD found = Find(path, FoldsCase());
    if (found && made_.count(found)) {
      ++filledInPlace_;
      return found;
    }
    return nullptr;
  }

  void Remember(PMFT_RECORD parent, std::u16string_view name, PMFT_RECORD record) {
    exact_.try_emplace(FolderKey{parent, std::u16string(name)}, record);
    folded_.try_emplace(FolderKey{parent, Folded(name)}, record);
  }

  static void Fill(TMFT_RECORD& record, const TMFT_RECORD& values) {
    record.FileSize = values.FileSize;
    record.AllocSize = values.AllocSize;
    record.DoNotCountFlag = values.DoNotCountFlag;
    record.ModifiedDate = values.ModifiedDate;
    record.DOSAttrib = values.DOSAttrib;
    record.SubFoldersNumFiles = values.SubFoldersNumFiles;
    record.SubFoldersNumDirs = values.SubFoldersNumDirs;
  }

  // The folder record of path, made with its missing ancestors (top first) when absent.
  PMFT_RECORD FindOrCreateCSVFolder(std::u16string_view path) {
    SplitIntoLevels(path);
    PMFT_RECORD parent = nullptr;
    for (const std::u16string_view level : levels_) {
      const std::u16string_view name = NameOf(level);
      if (PMFT_RECORD known = Child(parent, name, FoldsCase())) {
        parent = known;
        continue;
      }
      PMFT_RECORD folder = NewMFTRecord();
      SetRecordName(*folder, name);
      sink_.AddFolder(folder, parent);
      Remember(parent, name, folder);
      made_.insert(folder);
      parent = folder;
    }
    CacheParent(path, parent);
    return parent;
  }

  TNTFS_FILES& engine_;
  RecordSink sink_;
  char16_t separator_ = 0;
  std::size_t maxColumns_ = kExportColumns;
  bool hasFiles_ = false;
  std::size_t filledInPlace_ = 0;
  // Folders by parent and name (exact, and folded through the upper-case table), so a
  // lookup costs one step per name rather than a copy of every ancestor's whole path.
  std::unordered_map<FolderKey, PMFT_RECORD, FolderKeyHash> exact_;
  std::unordered_map<FolderKey, PMFT_RECORD, FolderKeyHash> folded_;
  std::unordered_set<PMFT_RECORD> made_;  // folders made from paths, not yet described
  FolderKey key_;
  std::vector<std::u16string_view> levels_;
  std::u16string cachePath_;
  PMFT_RECORD cacheRecord_ = nullptr;
  bool cacheValid_ = false;
};

using platform::ErrorText;

std::string MiB(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

bool TNTFS_FILES::LoadFromCSV(const std::u16string& fileName, bool& csvHasFilesFlag) {
  csvHasFilesFlag = false;
  CSVHasFilesFlag = false;
  FSourceRead = TSourceKind::CsvListing;
  const std::string path = platform::EncodeFileName(fileName);
  platform::DataFile file;
  if (const platform::DataFileFailure failure = platform::OpenDataFile(path, file);
      failure != platform::DataFileFailure::None)
    throw EScanError("Cannot open " + platform::QuotedInput(path) + ": " +
                     platform::DescribeDataFileFailure(failure, errno));
  const double total = file.size > 0 ? static_cast<double>(file.size) : 1.0;

  detail::CsvLineReader reader([&](char* data, std::size_t size) -> std::size_t {
    const auto got = platform::ReadSome(file.fd.Get(), std::span<char>(data, size));
    if (!got) throw EScanError("Cannot read " + platform::QuotedInput(path) + ": " + ErrorText(errno));
    return *got;
  });
  std::string_view line;
  CsvImport import(*this);
  std::int64_t lineNumber = 0;  // the last line of the file read so far
  detail::CsvDamage damage;
  if (reader.NextLine(line)) {
    import.SetHeader(line);  // the first line is never data
    lineNumber = 1 + std::count(line.begin(), line.end(), '\n');
    // A header never holds a row's columns: one that does lost its line end, and the
    // rows run into it are gone.
    if (const std::size_t rows = std::max(detail::CountRowStarts(line), detail::CountRowTails(line)); rows > 0)
      damage.LeftOut(1, "the first line, which names the columns, holds rows too (a line break is missing)", rows);
  }

  int lastPercent = -1;
  FCsvFailure.clear();
  CsvRowsLeftOut = 0;
  while (reader.NextLine(line)) {
    const std::int64_t first = lineNumber + 1;
    lineNumber = first + std::count(line.begin(), line.end(), '\n');
    if (reader.LineTooLong()) {
      damage.LeftOut(first, "the line is longer than " + MiB(detail::CsvLineReader::kMaxLineSize),
                     detail::RowsHeld(line));
    } else {
      import.ReadLogicalLine(line, first, reader.LineEnded(), damage);
    }
    // Reported when the percentage moves, not per line: a file of millions of lines
    // would otherwise relay millions of calls to the user interface.
    const int percent = static_cast<int>(std::trunc(static_cast<double>(reader.BytesConsumed()) / total * 100.0));
    if (percent != lastPercent) {
      lastPercent = percent;
      import.ReportProgress(percent);
    }
    if (FCancelled) break;
  }
  import.ReportProgress(lastPercent < 0 ? 0 : lastPercent);
  if (import.FilledInPlace() > 0) {
    DebugLog("LoadFromCSV - " + std::to_string(import.FilledInPlace()) +
             " folder lines filled folders first made from paths below them");
  }
  csvHasFilesFlag = import.HasFiles();
  CsvRowsLeftOut = damage.Rows();

  if (!import.HasFolders()) {
    RecordSink(*this).AddRoot(u" ");
    FCsvFailure = damage.Empty() ? std::string("it holds no file or folder lines") : damage.Warning();
    DebugLog("LoadFromCSV - " + FCsvFailure);
    return false;
  }
  // What could be read is kept; what could not is told and counted.
  if (!damage.Empty()) AddWarning(damage.Warning());
  return true;
}

}  // namespace veltrum::scan
