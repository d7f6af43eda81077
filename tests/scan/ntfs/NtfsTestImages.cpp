#include "tests/scan/ntfs/NtfsTestImages.h"

#include "platform/NtfsVolume.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestMount.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace veltrum::testing {
namespace {

std::string Number(int i, int width) {
  std::string text = std::to_string(i);
  return std::string(text.size() < std::size_t(width) ? width - text.size() : 0, '0') + text;
}

}  // namespace

const std::string& TestTempFolder() {
  static const TempFolder folder;
  return folder.Path();
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string RunCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed: " + command);
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  int result = ::pclose(pipe);
  if (status) *status = result;
  return output;
}

const RichImage& RichNtfsImage() {
  static const RichImage image = [] {
    RichImage r;
    r.Path = TestTempFolder() + "/rich.img";
    NtfsImageWriter::Format(r.Path);
    NtfsImageWriter w(r.Path);
    const std::uint64_t root = NtfsImageWriter::kRoot;
    r.Docs = w.Folder(root, U16("Docs"));
    std::uint64_t deep = r.Docs;
    for (const char* name : {"Deep", "Deeper", "Deepest"}) deep = w.Folder(deep, U16(name));
    w.File(deep, U16("leaf.txt"), 10);
    r.Small = w.File(r.Docs, U16("small.txt"), 300);
    w.Stream(r.Small, U16("Zone.Identifier"), 40);
    w.Stream(r.Small, U16("thumbnail"), 20000);
    r.Large = w.File(r.Docs, U16("large.bin"), 300000);
    w.File(r.Docs, U16("empty.txt"), 0);
    r.Sparse = w.SparseFile(r.Docs, U16("sparse.bin"), 8 << 20);
    r.Compressed = w.CompressedFile(r.Docs, U16("packed.txt"), 200000);

    std::uint64_t links = w.Folder(root, U16("Links"));
    std::uint64_t moreLinks = w.Folder(root, U16("More Links"));
    r.LinkTarget = w.File(links, U16("target.dat"), 5000);
    for (int i = 1; i < 300; ++i) w.Link(r.LinkTarget, i % 2 ? links : moreLinks, U16("name" + Number(i, 3) + ".dat"));

    std::uint64_t frag = w.Folder(root, U16("Fragments"));
    r.FragmentedA = w.File(frag, U16("one.bin"), 0);
    std::uint64_t b = w.File(frag, U16("two.bin"), 0);
    for (int i = 0; i < 12; ++i) {
      w.Append(r.FragmentedA, 8192);
      w.Append(b, 8192);
    }

    std::uint64_t names = w.Folder(root, U16("Names"));
    r.LongName = w.File(names, std::u16string(255, u'x'), 1);
    std::u16string longFolder(250, u'y');
    longFolder += u"\u00e9\u00e9\u00e9\u00e9\u00e9";
    w.File(w.Folder(names, longFolder), U16("inside"), 2);
    for (const char* name : {"Zürich Café.txt", "日本語のファイル", "emoji 😀🎉.txt", "con", "a:b", "what?*<>|\".txt",
                             "trailing. ", "Ünïcödé"})
      w.File(names, U16(name), 3);

    r.Many = w.Folder(root, U16("Many"));
    for (int i = 0; i < 2000; ++i) w.File(r.Many, U16("file" + Number(i, 5) + ".dat"), i % 3 ? 0 : 1500);
    w.Close();
    return r;
  }();
  return image;
}

namespace {

// An image of 512-byte clusters whose free space a large file has eaten: what is
// written after it (by fill, into the folder "fill") lands in fragments.
template <typename Fill>
std::string FillAfterLargeFile(const std::string& name, Fill fill) {
  std::string p = TestTempFolder() + "/" + name;
  NtfsFormat format;
  format.ClusterSize = 512;
  NtfsImageWriter::Format(p, format);
  NtfsImageWriter w(p);
  std::uint64_t folder = w.Folder(NtfsImageWriter::kRoot, U16("fill"));
  w.File(folder, U16("filler"), 58ull << 20);
  fill(w, folder);
  w.Close();
  return p;
}

}  // namespace

const std::string& FragmentedMftImage() {
  static const std::string path =
      FillAfterLargeFile("fragmented-mft.img", [](NtfsImageWriter& w, std::uint64_t folder) {
        // Small folders: a folder's index of thousands of names in fragments would move
        // its name into an extension record, which the fragmented-folder image covers.
        for (int d = 0; d < 30; ++d) {
          std::uint64_t sub = w.Folder(folder, U16("d" + Number(d, 2)));
          for (int i = 0; i < 100; ++i) w.File(sub, U16("f" + Number(i, 3)), 600);
        }
      });
  return path;
}

