#include "platform/toolkit/DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QVariant>

namespace veltrum::toolkit {
namespace {

constexpr int kPortalTimeoutMs = 300;
constexpr uint kPreferDark = 1;

// The portal wraps the value in one or two variants, depending on its version.
QVariant Unwrap(QVariant value) {
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

// Whether a session bus runs: its address is set, or the user's runtime folder holds
// its socket. Without one, connecting would start a bus of its own (autolaunch), which
// a colour preference is not worth.
bool SessionBusRuns() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

}  // namespace

bool DesktopPrefersDark() {
  if (!SessionBusRuns()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
      QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
  call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
  const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  bool ok = false;
  const uint scheme = Unwrap(reply.arguments().constFirst()).toUInt(&ok);
  return ok && scheme == kPreferDark;
}

}  // namespace veltrum::toolkit
