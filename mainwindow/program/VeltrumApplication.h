// The application object: QApplication whose event delivery catches every exception
// that escapes a handler. Such an exception is written to the debug log; only running
// out of memory is also shown to the user. The handler itself raises nothing: where even
// its report cannot be had for want of memory, the program's last word says "Out of
// memory" and the run ends with 1 (platform/LastResort.h).
#pragma once

#include <QApplication>

#include <exception>

namespace veltrum::mainwindow {

class TVeltrumApplication : public QApplication {
 public:
  TVeltrumApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The handler itself (the application's exception event).
void reportUnhandledException(std::exception_ptr error) noexcept;

}  // namespace veltrum::mainwindow
