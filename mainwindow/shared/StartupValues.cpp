#include "mainwindow/shared/StartupValues.h"

namespace veltrum::mainwindow {

TStartupValues& Startup() {
  static TStartupValues values;
  return values;
}

}  // namespace veltrum::mainwindow