const std::string& FragmentedFolderImage() {
  static const std::string path =
      FillAfterLargeFile("fragmented-folder.img", [](NtfsImageWriter& w, std::uint64_t folder) {
        for (int i = 0; i < 3000; ++i) w.File(folder, U16("f" + Number(i, 4)), 600);
      });
  return path;
}

const std::string& DeepChainImage() {
  static const std::string path = [] {
    std::string p = TestTempFolder() + "/deep-chain.img";
    NtfsFormat format;
    format.Bytes = 32ull << 20;
    NtfsImageWriter::Format(p, format);
    NtfsImageWriter w(p);
    std::uint64_t folder = NtfsImageWriter::kRoot;
    for (int level = 0; level < kDeepChainLevels; ++level) folder = w.Folder(folder, U16("d" + std::to_string(level)));
    w.File(folder, U16("bottom.txt"), 5);
    w.Close();
    return p;
  }();
  return path;
}

const std::string& ExtensionRecordsImage() {
  static const std::string image = [] {
    const std::string p = TestTempFolder() + "/extension-records.img";
    NtfsImageWriter::Format(p, {32ull << 20, 4096, 512});
    NtfsImageWriter w(p);
    const std::uint64_t links = w.Folder(NtfsImageWriter::kRoot, U16("links"));
    const std::uint64_t target = w.File(links, U16("target.dat"), 5000);
    for (int i = 1; i <= 11; ++i) w.Link(target, links, U16("a further name of the target " + Number(i, 2) + ".dat"));
    const std::uint64_t many = w.File(links, U16("many.dat"), 3000);
    for (int i = 1; i <= 40; ++i) w.Link(many, links, U16("a further name of many " + Number(i, 2) + ".dat"));
    const std::uint64_t frag = w.Folder(NtfsImageWriter::kRoot, U16("frag"));
    const std::uint64_t big = w.File(frag, U16("big.bin"), 0);
    const std::uint64_t other = w.File(frag, U16("other.bin"), 0);
    for (int i = 0; i < 400; ++i) {
      w.Append(big, 4096);
      w.Append(other, 4096);
    }
    w.Close();
    return p;
  }();
  return image;
}

const NamesImage& NamesNtfsImage() {
  static const NamesImage image = [] {
    NamesImage n;
    n.Path = TestTempFolder() + "/names.img";
    NtfsImageWriter::Format(n.Path, {16ull << 20, 4096, 512});
    NtfsImageWriter w(n.Path);
    n.Names = w.Folder(NtfsImageWriter::kRoot, U16("names"));
    n.LongFolder = w.Folder(n.Names, U16("Long folder name"));
    w.ShortName(n.LongFolder, n.Names, "LONGFO~1");
    n.Inside = w.File(n.LongFolder, U16("inside.txt"), 10);
    n.LongFile = w.File(n.Names, U16("Long file name.txt"), 100);
    w.ShortName(n.LongFile, n.Names, "LONGFI~1.TXT");
    n.Escaped = w.File(n.Names, kLoneSurrogatesName, 20);
    n.TwinOne = w.File(n.Names, U16("twin 1.txt"), 30);
    n.TwinTwo = w.File(n.Names, U16("twin 2.txt"), 40);
    w.Close();
    return n;
  }();
  return image;
}

const std::string& GrownTableImage() {
  static const std::string path = [] {
    const std::string p = TestTempFolder() + "/grown-table.img";
    NtfsImageWriter::Format(p, {8ull << 20, 512, 512});
    NtfsImageWriter w(p);
    const std::uint64_t folder = w.Folder(NtfsImageWriter::kRoot, U16("fill"));
    // Files of two clusters until the volume is full, every other one freed: its free
    // space is holes of one record each, into which the table then grows.
    std::vector<std::uint64_t> files;
    try {
      for (;;) files.push_back(w.File(folder, U16("f" + std::to_string(files.size())), 1024));
    } catch (const NtfsImageError&) {
    }
    for (std::size_t i = 0; i < files.size(); i += 2) w.Remove(files[i], folder, U16("f" + std::to_string(i)));
    try {
      for (int i = 0;; ++i) w.File(folder, U16("g" + std::to_string(i)));
    } catch (const NtfsImageError&) {
    }
    w.Close();
    return p;
  }();
  return path;
}

