// Program entry. The main window is not built yet; until it is, the program reads its
// switches, starts the debug log when asked and says what it can do so far.
#include <cstdio>

#include "scan/CommandLineSwitches.h"
#include "scan/DebugLog.h"

int main() {
  using namespace veltrum::scan;
  InitDebugLog();
  DebugLogEnabled = GetSwitchValue("debug", "0") == "1";
  DebugLog("Veltrum started");
  std::printf("Veltrum: the scan engine's foundation is built; the main window is not yet.\n");
  return 0;
}
