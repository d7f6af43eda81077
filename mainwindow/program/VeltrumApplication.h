// The application object: QApplication whose event delivery catches every exception
// that escapes a handler. Such an exception is written to the debug log; only running
// out of memory is also shown to the user.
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
void reportUnhandledException(std::exception_ptr error);

}  // namespace veltrum::mainwindow
