#include "platform/replacement/KeptCopy.h"

#include <cerrno>
#include <cstdint>
#include <optional>

#include "platform/DataFile.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/WriteTarget.h"
#include "platform/replacement/FileReplace.h"

namespace veltrum::platform {

namespace {

// Writes the whole of `source` (from its start) through `copy` with the access of
// `facts`, the source's.
ReplaceFailure CopyInto(int source, const FileFacts& facts, FileReplacement& copy) {
  copy.TakeAccessOf(facts);
  std::uint8_t buffer[65536];
  for (std::uint64_t offset = 0;;) {
    const std::optional<std::size_t> got = ReadAt(source, buffer, offset);
    if (!got) return {"Cannot read", copy.Path(), ErrorText(errno), errno, {}};
    if (*got == 0) break;
    if (!copy.Write(std::string_view(reinterpret_cast<const char*>(buffer), *got))) break;
    offset += *got;
  }
  return copy.Commit();
}

// The name of the `n`th copy kept: NAME.SUFFIX, then NAME.SUFFIX.2, ...
std::string KeptName(const std::string& name, std::string_view suffix, int n) {
  std::string kept = name + std::string(suffix);
  if (n > 1) kept.append(1, '.').append(std::to_string(n));
  return kept;
}

}  // namespace

KeptCopy KeepCopyBeside(const std::string& path, std::string_view suffix) {
  WriteTarget place = OpenWriteTarget(path);
  if (!place.Found()) return {{}, place.RefusalMessage()};
  const UniqueFd source = OpenForReadingAt(place.folder.Get(), place.name);
  if (!source) return {{}, ErrorReason(errno)};
  const FileFacts facts = StatusOfOpen(source.Get());
  if (facts.kind != FileKind::Regular) return {{}, Said("it is %1").Part(KindWords(facts.kind))};
  for (int n = 1; n <= kMaxKeptCopies; ++n) {
    const std::string name = KeptName(place.name, suffix, n);
    if (LinkStatusAt(place.folder.Get(), name).kind != FileKind::Missing) continue;
    UniqueFd folder = OpenPassageAt(place.folder.Get(), ".");
    if (!folder) return {{}, ErrorReason(errno)};
    FileReplacement copy(std::move(folder), place.folderPath, name, 64 * 1024, ExistingTarget::Kept);
    const ReplaceFailure failure = CopyInto(source.Get(), facts, copy);
    if (!failure) return {copy.Path(), {}};
    if (failure.error != EEXIST) return {{}, failure.Reason()};  // else taken meanwhile: the next name
  }
  return {{}, Said("every name for a copy up to %1 is taken").Text(KeptName(place.name, suffix, kMaxKeptCopies))};
}

bool CopyFileContents(const std::string& from, const std::string& to, bool overwrite) {
  DataFile source;
  if (OpenDataFile(from, source, LinksFollowed::Trusted) != DataFileFailure::None) return false;
  FileReplacement copy(to, 0, StreamTargets::Refused, overwrite ? ExistingTarget::Replaced : ExistingTarget::Kept);
  const ReplaceFailure failure = CopyInto(source.fd.Get(), StatusOfOpen(source.fd.Get()), copy);
  if (failure) errno = failure.error != 0 ? failure.error : EACCES;  // else a link refused
  return !failure;
}

}  // namespace veltrum::platform
