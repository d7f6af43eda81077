#include "platform/desktop/SystemFileDisposal.h"

#include <QFile>

namespace veltrum::platform {

bool SystemFileDisposal::MoveToTrash(const std::string& path, std::string& reason) {
  QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  if (file.moveToTrash()) return true;
  reason = file.errorString().toStdString();
  if (reason.empty()) reason = "the Trash cannot take it";
  return false;
}

std::vector<DeletionFailure> SystemFileDisposal::Delete(const std::string& path) { return DeletePermanently(path); }

bool SystemFileDisposal::IsMountPoint(const std::string& path) { return platform::IsMountPoint(path); }

}  // namespace veltrum::platform
