#include "tests/support/XSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace veltrum::testing {
namespace {

constexpr int kDeadlineMs = 20000;

// Whether a window manager announced itself on the root window (EWMH's check window).
bool WindowManagerRunning(const QString& display) {
  xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
  bool running = false;
  if (!xcb_connection_has_error(connection)) {
    constexpr char kName[] = "_NET_SUPPORTING_WM_CHECK";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(kName), kName), nullptr),
        &std::free);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (atom && atom->atom != XCB_ATOM_NONE) {
      const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
          xcb_get_property_reply(connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                                 nullptr),
          &std::free);
      running = property && xcb_get_property_value_length(property.get()) > 0;
    }
  }
  xcb_disconnect(connection);
  return running;
}

void Stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(kDeadlineMs)) {
    process.kill();
    process.waitForFinished(kDeadlineMs);
  }
}

}  // namespace

TXSession::TXSession(const QString& folder, Options options) {
  server_.setWorkingDirectory(folder);
  if (!StartServer(options)) return;
  if (options.WindowManager && !StartWindowManager(folder)) display_.clear();
}

TXSession::~TXSession() {
  Stop(windowManager_);
  Stop(server_);
}

void TXSession::ShowIn(QProcessEnvironment& environment) const {
  environment.insert(QStringLiteral("DISPLAY"), display_);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
}

bool TXSession::StartServer(const Options& options) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    error_ = QStringLiteral("Xvfb is missing: scripts/install-deps.sh installs it");
    return false;
  }
  // -displayfd: the server takes the first free display and writes its number when ready.
  // What it says besides goes to a file, so a full pipe never stops it.
  server_.setStandardErrorFile(QDir(server_.workingDirectory()).filePath(QStringLiteral("Xvfb.log")));
  server_.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("%1x%2x24").arg(options.Screen.width()).arg(options.Screen.height()),
                 QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
  QByteArray number;
  const QDeadlineTimer deadline(kDeadlineMs);
  while (!number.contains('\n') && !deadline.hasExpired() && server_.state() != QProcess::NotRunning) {
    server_.waitForReadyRead(100);
    number += server_.readAllStandardOutput();
  }
  if (!number.contains('\n')) {
    error_ = QStringLiteral("Xvfb did not start; see ") + server_.workingDirectory() + QStringLiteral("/Xvfb.log");
    return false;
  }
  display_ = u':' + QString::fromLatin1(number.trimmed());
  return true;
}

bool TXSession::StartWindowManager(const QString& folder) {
  if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
    error_ = QStringLiteral("openbox is missing: scripts/install-deps.sh installs it");
    return false;
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display_);
  environment.insert(QStringLiteral("HOME"), folder);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
  environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  windowManager_.setProcessEnvironment(environment);
  windowManager_.setProcessChannelMode(QProcess::MergedChannels);
  windowManager_.setStandardOutputFile(QDir(folder).filePath(QStringLiteral("openbox.log")));
  windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  const QDeadlineTimer deadline(kDeadlineMs);
  while (!deadline.hasExpired() && windowManager_.state() != QProcess::NotRunning) {
    if (WindowManagerRunning(display_)) return true;
    QThread::msleep(50);
  }
  error_ = QStringLiteral("openbox did not start; see ") + folder + QStringLiteral("/openbox.log");
  return false;
}

}  // namespace veltrum::testing
