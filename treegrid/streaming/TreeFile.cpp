// The tree stream in a file: the writer and reader of whole data files every other file
// of the program goes through, around the stream functions.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridTreeError.h"

#include <QBuffer>

#include <cerrno>
#include <string>

#include "platform/DataFile.h"
#include "platform/pure/ShownInput.h"
#include "platform/replacement/FileReplace.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::grid {

void TBaseGridTree::SaveToFile(const QString& FileName) {
  QBuffer stream;
  stream.open(QIODevice::WriteOnly);
  SaveToStream(stream, nullptr);
  const QByteArray& bytes = stream.data();
  const std::string path = platform::NativePath(FileName);
  if (const platform::ReplaceFailure failure = platform::ReplaceFileContents(
          path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
    RaiseTreeError(platform::Said("Cannot save %1: %2").Text(platform::QuotedInput(path)).Text(failure.reason), 0);
}

void TBaseGridTree::LoadFromFile(const QString& FileName) {
  const std::string path = platform::NativePath(FileName);
  platform::DataFile file;
  using platform::DataFileFailure;
  if (const DataFileFailure failure = platform::OpenDataFile(path, file); failure != DataFileFailure::None)
    RaiseTreeError(platform::Said("Cannot open %1: %2")
                       .Text(platform::QuotedInput(path))
                       .Part(platform::DataFileFailureReason(failure, errno)),
                   0);
  std::string bytes;
  if (const DataFileFailure failure = platform::ReadRestOf(file, bytes); failure != DataFileFailure::None)
    RaiseTreeError(platform::Said("Cannot read %1: %2")
                       .Text(platform::QuotedInput(path))
                       .Part(platform::DataFileFailureReason(failure, errno)),
                   0);
  QByteArray held = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer stream(&held);
  stream.open(QIODevice::ReadOnly);
  try {
    LoadFromStream(stream);
  } catch (const EGridTreeError& error) {
    RaiseTreeError(platform::Said("Cannot load %1: %2").Text(platform::QuotedInput(path)).Part(error.Message()),
                   error.HelpContext);
  }
}

}  // namespace veltrum::grid
