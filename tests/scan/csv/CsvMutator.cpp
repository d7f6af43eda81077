#include "tests/scan/csv/CsvMutator.h"

#include <algorithm>
#include <utility>

#include "platform/pure/FileNames.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/support/FileContents.h"

namespace veltrum::scan::csvtest {

std::string_view KindName(EChangeKind kind) {
  switch (kind) {
    case EChangeKind::Quote: return "quote";
    case EChangeKind::Separator: return "separator";
    case EChangeKind::LineEnd: return "line end";
    case EChangeKind::Zero: return "zero byte";
    case EChangeKind::Digit: return "digit";
    case EChangeKind::PathSeparator: return "path separator";
    case EChangeKind::Cut: return "cut";
    case EChangeKind::RowRemoved: return "row removed";
    case EChangeKind::RowRepeated: return "row repeated";
    case EChangeKind::RowsReordered: return "rows reordered";
    case EChangeKind::CutAtLineEnd: return "cut at a line end";
    case EChangeKind::ColumnsReordered: return "columns reordered";
    case EChangeKind::KindTwin: return "row kinds";
    case EChangeKind::PartialTitle: return "partial title";
  }
  return "?";
}

namespace {

// Where the closing quote of the path of the row that opens at `begin` stands.
std::size_t PathEnd(std::string_view listing, std::size_t begin, std::size_t end) {
  std::size_t k = begin + 1;
  for (; k < end; ++k) {
    if (listing[k] == '"' && (k + 1 >= end || listing[k + 1] != '"')) break;
    if (listing[k] == '"') ++k;
  }
  return k;
}

// A row's path as written from its opening quote at `begin`, its doubled quotes made
// single, then as its record names it: a folder's without its closing "/", a file's
// without the export's dot.
std::string RecordPathOf(std::string_view listing, std::size_t begin, std::size_t end) {
  std::string path;
  const std::size_t pathEnd = PathEnd(listing, begin, end);
  for (std::size_t k = begin + 1; k < pathEnd; ++k) {
    path.push_back(listing[k]);
    if (listing[k] == '"') ++k;
  }
  if (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  } else if (path.size() > 1 && path.back() == '.' && path[path.size() - 2] != '/') {
    path.pop_back();
  }
  return path;
}

}  // namespace

// Where each byte class lies in a listing, found by reading it as the export writes it.
struct TListingMutator::Sites {
  std::vector<std::size_t> quotes;
  std::vector<std::size_t> separators;      // outside quotes
  std::vector<std::size_t> lineEnds;        // the CR of each CR LF outside quotes
  std::vector<std::pair<std::size_t, std::size_t>> digitRuns;  // outside quotes, after the path
  std::vector<std::size_t> pathSeparators;  // "/" in a row's path
  std::vector<std::pair<std::size_t, std::size_t>> rows;  // each row after the header, without its line end

  explicit Sites(std::string_view text) {
    bool quoted = false;
    std::size_t field = 0;
    std::size_t lineStart = 0;
    bool header = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '"') {
        quotes.push_back(i);
        quoted = !quoted;
      } else if (quoted) {
        if (c == '/' && field == 0 && !header) pathSeparators.push_back(i);
      } else if (c == ',') {
        separators.push_back(i);
        ++field;
      } else if (c == '\n') {
        const std::size_t end = i > 0 && text[i - 1] == '\r' ? i - 1 : i;
        if (end < i) lineEnds.push_back(end);
        if (!header) rows.emplace_back(lineStart, end);
        header = false;
        field = 0;
        lineStart = i + 1;
      } else if (c >= '0' && c <= '9' && field > 0 && (i == 0 || text[i - 1] < '0' || text[i - 1] > '9')) {
        std::size_t end = i;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        digitRuns.emplace_back(i, end - i);
      }
    }
  }
};

TListingMutator::TListingMutator(std::string listing)
    : listing_(std::move(listing)), partial_(listing_.substr(0, listing_.find("\r\n")).ends_with(",PARTIAL")) {
  const Sites sites(listing_);
  AddEdits(sites);
  for (const auto& [begin, end] : sites.rows) {
    // The end of the row's line, after its line break.
    rows_.push_back({RecordPathOf(listing_, begin, end), end + (listing_[end] == '\r' ? 2 : 1)});
  }
}

