// The tree stream in a file: the writer and reader of whole data files every other file
// of the program goes through, around the stream functions.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridTreeError.h"

#include <QBuffer>

#include <cerrno>
#include <string>

#include "platform/DataFile.h"
#include "platform/FileReplace.h"
#include "platform/ShownInput.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::grid {

void TBaseGridTree::SaveToFile(const QString& FileName) {
  QBuffer stream;
  stream.open(QIODevice::WriteOnly);
  SaveToStream(stream, nullptr);
  const QByteArray& bytes = stream.data();
  if (const platform::ReplaceFailure failure = platform::ReplaceFileContents(
          platform::NativePath(FileName), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
    RaiseTreeError(failure.Text(), 0);
}

void TBaseGridTree::LoadFromFile(const QString& FileName) {
  const std::string path = platform::NativePath(FileName);
  platform::DataFile file;
  platform::DataFileFailure failure = platform::OpenDataFile(path, file);
  const char* action = "Cannot open ";
  std::string bytes;
  if (failure == platform::DataFileFailure::None) {
    failure = platform::ReadRestOf(file, bytes);
    action = "Cannot read ";
  }
  if (failure != platform::DataFileFailure::None) {
    const std::string reason = platform::DescribeDataFileFailure(failure, errno);
    RaiseTreeError(action + platform::QuotedInput(path) + ": " + reason, 0);
  }
  QByteArray held = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer stream(&held);
  stream.open(QIODevice::ReadOnly);
  try {
    LoadFromStream(stream);
  } catch (const EGridTreeError& error) {
    RaiseTreeError("Cannot load " + platform::QuotedInput(path) + ": " + error.what(), error.HelpContext);
  }
}

}  // namespace veltrum::grid
