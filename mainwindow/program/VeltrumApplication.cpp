#include "mainwindow/program/VeltrumApplication.h"

#include <new>
#include <typeinfo>

#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "platform/toolkit/QtMainThread.h"
#include "platform/DebugLog.h"
#include "platform/LastResort.h"

namespace veltrum::mainwindow {

TVeltrumApplication::TVeltrumApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVeltrumApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportUnhandledException(std::current_exception());
    return false;
  }
}

void reportUnhandledException(std::exception_ptr error) noexcept {
  try {
    const std::string text = toolkit::UnhandledErrorText(error);
    platform::DebugLog("Unhandled exception: " + text);
    bool outOfMemory = false;
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc& exception) {
      outOfMemory = typeid(exception) == typeid(std::bad_alloc);  // not its descendants
    } catch (...) {
    }
    if (outOfMemory) {
      ShowMessageDialog(QApplication::activeWindow(),
                        T("Out of memory") + QStringLiteral(": ") + QString::fromStdString(text), TMsgDlgType::mtError,
                        mbOK);
    }
  } catch (const std::bad_alloc&) {
    // Not even the report could be had: the last word, which needs no memory, and the
    // run ends as a failure rather than an abort out of the event loop.
    platform::EndOutOfMemory();
  } catch (...) {
    platform::TellWithoutMemory("an unhandled error could not be reported");
  }
}

}  // namespace veltrum::mainwindow