std::string SmallImage(const std::string& name, const NtfsFormat& format) {
  std::string p = TestTempFolder() + "/" + name + ".img";
  NtfsImageWriter::Format(p, format);
  NtfsImageWriter w(p);
  std::uint64_t a = w.Folder(NtfsImageWriter::kRoot, U16("alpha"));
  std::uint64_t b = w.Folder(a, U16("beta"));
  w.File(a, U16("one.txt"), 100);
  w.File(b, U16("two.bin"), 70000);
  w.File(NtfsImageWriter::kRoot, U16("three"), 1 << 20);
  for (int i = 0; i < 40; ++i) w.File(b, U16("n" + std::to_string(i)), std::uint64_t(i) * 1000);
  w.Close();
  return p;
}

std::string CopyWithEditedRecords(const std::string& image, const std::string& name,
                                  const std::vector<std::pair<std::uint64_t, RecordEdit>>& edits) {
  const std::string copy = TestTempFolder() + "/" + name + ".img";
  std::filesystem::copy_file(image, copy, std::filesystem::copy_options::overwrite_existing);
  platform::NtfsVolume volume(copy, platform::NtfsVolume::IoMode::Buffered);
  volume.LoadVolumeData();
  const std::size_t size = volume.VolumeData().BytesPerFileRecordSegment;
  std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
  for (const auto& [n, edit] : edits) {
    const auto place = volume.LocateRecord(n);
    if (!place) throw std::runtime_error("record " + std::to_string(n) + " is not in the table");
    std::vector<std::uint8_t> bytes(size);
    file.seekg(std::streamoff(place->Offset));
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    edit(bytes);
    file.seekp(std::streamoff(place->Offset));
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(size));
  }
  if (!file) throw std::runtime_error("cannot edit " + copy);
  return copy;
}

std::vector<FlsEntry> FlsListing(const std::string& image) {
  std::vector<FlsEntry> entries;
  std::istringstream lines(RunCommand("fls -r -p -l " + Quote(image)));
  std::string line;
  while (std::getline(lines, line)) {
    // "r/r 65-128-2:<TAB>path<TAB>mtime<TAB>atime<TAB>ctime<TAB>crtime<TAB>size<TAB>uid<TAB>gid"
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string f; std::getline(parts, f, '\t');) fields.push_back(f);
    if (fields.size() < 7 || fields[0].size() < 5 || fields[0][4] == '*') continue;  // deleted
    FlsEntry e;
    e.Folder = fields[0][2] == 'd';
    e.TypeKnown = fields[0][0] != '-';
    char* end = nullptr;
    e.Record = std::strtoull(fields[0].c_str() + 4, &end, 10);
    if (end && *end == '-') e.AttrType = std::uint32_t(std::strtoul(end + 1, nullptr, 10));
    e.Path = fields[1];
    e.Size = std::strtoull(fields[6].c_str(), nullptr, 10);
    entries.push_back(e);
  }
  return entries;
}

std::optional<std::map<std::string, DriverName>> MountedNames(const std::string& image) {
  namespace fs = std::filesystem;
  static int mounts = 0;
  const fs::path folder = fs::path(TestTempFolder()) / ("mount-" + std::to_string(++mounts));
  fs::create_directory(folder);
  const TestMount mount(folder.string(), TestMount::Ntfs3g{image});
  if (!mount.Error().empty()) return std::nullopt;
  std::map<std::string, DriverName> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    struct ::stat status{};
    if (::lstat(entry.path().c_str(), &status) != 0) throw std::runtime_error("cannot stat " + entry.path().string());
    const bool isFolder = S_ISDIR(status.st_mode);
    names[entry.path().lexically_relative(folder).string()] = {status.st_ino,
                                                               isFolder ? 0 : std::uint64_t(status.st_size), isFolder};
  }
  return names;
}

std::optional<std::map<std::string, std::uint64_t>> MountedAllocations(const std::string& image,
                                                                       const std::vector<std::string>& paths) {
  namespace fs = std::filesystem;
  static int mounts = 0;
  const fs::path folder = fs::path(TestTempFolder()) / ("allocations-" + std::to_string(++mounts));
  fs::create_directory(folder);
  const TestMount mount(folder.string(), TestMount::Ntfs3g{image, "ro,streams_interface=windows"});
  if (!mount.Error().empty()) return std::nullopt;
  std::map<std::string, std::uint64_t> allocations;
  for (const std::string& path : paths) {
    struct ::stat status{};
    if (::stat((folder / path).c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path);
    allocations[path] = std::uint64_t(status.st_blocks) * 512;
  }
  return allocations;
}

}  // namespace veltrum::testing
