// libFuzzer target: the CSV re-import and the folder totals over what it built. Each
// input is read twice:
//   - as a file of its own: the import never crashes, hangs or reads out of bounds, and
//     what it made hangs together;
//   - as damage to a clean listing with awkward names (quotes, separators, line breaks
//     in names, quoted columns after the path), where the loss can be checked: up to
//     three of a path's quotes or a line's end lost, a quote put in, or the file cut,
//     at the places the input names. Every row of the clean listing must then be read
//     back or counted among the rows the warning says were left out (rows after the end
//     of a cut file are not there to be counted). A row lost without a count aborts.
//     Damage inside a name (a line break or a pair of quotes gone) makes another valid
//     name, which no reader can tell: it is not among the damages made.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/FileNames.h"
#include "scan/NtfsFiles.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/scan/support/EngineInternals.h"

using namespace veltrum;

namespace {

const char* const kDate = "2021/05/03 12:00:00";

struct CleanRow {
  std::string path;        // the record's full path
  std::size_t open;        // its path's opening quote
  std::size_t close;       // its path's closing quote
  std::size_t lineEnd;     // the CR of its line end
};

struct CleanListing {
  std::string text;
  std::size_t headerEnd = 0;  // the CR of the header's line end
  std::vector<CleanRow> rows;
};

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out + "\"";
}

const CleanListing& Clean() {
  static const CleanListing listing = [] {
    CleanListing made;
    made.text = "File Name,Size,Allocated,Modified,Attributes,Files,Folders,ROOT,FOLDERNAME,FILENAME,FILEEXT";
    made.headerEnd = made.text.size();
    made.text += "\r\n";
    // Each path as written (with its suffix) and as the record's path.
    const std::pair<std::string, std::string> rows[] = {
        {"/l/", "/l"},
        {"/l/plain.txt", "/l/plain.txt"},
        {"/l/say \"hi\".txt", "/l/say \"hi\".txt"},
        {"/l/a,b.txt", "/l/a,b.txt"},
        {"/l/two\nlines.md", "/l/two\nlines.md"},
        {"/l/cr\r\nname.", "/l/cr\r\nname"},
        {"/l/sub/", "/l/sub"},
        {"/l/sub/x.", "/l/sub/x"},
        {"/l/sub/trailing..", "/l/sub/trailing."},
        {"/l/sub/\"\".q", "/l/sub/\"\".q"},
        {"/l/sub/end.bin", "/l/sub/end.bin"},
    };
    for (const auto& [written, path] : rows) {
      const bool folder = written.back() == '/';
      CleanRow row{path, made.text.size(), 0, 0};
      made.text += Quoted(written);
      row.close = made.text.size() - 1;
      made.text += std::string(",10,4096,") + kDate + (folder ? ",16,1,1," : ",32,0,0,") + Quoted("/") + "," +
                   Quoted("l") + "," + Quoted(path.substr(path.rfind('/') + 1)) + ",\"\"";
      row.lineEnd = made.text.size();
      made.text += "\r\n";
      made.rows.push_back(row);
    }
    return made;
  }();
  return listing;
}

std::size_t Position(const std::uint8_t* at, std::size_t range) {
  return range == 0 ? 0 : ((std::size_t(at[0]) << 8) | at[1]) % range;
}

// One damage at a place of the clean listing: bytes taken out there, or a quote put in.
struct Edit {
  std::size_t at;
  std::size_t erase;  // 0: a quote is put in
};

// The damaged listing the input names: each edit is three bytes, a kind and a place.
// Returns where the clean listing was cut (npos: not cut); only the first edit cuts.
std::size_t Damage(const std::uint8_t* data, std::size_t size, std::string& text) {
  const CleanListing& clean = Clean();
  text = clean.text;
  std::size_t cut = std::string::npos;
  std::vector<Edit> edits;
  bool quotePutIn = false;
  for (std::size_t n = 0; n < 3 && (n + 1) * 3 <= size; ++n) {
    const std::uint8_t* at = data + n * 3;
    const CleanRow& row = clean.rows[Position(at + 1, clean.rows.size())];
    Edit edit{0, 1};
    switch (at[0] % 5) {
      case 0: edit.at = row.open; break;
      case 1: edit.at = row.close; break;
      case 2: {
        // A row's line end, or the header's; with its CR or the LF alone.
        const std::size_t which = Position(at + 1, clean.rows.size() + 1);
        const std::size_t cr = which == clean.rows.size() ? clean.headerEnd : clean.rows[which].lineEnd;
        edit = (at[0] & 8) != 0 ? Edit{cr, 2} : Edit{cr + 1, 1};
        break;
      }
      case 3:
        // One quote put in anywhere (two side by side would be a quote of a name).
        if (quotePutIn) continue;
        quotePutIn = true;
        edit = {Position(at + 1, text.size() + 1), 0};
        break;
      default:
        if (n == 0) cut = Position(at + 1, text.size() + 1);
        continue;
    }
    // One damage per place.
    const bool taken = std::any_of(edits.begin(), edits.end(), [&](const Edit& e) {
      const std::size_t end = e.at + std::max<std::size_t>(e.erase, 1);
      return edit.at < end && e.at < edit.at + std::max<std::size_t>(edit.erase, 1);
    });
    if (!taken) edits.push_back(edit);
  }
  if (cut != std::string::npos) text.resize(cut);
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
  for (const Edit& edit : edits) {
    if (edit.at + edit.erase > text.size() || (edit.erase == 0 && edit.at > text.size())) continue;
    if (edit.erase == 0) text.insert(edit.at, 1, '"');
    else text.erase(edit.at, edit.erase);
  }
  return cut;
}

void CheckNothingLostWithoutACount(const std::uint8_t* data, std::size_t size) {
  std::string text;
  const std::size_t cut = Damage(data, size, text);
  const std::string path =
      fuzz::WriteInput("damaged.csv", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  scan::TNTFS_FILES engine;
  Internals(engine).FSlowMode = true;
  engine.LoadFromCSV(platform::DecodeFileName(path), engine.CSVHasFilesFlag);
  std::set<std::string> read;
  for (const scan::PMFT_RECORD record : engine.FFileList) read.insert(scan::GetFullPathBytes(record));
  std::uint64_t missing = 0;
  for (const CleanRow& row : Clean().rows) {
    if ((cut == std::string::npos || row.lineEnd + 2 <= cut) && read.count(row.path) == 0) ++missing;
  }
  if (missing > Internals(engine).CsvRowsLeftOut) {
    std::fprintf(stderr, "%llu rows lost, %llu counted\n", static_cast<unsigned long long>(missing),
                 static_cast<unsigned long long>(Internals(engine).CsvRowsLeftOut));
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput("input.csv", data, size);
  try {
    scan::TNTFS_FILES engine;
    Internals(engine).FSlowMode = true;
    engine.LoadFromCSV(platform::DecodeFileName(path), engine.CSVHasFilesFlag);
    engine.CalculateDirSizes(true);
    for (const scan::PMFT_RECORD record : engine.FFileList)
      if (record != nullptr) (void)scan::GetFullPath(record);
  } catch (const scan::EScanError&) {
  }
  CheckNothingLostWithoutACount(data, size);
  return 0;
}
