#include "platform/KeptCopy.h"

#include <cerrno>
#include <optional>

#include "platform/DataFile.h"
#include "platform/ErrorText.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "platform/WriteTarget.h"

namespace veltrum::platform {

KeptCopy KeepCopyBeside(const std::string& path, std::string_view suffix) {
  WriteTarget place = OpenWriteTarget(path);
  if (!place.Found()) return {{}, place.Refusal()};
  const UniqueFd source = OpenForReadingAt(place.folder.Get(), place.name);
  if (!source) return {{}, ErrorText(errno)};
  const FileFacts facts = StatusOfOpen(source.Get());
  if (facts.kind != FileKind::Regular) return {{}, "it is " + std::string(DescribeKind(facts.kind))};
  FileReplacement copy(std::move(place.folder), place.folderPath, place.name + std::string(suffix));
  copy.TakeAccessOf(facts);
  char buffer[65536];
  for (;;) {
    const std::optional<std::size_t> got = ReadSome(source.Get(), buffer);
    if (!got) return {{}, ErrorText(errno)};
    if (*got == 0) break;
    if (!copy.Write(std::string_view(buffer, *got))) break;
  }
  if (const ReplaceFailure failure = copy.Commit()) return {{}, failure.reason};
  return {copy.Path(), {}};
}

}  // namespace veltrum::platform
