// What the update library offers (veltrum_update), for the main window:
//   - UpdateReply.h  the reply, versions, the daily rule, the request address
//   - UpdateCheck.h  CheckForUpdates over an HTTP client and the window as its host
#pragma once

#include "mainwindow/update/UpdateCheck.h"
#include "mainwindow/update/UpdateReply.h"
