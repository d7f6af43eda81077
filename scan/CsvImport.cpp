// The CSV re-import: rebuilds folder and file records from a file of the CSV export,
// made here ("/" paths) or on Windows ("\\" paths below drive letters or servers).
//
// The lines it reads and how it reads them are written down once, in docs/FORMATS.md
// ("CSV export of files and folders", re-import); change the export with it. Folders
// missing from the file carry no date; a "/" listing matches folder names exactly,
// since Linux names may differ only by case.
//
// Dates are written in local time and stored in UTC, as every other source stores them;
// an empty date is a record without one. Any line the export writes reads back, however
// long, with names that hold quotes, separators or line breaks. Every line of the file is
// read (a row made, the header, an empty line) or left out and counted, never read as
// something else: a line that makes no record is damage, whatever its kind, and after
// the pass the tally is reconciled with the lines the file holds (CsvLineTally.h). The
// reasons a line is left out: a path that is not absolute (its opening quote lost) or
// holds a name no file has, a quote out of place or more or fewer columns than the
// header names (a quote, a line break or a separator lost), a path that is not the one
// its ROOT, FOLDERNAME, FILENAME and FILEEXT columns give (two quote changes can leave a
// path well-formed but another; a separator lost and another doubled shift columns), a
// quoted path that runs on into what are plainly further rows, a size, date, attribute
// or count that is no such value, a zero byte (a write that never reached the disk), a
// last line without its line end (the file was cut short), a line that is no row, and a
// first line that holds a row's columns (a row that ran into it is gone). A quoted field that lost its closing
// quote ends at the next line that starts a row (CsvLineReader.h), so one lost quote
// costs its own lines only. The warning names the lines; the import fails only when
// nothing could be read.
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/DataFile.h"
#include "platform/DebugLog.h"
#include "platform/ErrorText.h"
#include "platform/FileNames.h"
#include "platform/ShownInput.h"
#include "scan/NtfsFiles.h"
#include "scan/RecordSink.h"
#include "scan/UpcaseTable.h"
#include "scan/detail/CsvLineReader.h"
#include "scan/detail/CsvLineTally.h"
#include "scan/detail/CsvPaths.h"
#include "scan/detail/CsvRowValues.h"
#include "scan/detail/CsvTotalsLimit.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace {

using detail::CsvFieldReader;

std::u16string Folded(std::u16string_view path) {
  std::u16string folded(path);
  for (char16_t& unit : folded) unit = UpcaseUnit(unit);
  return folded;
}

std::string_view WithoutByteOrderMark(std::string_view line) {
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  return line;
}

// What became of one logical line: read (a record made, or a line that holds nothing to
// read) or left out for a reason.
struct LineOutcome {
  bool read;
  std::string reason;       // why it was left out
  std::size_t rowsHeld = 0;  // at least this many rows, as its columns tell (0: they do not)
};

LineOutcome Read() { return {true, {}}; }
LineOutcome Refused(std::string reason, std::size_t rowsHeld = 0) { return {false, std::move(reason), rowsHeld}; }

