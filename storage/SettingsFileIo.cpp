// File access of the settings store: whole-file reads and atomic replacement, both
// through the platform's data-file reader and crash-safe writer.
#include "platform/DirectoryReader.h"
#include "storage/detail/SettingsFileIo.h"

#include <cerrno>

#include "platform/DataFile.h"
#include "platform/Files.h"
#include "platform/replacement/FileReplace.h"
#include "storage/utils/Exceptions.h"

namespace veltrum::storage::detail {
namespace {

[[noreturn]] void Fail(std::string_view action, const std::string& path, const std::string& reason) {
  std::string message(action);
  message += " \"" + path + "\": " + reason;
  throw EVLAppStorageError(message);
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::string bytes;
  // Another user may hold the settings folder: a read follows only the links a write would.
  platform::DataFile file;
  platform::DataFileFailure failure = platform::OpenDataFile(path, file, platform::LinksFollowed::Trusted);
  if (failure == platform::DataFileFailure::None) failure = platform::ReadRestOf(file, bytes, kMaxSettingsFileBytes);
  switch (failure) {
    case platform::DataFileFailure::None:
      return bytes;
    case platform::DataFileFailure::Missing:
      return std::nullopt;
    case platform::DataFileFailure::ForeignLink:
      Fail("Cannot read", path, file.refusal.English());
    case platform::DataFileFailure::Read:
      Fail("Cannot read", path, platform::DescribeDataFileFailure(failure, errno));
    default:
      Fail("Cannot open", path, platform::DescribeDataFileFailure(failure, errno));
  }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  if (const platform::ReplaceFailure failure = platform::ReplaceFileContents(path, bytes))
    Fail(failure.action, failure.path, failure.reason);
}

std::optional<double> FileAgeDays(const std::string& path) {
  const platform::FileFacts facts = platform::StatusOf(path);
  if (facts.kind == platform::FileKind::Missing) return std::nullopt;
  return platform::UnixTimeToDayCount(facts.modifiedSeconds, facts.modifiedNanoseconds);
}

}  // namespace veltrum::storage::detail
