#include "platform/toolkit/ApplicationException.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace veltrum::toolkit {

void HandleApplicationException(std::exception_ptr Error) {
  if (!Error) return;
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(application, [Error] { std::rethrow_exception(Error); }, Qt::QueuedConnection);
}

}  // namespace veltrum::toolkit