void TListingMutator::AddEdits(const Sites& sites) {
  using K = EChangeKind;
  const auto at = [](std::size_t position) { return " at " + std::to_string(position); };
  for (const std::size_t q : sites.quotes) {
    edits_.push_back({K::Quote, q, 1, "", "quote" + at(q) + " lost"});
    edits_.push_back({K::Quote, q, 0, "\"", "quote" + at(q) + " doubled"});
    edits_.push_back({K::Quote, q, 1, "q", "quote" + at(q) + " turned into a letter"});
  }
  for (const std::size_t c : sites.separators) {
    edits_.push_back({K::Separator, c, 1, "", "separator" + at(c) + " lost"});
    edits_.push_back({K::Separator, c, 0, ",", "separator" + at(c) + " doubled"});
    edits_.push_back({K::Separator, c, 1, ";", "separator" + at(c) + " turned into another"});
    edits_.push_back({K::LineEnd, c, 0, "\r\n", "line end put in before the separator" + at(c)});
  }
  for (const std::size_t cr : sites.lineEnds) {
    edits_.push_back({K::LineEnd, cr, 2, "", "line end" + at(cr) + " lost"});
    edits_.push_back({K::LineEnd, cr + 1, 1, "", "LF" + at(cr) + " lost"});
    edits_.push_back({K::LineEnd, cr, 1, "", "CR" + at(cr) + " lost", true});
    edits_.push_back({K::LineEnd, cr, 0, "\r\n", "line end" + at(cr) + " doubled", true});
  }
  for (const auto& [begin, length] : sites.digitRuns) {
    edits_.push_back({K::Digit, begin, 1, "x", "digit" + at(begin) + " turned into a letter"});
    edits_.push_back({K::Digit, begin, 0, "-", "sign put before the digits" + at(begin)});
    edits_.push_back({K::Digit, begin, length, "9223372036854775808", "number" + at(begin) + " made 2^63"});
    edits_.push_back({K::Digit, begin, length, "", "number" + at(begin) + " emptied"});
  }
  for (const std::size_t p : sites.pathSeparators) {
    edits_.push_back({K::PathSeparator, p, 0, "/", "path separator" + at(p) + " doubled"});
  }
  for (std::size_t r = 0; r < sites.rows.size(); ++r) {
    const auto [begin, end] = sites.rows[r];
    const std::size_t middle = begin + (end - begin) / 2;
    const std::size_t nextMiddle =
        r + 1 < sites.rows.size() ? sites.rows[r + 1].first + (sites.rows[r + 1].second - sites.rows[r + 1].first) / 2
                                  : std::string::npos;
    AddZeroEdits(begin, end, nextMiddle);
    edits_.push_back({K::Cut, middle, listing_.size() - middle, "", "file cut" + at(middle)});
  }
  edits_.push_back({K::Zero, listing_.size(), 0, std::string(512, '\0'), "zero bytes after the last line"});
  AddRowEdits(sites);
  AddKindEdits(sites);
  AddColumnEdits();
}

namespace {

// The line breaks after a row that ends (before them) at `end`.
std::size_t LineEndLength(std::string_view text, std::size_t end) { return text[end] == '\r' ? 2 : 1; }

// The fields of a line as written (quotes kept), parted at the separators outside quotes.
std::vector<std::string_view> RawFields(std::string_view line) {
  std::vector<std::string_view> fields;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] != ',' || quoted) continue;
    fields.push_back(line.substr(start, i - start));
    start = i + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

