// Posting to and watching descriptors on the Qt event loop.
#include "platform/toolkit/QtMainThread.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtGlobal>

#include <exception>
#include <memory>

namespace veltrum::toolkit {
namespace {

class SocketWatch : public platform::MainThread::ReadableWatch {
 public:
  SocketWatch(int fd, std::function<void()> onReadable)
      : notifier_(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read)), onReadable_(std::move(onReadable)) {
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { onReadable_(); });
  }

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> onReadable_;
};

}  // namespace

std::string UnhandledErrorText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

QtMainThread::QtMainThread(UnhandledHandler onUnhandled) : onUnhandled_(std::move(onUnhandled)) {}

void QtMainThread::Post(std::function<void()> task) {
  // The application object lives on the user-interface thread; a queued call to it runs
  // there. Without an application nothing can run the task, so it is dropped.
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
  }
}

std::unique_ptr<platform::MainThread::ReadableWatch> QtMainThread::WatchReadable(int fd,
                                                                                 std::function<void()> onReadable) {
  return std::make_unique<SocketWatch>(fd, std::move(onReadable));
}

void QtMainThread::ReportUnhandled(std::exception_ptr error) {
  if (onUnhandled_) {
    onUnhandled_(error);
    return;
  }
  qWarning("Unhandled error in an event handler: %s", UnhandledErrorText(error).c_str());
}

}  // namespace veltrum::toolkit