std::string MiB(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// What a line holds of zero bytes, which no row holds: a write that never reached the
// disk leaves them where its data should be.
std::string ZeroBytes(std::string_view line) {
  const auto zeros = std::count(line.begin(), line.end(), '\0');
  return zeros == 0 ? std::string()
                    : std::to_string(zeros) + " zero bytes (a write that never reached the disk)";
}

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

  // The first line names the columns and is no data. A header that holds a row's columns
  // (a row ran into it and is gone) or zero bytes is left out.
  LineOutcome ReadHeader(std::string_view header) {
    CountHeaderColumns(header.substr(0, detail::FirstRowPosition(header)));
    if (std::max(detail::CountRowStarts(header), detail::CountRowTails(header)) > 0)
      return Refused("the first line, which names the columns, holds rows too (a line break is missing)");
    if (const std::string zeros = ZeroBytes(header); !zeros.empty())
      return Refused("the first line, which names the columns, holds " + zeros);
    header_.assign(header);
    return Read();
  }

  // A logical line after the first (a quoted field may hold line breaks); ended: it ended
  // in a line break. An empty line holds nothing to lose, and the header again is one of
  // files joined one after another; any other line is a row or damage.
  LineOutcome ReadDataLine(std::string_view line, bool ended) {
    if (detail::IsBlankCsvText(line)) return Read();
    if (!ended) return Refused("the file ends inside this line: it has no line end, so it was cut short");
    if (!header_.empty() && WithoutByteOrderMark(line) == header_) return Read();
    return ReadLine(line);
  }

  // Reads every line of the file into records, or into the tally as left out; reports
  // progress as the share of the file read moves. False when cancelled before the end.
  bool ReadAll(detail::CsvLineReader& reader, std::uint64_t fileSize, const std::atomic<bool>& cancelled,
               detail::CsvLineTally& tally) {
    std::int64_t lineNumber = 0;  // the last line of the file taken so far
    const auto take = [&](std::string_view line, const LineOutcome& outcome) {
      const auto lines = static_cast<std::uint64_t>(1 + std::count(line.begin(), line.end(), '\n'));
      if (outcome.read) {
        tally.Read(lines);
      } else {
        tally.LeftOut(lineNumber + 1, lines, outcome.reason,
                      std::max(detail::RowsHeld(line, lineNumber > 0), outcome.rowsHeld));
      }
      lineNumber += static_cast<std::int64_t>(lines);
    };
    std::string_view line;
    if (reader.NextLine(line)) take(line, ReadHeader(line));
    const double total = fileSize > 0 ? static_cast<double>(fileSize) : 1.0;
    int lastPercent = -1;
    bool whole = true;
    while (whole && reader.NextLine(line)) {
      take(line, reader.LineTooLong() ? Refused("the line is longer than " + MiB(detail::CsvLineReader::kMaxLineSize))
                                      : ReadDataLine(line, reader.LineEnded()));
      // Reported when the percentage moves, not per line: a file of millions of lines
      // would otherwise relay millions of calls to the user interface.
      const int percent = static_cast<int>(std::trunc(static_cast<double>(reader.BytesConsumed()) / total * 100.0));
      if (percent != lastPercent) {
        lastPercent = percent;
        sink_.ReportProgress(percent);
      }
      whole = !cancelled;
    }
    sink_.ReportProgress(lastPercent < 0 ? 0 : lastPercent);
    return whole;
  }

  bool HasFolders() const { return !exact_.empty(); }
  bool HasFiles() const { return hasFiles_; }
  std::size_t FilledInPlace() const { return filledInPlace_; }

 private:
  static constexpr std::size_t kExportColumns = 7;  // path, size, allocated, date, attributes, files, folders
  static constexpr std::size_t kShortRow = 5;       // a row's columns up to its attributes

  // A row holds the columns its header names (one fewer where the last is the drive's
  // capacity, which only a root's row gives); a file row may hold only those up to its
  // attributes, which is all it needs, while a folder row goes on with its counts. A
  // header of fewer than the export's seven (or none) allows from five to seven. Where
  // the header names the split name columns, every row holds them: they are what tells a
  // damaged path, so a file row ending at its attributes was cut short.
  void CountHeaderColumns(std::string_view header) {
    CsvFieldReader fields(header);
    bool capacityLast = false;
    while (!fields.AtEnd()) {
      const std::string_view title = fields.Next();
      capacityLast = title == "DRIVECAPACITY";
      for (std::size_t part = 0; part < detail::kSplitNameColumns.size(); ++part)
        if (title == detail::kSplitNameColumns[part]) namePartColumns_[part] = fields.Count();
    }
    headerColumns_ = fields.Count();
    mostColumns_ = std::max(headerColumns_, kExportColumns);
    leastColumns_ = headerColumns_ < kExportColumns ? kShortRow : headerColumns_ - (capacityLast ? 1 : 0);
  }

  // Whether the header names all four split name columns.
  bool NamesSplit() const {
    return std::ranges::none_of(namePartColumns_, [](std::size_t column) { return column == 0; });
  }

  std::string ColumnsProblem(std::size_t columns, bool folder) const {
    if (columns > mostColumns_)
      return "the row has " + std::to_string(columns) + " columns, more than the header's " +
             std::to_string(mostColumns_) + " (rows run together: a line break is missing)";
    if (columns < leastColumns_ && (folder || NamesSplit() || columns != kShortRow))
      return "the row has " + std::to_string(columns) + " columns, fewer than the header's " +
             std::to_string(std::max(headerColumns_, kShortRow)) + " (a separator or a line break is out of place)";
    return {};
  }

  // One line after the first: a record made, or a refused row, for which nothing is made.
  LineOutcome ReadLine(std::string_view line) {
    if (const std::string zeros = ZeroBytes(line); !zeros.empty()) return Refused("the line holds " + zeros);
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
      if (quote == std::string_view::npos || quote == 1) return NoRow(line);
      // Column 2 begins after the separator that follows the quote; without one, the
      // columns would be read one character off.
      if (quote + 1 < line.size() && line[quote + 1] != ',')
        return Refused("a quote is out of place (a quote or a line break is missing)");
      pathText = line.substr(1, quote - 1);
      rest = line.substr(std::min(line.size(), quote + 2));
    }
    std::u16string path = platform::DecodeFileName(pathText);
    if (path.empty()) return NoRow(line);
    if (!detail::IsAbsoluteCsvPath(path))
      return Refused("the path " + platform::QuotedInput(pathText) + " is not absolute");
    // A line break in a name is rare; one with a row's columns before it is a path whose
    // closing quote was lost, running on into the next rows.
    if (const std::size_t lineBreak = pathText.rfind('\n');
        lineBreak != std::string_view::npos && detail::CountRowTails(pathText.substr(0, lineBreak)) > 0)
      return Refused("the path runs on into the rows below it (a quote is missing)");
    if (separator_ == 0) DetectSeparator(path);
    const bool folder = path.back() == separator_;
    if (std::string problem = RecordPath(path, folder, pathText); !problem.empty()) return Refused(std::move(problem));

    CsvFieldReader plain(rest);
    CsvFieldReader& fields = quotedPath ? quoted : plain;
    TMFT_RECORD values{};
    std::string problem = detail::ReadCsvRowValues(fields, folder, values);
    // The shape of the line counts before its values: a quote out of place or columns
    // beyond the header's are rows run together, whatever their fields read as.
    detail::TSplitName split;
    std::size_t partsRead = 0;
    while (!fields.AtEnd()) {
      const std::string_view field = fields.Next();
      const std::size_t column = fields.Count() + (quotedPath ? 0 : 1);
      for (std::size_t part = 0; part < namePartColumns_.size(); ++part) {
        if (column != namePartColumns_[part]) continue;
        split.parts[part].assign(field);
        ++partsRead;
      }
    }
    const std::size_t columns = fields.Count() + (quotedPath ? 0 : 1);
    // More columns than a row has are rows run together: at least as many as they fill.
    const std::size_t rowsByColumns = (columns + mostColumns_ - 1) / mostColumns_;
    if (fields.Malformed())
      return Refused("a quote is out of place (a quote or a line break is missing)", rowsByColumns);
    if (std::string shape = ColumnsProblem(columns, folder); !shape.empty())
      return Refused(std::move(shape), rowsByColumns);
    if (!problem.empty()) return Refused(std::move(problem));
    if (partsRead == namePartColumns_.size() && !detail::SplitNameAgrees(path, split))
      return Refused("the path " + platform::QuotedInput(pathText) + " is not the one its ROOT, FOLDERNAME, " +
                     "FILENAME and FILEEXT columns give (a quote or a separator was lost or changed)");
    Place(std::move(path), folder, values);
    return Read();
  }

  // A line without a quoted path, which the export never writes.
  static LineOutcome NoRow(std::string_view line) {
    if (detail::CountRowTails(line) > 0) return Refused("the line holds a row's columns but no quoted path");
    return Refused("the line is no row: it has no quoted path");
  }

  // Makes path the record's path: a folder's without its closing separator (the root
  // "/" keeps its name), a file's without the export's dot. Returns why it names no
  // file, or empty.
  std::string RecordPath(std::u16string& path, bool folder, std::string_view written) const {
    const std::string shown = "the path " + platform::QuotedInput(written);
    if (folder && path.size() > 1) {
      path.pop_back();
      if (path.back() == separator_) return shown + " holds an empty name";
    }
    if (!folder) DropExportDot(path);
    const std::optional<std::u16string_view> name = detail::NameThatIsNoFile(path, separator_);
    if (!name) return {};
    if (name->empty()) return shown + " holds an empty name";
    return shown + " holds the name " + platform::QuotedInput(platform::EncodeFileName(*name)) +
           ", which names no file";
  }

  // Makes the record of a row read whole (or fills the folder first made for a path
  // below it) and hangs it below its folder.
  void Place(std::u16string path, bool folder, const TMFT_RECORD& values) {
    if (folder) {
      if (FillMadeFolder(path, values)) return;
    } else {
      hasFiles_ = true;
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
  std::string header_;  // line 1 when it was a header
  std::size_t headerColumns_ = 0;
  // The columns of the path's parts the export may add (1 = the path's; 0: none).
  std::array<std::size_t, detail::kSplitNameColumns.size()> namePartColumns_{};
  std::size_t mostColumns_ = kExportColumns;
  std::size_t leastColumns_ = kShortRow;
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

// The warning for the top folders whose files add up past the largest total.
std::string TotalsPastTheLargest(const std::vector<PMFT_RECORD>& tops) {
  std::string text = "the sizes below " + platform::QuotedInput(GetFullPathBytes(tops.front()));
  if (tops.size() > 1) text += " and " + std::to_string(tops.size() - 1) + " other top folders";
  return text + " add up to more than a total can hold (16 EiB): the totals there stop at the largest value";
}

}  // namespace

bool TNTFS_FILES::LoadFromCSV(const std::u16string& fileName) {
  TSlowState* slow = Slow();
  if (!slow) throw EScanError("No CSV export is open");
  TCsvState& csv = slow->Csv;
  csv = {};
  FSourceRead = TSourceKind::CsvListing;
  const std::string path = platform::EncodeFileName(fileName);
  platform::DataFile file;
  if (const platform::DataFileFailure failure = platform::OpenDataFile(path, file);
      failure != platform::DataFileFailure::None)
    throw EScanError("Cannot open " + platform::QuotedInput(path) + ": " +
                     platform::DescribeDataFileFailure(failure, errno));
  detail::CsvLineReader reader([&](char* data, std::size_t size) -> std::size_t {
    const auto got = platform::ReadSome(file.fd.Get(), std::span<char>(data, size));
    if (!got) throw EScanError("Cannot read " + platform::QuotedInput(path) + ": " + ErrorText(errno));
    return *got;
  });
  CsvImport import(*this);
  detail::CsvLineTally tally;
  // Once the whole file is read, its own count of lines settles what the pass missed.
  if (import.ReadAll(reader, file.size, FCancelled, tally)) tally.Reconcile(reader.LinesInInput());
  if (FCancelled.load(std::memory_order_acquire)) MarkFoldersCutShort();
  if (import.FilledInPlace() > 0) {
    DebugLog("LoadFromCSV - " + std::to_string(import.FilledInPlace()) +
             " folder lines filled folders first made from paths below them");
  }
  csv.HasFiles = import.HasFiles();
  csv.Lines = {reader.LinesInInput(), tally.LinesRead(), tally.LinesLeftOut(), tally.RowsLeftOut()};

  if (!import.HasFolders()) {
    RecordSink(*this).AddRoot(u" ");
    csv.Failure = tally.Empty() ? std::string("it holds no file or folder lines") : tally.Warning();
    DebugLog("LoadFromCSV - " + csv.Failure);
    return false;
  }
  // What could be read is kept; what could not is told and counted.
  if (!tally.Empty()) AddWarning(tally.Warning());
  if (const std::vector<PMFT_RECORD> tops = detail::TopsPastTheLargestTotal(FFileList); !tops.empty())
    AddWarning(TotalsPastTheLargest(tops));
  return true;
}

}  // namespace veltrum::scan