// Whole rows: each but the first removed, each repeated after itself, each with the next
// in the other order, and the file cut after each line but the last.
void TListingMutator::AddRowEdits(const Sites& sites) {
  using K = EChangeKind;
  const std::string_view text = listing_;
  const auto lineOf = [&](std::size_t r) {
    const auto [begin, end] = sites.rows[r];
    return std::pair{begin, end + LineEndLength(text, end)};
  };
  for (std::size_t r = 0; r < sites.rows.size(); ++r) {
    const auto [begin, next] = lineOf(r);
    const std::string row = " at " + std::to_string(begin);
    const std::string line(text.substr(begin, next - begin));
    // The first row is the listing's top folder, whose row states nothing about itself:
    // without it, what is left can be a whole listing of the folders below it (with the
    // file cut after one of them, an export of that folder alone), which no reader can
    // tell from one.
    if (r > 0 && !partial_) edits_.push_back({K::RowRemoved, begin, next - begin, "", "the row" + row + " removed"});
    edits_.push_back({K::RowRepeated, next, 0, line, "the row" + row + " repeated", false, begin, next + 1});
    if (!partial_)
      edits_.push_back({K::CutAtLineEnd, begin, text.size() - begin, "", "the file cut at the line end before the row" + row});
    if (r + 1 < sites.rows.size()) {
      const auto [nextBegin, nextEnd] = lineOf(r + 1);
      edits_.push_back({K::RowsReordered, begin, nextEnd - begin,
                        std::string(text.substr(nextBegin, nextEnd - nextBegin)) + line,
                        "the row" + row + " and the next in the other order", true});
    }
  }
}

// A file row of each folder row's path (its closing "/" made the export's dot of a name
// without one), put in before the folder row and after it; and a partial listing's
// PARTIAL title removed and doubled. (A letter of it changed makes the title of another
// tool's column, as a letter of a name makes another name: no reader can tell; its
// separators, quotes and line end change with every line's.)
void TListingMutator::AddKindEdits(const Sites& sites) {
  using K = EChangeKind;
  for (const auto& [begin, end] : sites.rows) {
    const std::size_t pathEnd = PathEnd(listing_, begin, end);
    if (listing_[pathEnd - 1] != '/') continue;
    const std::size_t next = end + LineEndLength(listing_, end);
    std::string twin = listing_.substr(begin, next - begin);
    twin[pathEnd - 1 - begin] = '.';
    const std::string row = " of the folder row at " + std::to_string(begin);
    edits_.push_back({K::KindTwin, begin, 0, twin, "a file row" + row + " before it", false, begin, next});
    edits_.push_back({K::KindTwin, next, 0, twin, "a file row" + row + " after it", false, begin, next});
  }
  if (!partial_) return;
  const std::size_t title = listing_.substr(0, listing_.find("\r\n")).rfind(",PARTIAL");
  edits_.push_back({K::PartialTitle, title, 8, "", "the PARTIAL title removed"});
  edits_.push_back({K::PartialTitle, title, 0, ",PARTIAL", "the PARTIAL title doubled"});
}

// Two columns after the path swapped, with their titles: the same listing. Only columns
// every line holds: a row that ends before a column (a partial listing's PARTIAL) would
// keep its place while its title moved.
void TListingMutator::AddColumnEdits() {
  std::vector<std::string_view> lines;
  for (std::size_t begin = 0, end = 0; begin < listing_.size(); begin = end + 2) {
    end = listing_.find("\r\n", begin);
    // Rows end in CR LF; a CR LF inside a quoted name is no line end.
    while (end != std::string::npos &&
           std::count(listing_.begin() + static_cast<std::ptrdiff_t>(begin),
                      listing_.begin() + static_cast<std::ptrdiff_t>(end), '"') % 2 != 0)
      end = listing_.find("\r\n", end + 2);
    if (end == std::string::npos) return;  // a listing the export did not write
    lines.push_back(std::string_view(listing_).substr(begin, end - begin));
  }
  std::size_t columns = lines.empty() ? 0 : RawFields(lines.front()).size();
  for (const std::string_view line : lines) columns = std::min(columns, RawFields(line).size());
  for (std::size_t i = 1; i < columns; ++i) {
    for (std::size_t j = i + 1; j < columns; ++j) {
      std::string swapped;
      for (const std::string_view line : lines) {
        std::vector<std::string_view> fields = RawFields(line);
        if (fields.size() > j) std::swap(fields[i], fields[j]);
        for (std::size_t f = 0; f < fields.size(); ++f) swapped.append(f == 0 ? "" : ",").append(fields[f]);
        swapped += "\r\n";
      }
      edits_.push_back({EChangeKind::ColumnsReordered, 0, listing_.size(), std::move(swapped),
                        "columns " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                            " swapped with their titles",
                        true});
    }
  }
}

