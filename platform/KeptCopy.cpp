#include "platform/KeptCopy.h"

#include <cerrno>
#include <optional>

#include "platform/DataFile.h"
#include "platform/ErrorText.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "platform/WriteTarget.h"

namespace veltrum::platform {

namespace {

// Writes the whole of `source` through `copy` with the access of `facts`, the source's.
ReplaceFailure CopyInto(int source, const FileFacts& facts, FileReplacement& copy) {
  copy.TakeAccessOf(facts);
  char buffer[65536];
  for (;;) {
    const std::optional<std::size_t> got = ReadSome(source, buffer);
    if (!got) return {"Cannot read", copy.Path(), ErrorText(errno)};
    if (*got == 0) break;
    if (!copy.Write(std::string_view(buffer, *got))) break;
  }
  return copy.Commit();
}

}  // namespace

KeptCopy KeepCopyBeside(const std::string& path, std::string_view suffix) {
  WriteTarget place = OpenWriteTarget(path);
  if (!place.Found()) return {{}, place.Refusal()};
  const UniqueFd source = OpenForReadingAt(place.folder.Get(), place.name);
  if (!source) return {{}, ErrorText(errno)};
  const FileFacts facts = StatusOfOpen(source.Get());
  if (facts.kind != FileKind::Regular) return {{}, "it is " + std::string(DescribeKind(facts.kind))};
  FileReplacement copy(std::move(place.folder), place.folderPath, place.name + std::string(suffix));
  if (const ReplaceFailure failure = CopyInto(source.Get(), facts, copy)) return {{}, failure.reason};
  return {copy.Path(), {}};
}

bool CopyFileContents(const std::string& from, const std::string& to, bool overwrite) {
  DataFile source;
  if (OpenDataFile(from, source, LinksFollowed::Trusted) != DataFileFailure::None) return false;
  if (!overwrite && LinkStatusOf(to).kind != FileKind::Missing) {
    errno = EEXIST;
    return false;
  }
  FileReplacement copy(to, 0);
  return !CopyInto(source.fd.Get(), StatusOfOpen(source.fd.Get()), copy);
}

}  // namespace veltrum::platform
