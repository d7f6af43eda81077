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
// last line without its line end (the file was cut short), a line that is no row, a
// first line that holds a row's columns (a row that ran into it is gone), and a path a
// row before took (its bytes count once), as the same kind or the other, or a path below
// a file (no folder holds a file and a folder of one name). A quoted field that lost its closing
// quote ends at the next line that starts a row (CsvLineReader.h), so one lost quote
// costs its own lines only. The warning names the lines; the import fails only when
// nothing could be read.
//
// The listing's own accounting is held too: the header says which column is which
// (CsvHeader.h), a path belongs to one row (CsvFolderIndex.h), and the folder rows'
// totals must be what the rows below them hold (CsvStatedTotals.h), unless the listing
// says it is partial (PartialListing.h): then they stand as stated. This file reads the
// lines into rows and records; those own the rest.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/DataFile.h"
#include "platform/DebugLog.h"
#include "platform/ErrorText.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/ShownInput.h"
#include "scan/NtfsFiles.h"
#include "scan/RecordSink.h"
#include "scan/detail/CsvFolderIndex.h"
#include "scan/detail/CsvHeader.h"
#include "scan/detail/CsvLineReader.h"
#include "scan/detail/CsvLineTally.h"
#include "scan/detail/CsvPaths.h"
#include "scan/detail/CsvRowValues.h"
#include "scan/detail/CsvStatedTotals.h"
#include "scan/detail/CsvTotalsLimit.h"

namespace veltrum::scan {

using platform::Counted;
using platform::DebugLog;
using platform::Said;
namespace {

using detail::CsvFieldReader;

std::string_view WithoutByteOrderMark(std::string_view line) {
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  return line;
}

// What became of one logical line: read (a record made, or a line that holds nothing to
// read) or left out for a reason.
struct LineOutcome {
  bool read;
  platform::TMessageText reason;  // why it was left out
  std::size_t rowsHeld = 0;  // at least this many rows, as its columns tell (0: they do not)
};

LineOutcome Read() { return {true, {}}; }
LineOutcome Refused(platform::TMessageText reason, std::size_t rowsHeld = 0) {
  return {false, std::move(reason), rowsHeld};
}

// The zero bytes a line holds, which no row holds: a write that never reached the disk
// leaves them where its data should be.
std::uint64_t ZeroBytes(std::string_view line) {
  return static_cast<std::uint64_t>(std::count(line.begin(), line.end(), '\0'));
}

class CsvImport {
 public:
  // A listing may hold several top folders (one per drive or server), so no record is
  // its root: every record is numbered in the order made, from the root's number on.
  explicit CsvImport(TNTFS_FILES& engine) : sink_(engine, kRootFolderRecNo), folders_(sink_) {}

  // The first line names the columns and is no data. A header that holds a row's columns
  // (a row ran into it and is gone) or zero bytes is left out; one whose columns cannot
  // be told apart is left out with every row after it.
  LineOutcome ReadHeader(std::string_view header) {
    layout_ = detail::TCsvLayout::Of(header.substr(0, detail::FirstRowPosition(header)));
    if (!layout_.Refusal().Empty()) return Refused(layout_.Refusal());
    if (std::max(detail::CountRowStarts(header), detail::CountRowTails(header)) > 0)
      return Refused(Said("the first line, which names the columns, holds rows too (a line break is missing)"));
    if (const std::uint64_t zeros = ZeroBytes(header); zeros > 0)
      return Refused(Counted("the first line, which names the columns, holds %1 zero byte (a write that never "
                             "reached the disk)",
                             "the first line, which names the columns, holds %1 zero bytes (a write that never "
                             "reached the disk)",
                             zeros));
    header_.assign(header);
    return Read();
  }