// A torn write leaves zero bytes where the data never reached the disk.
void TListingMutator::AddZeroEdits(std::size_t begin, std::size_t end, std::size_t nextMiddle) {
  using K = EChangeKind;
  const std::size_t middle = begin + (end - begin) / 2;
  const std::string row = " of the row at " + std::to_string(begin);
  edits_.push_back({K::Zero, middle, 1, std::string(1, '\0'), "a byte" + row + " zeroed"});
  edits_.push_back({K::Zero, begin, end - begin, std::string(end - begin, '\0'), "the bytes" + row + " zeroed"});
  edits_.push_back({K::Zero, begin, 0, std::string(8, '\0') + "\r\n", "a line of zero bytes before the row at " +
                                                                          std::to_string(begin)});
  edits_.push_back({K::Zero, middle, listing_.size() - middle, std::string(listing_.size() - middle, '\0'),
                    "the file zeroed from the middle" + row});
  if (nextMiddle != std::string::npos) {
    edits_.push_back({K::Zero, middle, nextMiddle - middle, std::string(nextMiddle - middle, '\0'),
                      "a block zeroed from the middle" + row + " into the next"});
  }
}

TMutation TListingMutator::Mutation(std::size_t index) const { return Apply({&edits_.at(index)}); }

TMutation TListingMutator::MutationFrom(std::span<const std::uint8_t> choice) const {
  std::vector<const Edit*> picked;
  for (std::size_t n = 0; n < 3 && (n + 1) * 3 <= choice.size(); ++n) {
    const std::uint8_t* bytes = choice.data() + n * 3;
    const EChangeKind kind = kChangeKinds[bytes[0] % std::size(kChangeKinds)];
    std::vector<const Edit*> ofKind;
    for (const Edit& edit : edits_) {
      if (edit.kind == kind) ofKind.push_back(&edit);
    }
    if (ofKind.empty()) continue;
    const Edit* edit = ofKind[((std::size_t(bytes[1]) << 8) | bytes[2]) % ofKind.size()];
    // One change per place: two at one byte would make a third kind.
    const auto rests = [](const Edit* e) {
      return e->restsTo > e->restsFrom ? std::pair{e->restsFrom, e->restsTo}
                                       : std::pair{e->at, e->at + std::max<std::size_t>(e->erase, 1)};
    };
    const bool taken = std::any_of(picked.begin(), picked.end(), [&](const Edit* other) {
      const auto [from, to] = rests(edit);
      const auto [otherFrom, otherTo] = rests(other);
      return from < otherTo && otherFrom < to;
    });
    if (!taken) picked.push_back(edit);
  }
  return Apply(std::move(picked));
}

TMutation TListingMutator::Apply(std::vector<const Edit*> edits) const {
  TMutation mutation{EChangeKind::Quote, "", listing_, true, false, false, std::string::npos};
  if (edits.empty()) {
    mutation.what = "nothing changed";
    return mutation;
  }
  mutation.kind = edits.front()->kind;
  std::sort(edits.begin(), edits.end(), [](const Edit* a, const Edit* b) { return a->at > b->at; });
  for (const Edit* edit : edits) {
    mutation.text.replace(edit->at, edit->erase, edit->insert);
    mutation.what += (mutation.what.empty() ? "" : ", ") + edit->what;
    mutation.harmless = mutation.harmless && edit->harmless;
    mutation.linesGone = mutation.linesGone || edit->kind == EChangeKind::Zero ||
                         edit->kind == EChangeKind::RowRemoved || edit->kind == EChangeKind::CutAtLineEnd;
    mutation.mustTell = mutation.mustTell || edit->kind == EChangeKind::RowRepeated ||
                        edit->kind == EChangeKind::KindTwin || edit->kind == EChangeKind::PartialTitle;
    if (edit->kind == EChangeKind::Cut) mutation.checkedUpTo = std::min(mutation.checkedUpTo, edit->at);
  }
  return mutation;
}

