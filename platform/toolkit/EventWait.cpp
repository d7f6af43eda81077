#include "platform/toolkit/EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace veltrum::toolkit {

void ProcessEventsUntil(const std::function<bool()>& done) {
  QTimer recheck;  // its ticks wake the loop; nothing needs to answer them
  recheck.start(100);
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace veltrum::toolkit
