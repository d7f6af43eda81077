// What the desktop library offers (veltrum_desktop): the Linux implementations of the
// desktop interfaces of platform/ and the Qt-based desktop services. No widgets.
//   - SystemLauncher.h       platform::Launcher: QDesktopServices, FileManager1, argv
//   - SystemFileDisposal.h   platform::FileDisposal: the freedesktop Trash, deletion
//   - DesktopApplications.h  the MIME database's applications for items, started by argv
//   - DesktopIntegration.h   our .desktop entry and .mft MIME type under $XDG_DATA_HOME
//   - HttpClient.h           an asynchronous GET with a timeout (QNetworkAccessManager)
#pragma once

#include "platform/desktop/DesktopApplications.h"
#include "platform/desktop/DesktopIntegration.h"
#include "platform/desktop/HttpClient.h"
#include "platform/desktop/SystemFileDisposal.h"
#include "platform/desktop/SystemLauncher.h"