TImported ImportListing(const std::string& text, const std::string& path) {
  veltrum::testing::WriteFile(path, text);
  TNTFS_FILES engine;
  Internals(engine).Slow();  // read in slow mode
  const bool read = engine.LoadFromCSV(platform::DecodeFileName(path));
  TImported imported;
  imported.told = !read || !engine.Warnings.empty();
  // A failed import shows nothing: its scan fails with the reason.
  if (read) {
    for (const TMFT_RECORD* r : engine.FFileList) {
      const TRowValues values{IsFolder(*r),          r->FileSize,          r->AllocSize,
                              r->DoNotCountFlag,     r->ModifiedDate,      r->DOSAttrib,
                              r->SubFoldersNumFiles, r->SubFoldersNumDirs,
                              r->FileFlags & (kRecordNotRead | kRecordCutShort | kRecordListedPartly)};
      if (!imported.records.emplace(GetFullPathBytes(r), values).second) ++imported.duplicates;
    }
  }
  const auto& lines = Internals(engine).Slow().Csv.Lines;
  imported.linesInFile = lines.inFile;
  imported.linesRead = lines.read;
  imported.linesLeftOut = lines.leftOut;
  imported.rowsLeftOut = lines.rowsLeftOut;
  return imported;
}

namespace {

std::uint64_t LinesOf(const std::string& text) {
  return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) +
         (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

TFindings Compare(const TImported& clean, const TMutation& mutation, const TImported& damaged,
                  const std::vector<TListedRow>& rows) {
  TFindings findings;
  for (const TListedRow& row : rows) {
    if (row.end > mutation.checkedUpTo) continue;
    ++findings.checked;
    const auto before = clean.records.find(row.path);
    const auto after = damaged.records.find(row.path);
    if (after == damaged.records.end()) {
      ++findings.lost;
    } else if (before == clean.records.end() || after->second != before->second) {
      ++findings.changed;
    }
  }
  for (const auto& [path, values] : damaged.records) {
    if (!clean.records.count(path)) ++findings.invented;
  }
  findings.invented += damaged.duplicates;
  findings.told = damaged.told;
  findings.rowsCounted = damaged.rowsLeftOut;
  findings.linesAddUp = damaged.linesInFile == LinesOf(mutation.text) &&
                        damaged.linesRead + damaged.linesLeftOut == damaged.linesInFile;
  return findings;
}

std::string Breach(const TListingMutator& mutator, const TImported& clean, const TMutation& mutation,
                   const std::string& scratch, TFindings* findings) {
  const TFindings found = Compare(clean, mutation, ImportListing(mutation.text, scratch), mutator.Rows());
  if (findings != nullptr) *findings = found;
  std::string breach;
  const auto add = [&breach](bool broken, const char* what) {
    if (broken) breach += (breach.empty() ? "" : ", ") + std::string(what);
  };
  add(!found.linesAddUp, "the lines do not add up");
  add(found.invented > 0, "records invented");
  add(found.Silent(), "rows lost or changed silently");
  add(!mutation.linesGone && found.lost + found.changed > found.rowsCounted, "fewer rows counted than lost");
  add(mutation.mustTell && !found.told, "a repeated or invented row, or a changed PARTIAL title, not told");
  add(mutation.harmless && (found.told || found.lost + found.changed > 0), "a harmless change told or lost");
  return breach.empty() ? breach : mutation.what + ": " + breach + " (" + found.Describe() + ")";
}

std::string TFindings::Describe() const {
  return "checked " + std::to_string(checked) + ", lost " + std::to_string(lost) + ", changed " +
         std::to_string(changed) + ", invented " + std::to_string(invented) + ", told " + (told ? "yes" : "no") +
         ", rows counted " + std::to_string(rowsCounted) + ", lines add up " + (linesAddUp ? "yes" : "no");
}

}  // namespace veltrum::scan::csvtest