  // A logical line after the first (a quoted field may hold line breaks); ended: it ended
  // in a line break. An empty line holds nothing to lose, and the header again is one of
  // files joined one after another; any other line is a row or damage.
  LineOutcome ReadDataLine(std::string_view line, bool ended) {
    if (detail::IsBlankCsvText(line)) return Read();
    if (!ended) return Refused(Said("the file ends inside this line: it has no line end, so it was cut short"));
    if (!header_.empty() && WithoutByteOrderMark(line) == header_) return Read();
    if (!layout_.Refusal().Empty())
      return Refused(Said("the first line, which names the columns, cannot be read (line 1)"));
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
      take(line, reader.LineTooLong()
                     ? Refused(Said("the line is longer than %1 MiB").Count(detail::CsvLineReader::kMaxLineSize >> 20))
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

  bool HasFolders() const { return folders_.HasFolders(); }
  bool HasFiles() const { return hasFiles_; }
  std::size_t FilledInPlace() const { return folders_.FilledInPlace(); }
  // Whether the listing says it is partial, in a header its rows were read by.
  bool Partial() const { return layout_.Partial() && layout_.Refusal().Empty(); }

  // The folders as the stated totals are checked: made from paths, or with rows stating
  // their counts or not.
  detail::TListingFolders Folders() const {
    detail::TListingFolders listing;
    listing.isMade = [this](PMFT_RECORD folder) { return folders_.IsMade(folder); };
    listing.stated = [this](PMFT_RECORD folder) {
      const auto found = unstated_.find(folder);
      return found == unstated_.end() ? detail::TStatedCounts{} : found->second;
    };
    listing.foldersOnly = !hasFiles_;
    listing.partial = Partial();
    return listing;
  }

 private:
  // One line after the first: a record made, or a refused row, for which nothing is made.
  LineOutcome ReadLine(std::string_view line) {
    if (const std::uint64_t zeros = ZeroBytes(line); zeros > 0)
      return Refused(Counted("the line holds %1 zero byte (a write that never reached the disk)",
                             "the line holds %1 zero bytes (a write that never reached the disk)", zeros));
    // Column 1, the path: quoted (a doubled quote inside stands for one), or, in the
    // old form, the text from the second character up to the next quote.
    std::string_view rest;
    std::string_view pathText;
    CsvFieldReader quoted(line);
    const bool quotedPath = line.front() == '"';
    if (quotedPath) {
      if (line.find('"', 1) == std::string_view::npos) return Refused(Said("the path has no closing quote"));
      pathText = quoted.Next();
    } else {
      const std::size_t quote = line.find('"', 1);
      if (quote == std::string_view::npos || quote == 1) return NoRow(line);
      // Column 2 begins after the separator that follows the quote; without one, the
      // columns would be read one character off.
      if (quote + 1 < line.size() && line[quote + 1] != ',') return Refused(QuoteOutOfPlace());
      pathText = line.substr(1, quote - 1);
      rest = line.substr(std::min(line.size(), quote + 2));
    }
    std::u16string path = platform::DecodeFileName(pathText);
    if (path.empty()) return NoRow(line);
    if (!detail::IsAbsoluteCsvPath(path))
      return Refused(Said("the path %1 is not absolute").Text(platform::QuotedInput(pathText)));
    // A line break in a name is rare; one with a row's columns before it is a path whose
    // closing quote was lost, running on into the next rows.
    const auto rowTailsIn = quotedPath ? detail::CountRowTailsInPath : detail::CountRowTails;
    if (const std::size_t lineBreak = pathText.rfind('\n');
        lineBreak != std::string_view::npos && rowTailsIn(pathText.substr(0, lineBreak)) > 0)
      return Refused(Said("the path runs on into the rows below it (a quote is missing)"));
    folders_.DetectSeparator(path);
    const bool folder = path.back() == folders_.Separator();
    if (platform::TMessageText problem = RecordPath(path, folder, pathText); !problem.Empty())
      return Refused(std::move(problem));

    // The reader holds the path's text only until its next field: kept for what is told
    // of the row below.
    written_.assign(pathText);
    CsvFieldReader plain(rest);
    CsvFieldReader& fields = quotedPath ? quoted : plain;
    // The fields from the path on (its own is read above), each kept, since the reader
    // holds an unquoted field only until the next; the header says which is which.
    // The strings are kept from row to row, so that their room is too.
    std::size_t columns = 1;
    for (; !fields.AtEnd(); ++columns) {
      if (row_.size() <= columns) row_.resize(columns + 1);
      row_[columns].assign(fields.Next());
    }
    const std::span<const std::string> row(row_.data(), columns);
    // The shape of the line counts before its values: a quote out of place or columns
    // beyond the header's are rows run together, whatever their fields read as.
    // More columns than a row has are rows run together: at least as many as they fill.
    const std::size_t rowsByColumns = (columns + layout_.MostColumns() - 1) / layout_.MostColumns();
    if (fields.Malformed()) return Refused(QuoteOutOfPlace(), rowsByColumns);
    if (platform::TMessageText shape = layout_.ColumnsProblem(columns, folder); !shape.Empty())
      return Refused(std::move(shape), rowsByColumns);
    TMFT_RECORD values{};
    detail::TStatedCounts stated;
    if (platform::TMessageText problem = detail::ReadCsvRowValues(row, layout_, folder, values, stated);
        !problem.Empty())
      return Refused(std::move(problem));
    if (!SplitNameAgrees(path, row))
      return Refused(Said("the path %1 is not the one its ROOT, FOLDERNAME, FILENAME and FILEEXT columns give (a "
                          "quote or a separator was lost or changed)")
                         .Text(platform::QuotedInput(written_)));
    const PMFT_RECORD placed = Place(std::move(path), folder, values, problem_);
    if (placed == nullptr) return Refused(std::move(problem_));
    if (folder && !(stated.files && stated.folders)) unstated_[placed] = stated;
    return Read();
  }

  // Whether the path is the one the split name columns give, where the header names
  // them and the row holds them all.
  bool SplitNameAgrees(std::u16string_view path, std::span<const std::string> row) const {
    detail::TSplitName split;
    for (std::size_t part = 0; part < split.parts.size(); ++part) {
      const std::size_t at = layout_.NamePart(part);
      if (at >= row.size()) return true;
      split.parts[part] = row[at];
    }
    return detail::SplitNameAgrees(path, split);
  }

  // A line without a quoted path, which the export never writes.
  static LineOutcome NoRow(std::string_view line) {
    if (detail::CountRowTails(line) > 0) return Refused(Said("the line holds a row's columns but no quoted path"));
    return Refused(Said("the line is no row: it has no quoted path"));
  }

  static platform::TMessageText QuoteOutOfPlace() {
    return Said("a quote is out of place (a quote or a line break is missing)");
  }

  // Makes path the record's path: a folder's without its closing separator (the root
  // "/" keeps its name), a file's without the export's dot. Returns why it names no
  // file, or empty.
  platform::TMessageText RecordPath(std::u16string& path, bool folder, std::string_view written) const {
    const char16_t separator = folders_.Separator();
    const auto emptyName = [&] { return Said("the path %1 holds an empty name").Text(platform::QuotedInput(written)); };
    if (folder && path.size() > 1) {
      path.pop_back();
      if (path.back() == separator) return emptyName();
    }
    if (!folder) DropExportDot(path);
    const std::optional<std::u16string_view> name = detail::NameThatIsNoFile(path, separator);
    if (!name) return {};
    if (name->empty()) return emptyName();
    return Said("the path %1 holds the name %2, which names no file")
        .Text(platform::QuotedInput(written))
        .Text(platform::QuotedInput(platform::EncodeFileName(*name)));
  }

  // Makes the record of a row read whole (or fills the folder first made for a path
  // below it) and hangs it below its folder. Returns the record, or nil with why the row
  // is left out in problem: a row before it took the path, as the same kind or the other
  // (no folder holds a file and a folder of one name), or lies above it as a file.
  PMFT_RECORD Place(std::u16string path, bool folder, const TMFT_RECORD& values, platform::TMessageText& problem) {
    // Each reason names the path as the row writes it.
    const auto refuse = [&](platform::TMessageText why) {
      problem = std::move(why.Text(platform::QuotedInput(written_)));
      return nullptr;
    };
    PMFT_RECORD parent = nullptr;
    if (!folders_.ParentRecord(path, parent)) {
      return refuse(Said("the path %1 lies below a file a row before this one lists: no folder holds a file and a "
                         "folder of one name, so this row is left out"));
    }
    const std::u16string_view name = folders_.NameOf(path);
    const PMFT_RECORD knownFolder = folders_.FolderIn(parent, name);
    const bool knownFile = folders_.FileTaken(parent, name);
    if (folder && knownFile) {
      return refuse(Said("the path %1 is a file in the rows before this one: no folder holds a file and a folder "
                         "of one name, so this row is left out"));
    }
    if (!folder && knownFolder != nullptr) {
      return refuse(Said("the path %1 is a folder in the rows before this one: no folder holds a file and a folder "
                         "of one name, so this row is left out"));
    }
    if (knownFile || (knownFolder != nullptr && !folders_.TakeMade(knownFolder)))
      return refuse(Said("the path %1 has a row before this one: this row is left out, so that its bytes count once"));
    if (knownFolder != nullptr) {
      Fill(*knownFolder, values);
      sink_.CountFolder();
      return knownFolder;
    }
    PMFT_RECORD record = NewMFTRecord();
    Fill(*record, values);
    SetRecordName(*record, name);
    if (folder) {
      sink_.AddFolder(record, parent);
      folders_.AddFolder(parent, name, record);
      sink_.CountFolder();
    } else {
      hasFiles_ = true;
      sink_.AddFile(record, parent);
      folders_.AddFile(record);
      sink_.CountFile();
    }
    return record;
  }

  // The export follows a file name without a dot (or ending in one) with ".", so that
  // the row reads as a file; that dot is no part of the name.
  void DropExportDot(std::u16string& path) const {
    const char16_t separator = folders_.Separator();
    if (path.size() > 1 && path.back() == u'.' && path[path.size() - 2] != separator) path.pop_back();
  }

  static void Fill(TMFT_RECORD& record, const TMFT_RECORD& values) {
    record.FileSize = values.FileSize;
    record.AllocSize = values.AllocSize;
    record.DoNotCountFlag = values.DoNotCountFlag;
    record.ModifiedDate = values.ModifiedDate;
    record.DOSAttrib = values.DOSAttrib;
    record.SubFoldersNumFiles = values.SubFoldersNumFiles;
    record.SubFoldersNumDirs = values.SubFoldersNumDirs;
    record.FileFlags = values.FileFlags;
  }

  RecordSink sink_;
  detail::CsvFolderIndex folders_;
  std::string header_;  // line 1 when it was a header
  detail::TCsvLayout layout_;
  // The fields of the row read last, from its path on (its own unused).
  std::vector<std::string> row_ = std::vector<std::string>(1);
  bool hasFiles_ = false;
  std::string written_;  // the path of the row read last, as written
  platform::TMessageText problem_;  // why the last row was left out
  // The folder rows that end before a count (a listing of five or six columns).
  std::unordered_map<PMFT_RECORD, detail::TStatedCounts> unstated_;
};

using platform::ErrorText;

// The warning for the top folders whose files add up past the largest total.
platform::TMessageText TotalsPastTheLargest(const std::vector<PMFT_RECORD>& tops) {
  const std::string first = platform::QuotedInput(GetFullPathBytes(tops.front()));
  if (tops.size() == 1) {
    return Said("the sizes below %1 add up to more than a total can hold (16 EiB): the totals there stop at the "
                "largest value")
        .Text(first);
  }
  return Counted("the sizes below %2 and %1 other top folder add up to more than a total can hold (16 EiB): the "
                 "totals there stop at the largest value",
                 "the sizes below %2 and %1 other top folders add up to more than a total can hold (16 EiB): the "
                 "totals there stop at the largest value",
                 tops.size() - 1)
      .Text(first);
}

}  // namespace

bool TNTFS_FILES::LoadFromCSV(const std::u16string& fileName) {
  TSlowState* slow = Slow();
  if (!slow) throw EScanError(Said("No CSV export is open"));
  TCsvState& csv = slow->Csv;
  csv = {};
  FSourceRead = TSourceKind::CsvListing;
  const std::string path = platform::EncodeFileName(fileName);
  platform::DataFile file;
  if (const platform::DataFileFailure failure = platform::OpenDataFile(path, file);
      failure != platform::DataFileFailure::None)
    throw EScanError(platform::Said("Cannot open %1: %2")
                         .Text(platform::QuotedInput(path))
                         .Part(platform::DataFileFailureReason(failure, errno)));
  detail::CsvLineReader reader([&](char* data, std::size_t size) -> std::size_t {
    const auto got = platform::ReadSome(file.fd.Get(), std::span<char>(data, size));
    if (!got)
      throw EScanError(platform::Said("Cannot read %1: %2").Text(platform::QuotedInput(path)).Text(ErrorText(errno)));
    return *got;
  });
  CsvImport import(*this);
  detail::CsvLineTally tally;
  // Once the whole file is read, its own count of lines settles what the pass missed.
  const bool whole = import.ReadAll(reader, file.size, FCancelled, tally);
  // Only a cancel stops the reading short; one that comes after the last line leaves the
  // listing whole.
  if (whole) tally.Reconcile(reader.LinesInInput());
  else MarkFoldersCutShort();
  if (import.FilledInPlace() > 0) {
    DebugLog("LoadFromCSV - " + std::to_string(import.FilledInPlace()) +
             " folder lines filled folders first made from paths below them");
  }
  csv.HasFiles = import.HasFiles();
  csv.Partial = import.Partial();
  // Before the tops and the folders below missing rows are marked: these flags come
  // from the rows' own words.
  csv.MarkedRows = static_cast<std::uint64_t>(
      std::count_if(FFileList.begin(), FFileList.end(), [](PMFT_RECORD record) { return TotalsAreLowerBound(*record); }));
  csv.Lines = {reader.LinesInInput(), tally.LinesRead(), tally.LinesLeftOut(), tally.RowsLeftOut()};

  if (!import.HasFolders()) {
    RecordSink(*this).AddRoot(u" ");
    csv.Failure = tally.Empty() ? Said("it holds no file or folder lines") : tally.Warning();
    DebugLog("LoadFromCSV - " + csv.Failure.English());
    return false;
  }
  // What could be read is kept; what could not is told and counted.
  if (!tally.Empty()) AddWarning(tally.Warning());
  // The folder rows' own totals, held against the rows below them before the totals are
  // added up again (a pass cancelled part way holds fewer rows than they state). A
  // partial listing's totals take what its rows state beyond the rows below them.
  if (whole) {
    detail::TStatedTotalsCheck check = detail::CheckStatedTotals(FFileList, import.Folders());
    for (platform::TMessageText& warning : check.warnings) AddWarning(std::move(warning));
    for (const PMFT_RECORD folder : check.listedPartly) folder->FileFlags |= kRecordListedPartly;
    csv.Unlisted = std::move(check.unlisted);
  }
  // A listing that left rows out, on purpose or through damage, is no whole result: the
  // totals of its tops are lower bounds, and an export of it says it is partial.
  if (csv.Partial || !tally.Empty()) {
    for (const PMFT_RECORD top : Roots()) top->FileFlags |= kRecordListedPartly;
  }
  if (const std::vector<PMFT_RECORD> tops = detail::TopsPastTheLargestTotal(FFileList); !tops.empty())
    AddWarning(TotalsPastTheLargest(tops));
  return true;
}

}  // namespace veltrum::scan
