// File access of the settings store: whole-file reads and atomic replacement, both
// through the platform's data-file reader and crash-safe writer.
#include "platform/DirectoryReader.h"
#include "storage/detail/SettingsFileIo.h"

#include <cerrno>

#include "platform/DataFile.h"
#include "platform/Files.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/ShownInput.h"
#include "platform/replacement/FileReplace.h"
#include "storage/utils/Exceptions.h"

namespace veltrum::storage::detail {
namespace {

// The settings file's name as the store's messages show it: quoted, whole.
std::string QuotedPath(const std::string& path) { return platform::QuotedInput(path, platform::kShownPathLength); }

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::string bytes;
  // Another user may hold the settings folder: a read follows only the links a write would.
  platform::DataFile file;
  platform::DataFileFailure failure = platform::OpenDataFile(path, file, platform::LinksFollowed::Trusted);
  if (failure == platform::DataFileFailure::None) failure = platform::ReadRestOf(file, bytes, kMaxSettingsFileBytes);
  const int error = errno;
  switch (failure) {
    case platform::DataFileFailure::None:
      return bytes;
    case platform::DataFileFailure::Missing:
      return std::nullopt;
    case platform::DataFileFailure::ForeignLink:
      throw EVLAppStorageError(platform::Said("Cannot read %1: %2").Text(QuotedPath(path)).Part(file.refusal));
    case platform::DataFileFailure::Read:
      throw EVLAppStorageError(platform::Said("Cannot read %1: %2")
                                   .Text(QuotedPath(path))
                                   .Part(platform::DataFileFailureReason(failure, error)));
    default:
      throw EVLAppStorageError(platform::Said("Cannot open %1: %2")
                                   .Text(QuotedPath(path))
                                   .Part(platform::DataFileFailureReason(failure, error)));
  }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  if (const platform::ReplaceFailure failure = platform::ReplaceFileContents(path, bytes))
    throw EVLAppStorageError(failure.MessageNaming(QuotedPath(failure.path)));
}

std::optional<double> FileAgeDays(const std::string& path) {
  const platform::FileFacts facts = platform::StatusOf(path);
  if (facts.kind == platform::FileKind::Missing) return std::nullopt;
  return platform::UnixTimeToDayCount(facts.modifiedSeconds, facts.modifiedNanoseconds);
}

}  // namespace veltrum::storage::detail
