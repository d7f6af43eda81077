#include "tests/scan/ntfs/EngineEntries.h"

#include <set>
#include <sstream>

#include "platform/pure/FileNames.h"
#include "tests/scan/support/EngineInternals.h"

namespace veltrum::testing {

std::map<std::string, EngineEntry> EngineEntries(const scan::TNTFS_FILES& engine) {
  std::map<std::string, EngineEntry> entries;
  const std::string root = platform::EncodeFileName(Internals(engine).FRootName);
  for (const scan::PMFT_RECORD r : engine.FFileList) {
    if (r == nullptr || r->RecNo == 5) continue;
    std::string path = scan::GetFullPathBytes(r);
    std::string prefix = root.empty() || root.back() == '/' ? root : root + "/";
    if (path.rfind(prefix, 0) == 0) path = path.substr(prefix.size());
    entries[path] = {r->RecNo, scan::IsFolder(*r), r->FileSize, r->AllocSize, r->DoNotCountFlag};
  }
  return entries;
}

std::map<std::string, FlsName> FlsNames(const std::string& image) {
  std::vector<FlsEntry> all = FlsListing(image);
  std::set<std::pair<std::string, std::uint64_t>> named;
  for (const FlsEntry& e : all) named.insert({e.Path, e.Record});
  std::map<std::string, FlsName> names;
  for (const FlsEntry& e : all) {
    if (e.Path.empty() || e.Path.rfind("$OrphanFiles", 0) == 0) continue;
    // A stream prints as "<name>:<stream>" of a name of the same record.
    bool stream = false;
    for (std::size_t colon = e.Path.find(':'); colon != std::string::npos && !stream;
         colon = e.Path.find(':', colon + 1))
      stream = named.count({e.Path.substr(0, colon), e.Record}) > 0;
    if (stream) continue;
    const std::size_t slash = e.Path.rfind('/');
    const std::size_t colon = e.Path.find(':', slash == std::string::npos ? 0 : slash);
    const bool metadata = e.Path[slash == std::string::npos ? 0 : slash + 1] == '$';
    if (metadata && colon != std::string::npos) {
      FlsName& n = names[e.Path.substr(0, colon)];
      n.Entry = e;
      n.Entry.Path = e.Path.substr(0, colon);
      n.SizeKnown = false;
    } else if (const auto it = names.find(e.Path); it == names.end() || e.TypeKnown || !it->second.Entry.TypeKnown) {
      names[e.Path] = {e, true};
    }
  }
  return names;
}

std::uint64_t IstatAllocatedClusters(const std::string& image, std::uint64_t n) {
  std::istringstream lines(RunCommand("istat " + Quote(image) + " " + std::to_string(n)));
  std::uint64_t clusters = 0;
  bool inData = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Type: ", 0) == 0) {
      inData = line.find("$DATA (128-") != std::string::npos && line.find("Non-Resident") != std::string::npos;
      continue;
    }
    if (!inData) continue;
    std::istringstream numbers(line);
    for (std::int64_t c; numbers >> c;) clusters += c != 0;
  }
  return clusters;
}

}  // namespace veltrum::testing
