#include "platform/desktop/SystemLauncher.h"

#include <QDBusMessage>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <exception>

#include "platform/DebugLog.h"
#include "platform/MimeApps.h"
#include "platform/desktop/DesktopApplications.h"
#include "platform/pure/PathParts.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::platform {
namespace {

// A file manager that is not running may be started by the bus first.
constexpr int kFileManagerTimeoutMs = 5000;

// A file URL names the path's bytes percent-encoded, so a name that is not UTF-8 reaches
// the file manager or the opener as the file it is.
QUrl FileUrl(std::string_view path) {
  return QUrl::fromEncoded("file://" + QByteArray(path.data(), static_cast<qsizetype>(path.size())).toPercentEncoding("/"),
                           QUrl::StrictMode);
}

}  // namespace

SystemLauncher::SystemLauncher()
    : connect_([] { return QDBusConnection::sessionBus(); }), terminalProgram_("x-terminal-emulator") {}

SystemLauncher::SystemLauncher(QDBusConnection bus, std::string terminalProgram)
    : bus_(std::move(bus)), terminalProgram_(std::move(terminalProgram)) {}

QDBusConnection& SystemLauncher::Bus() {
  if (!bus_) bus_ = connect_();
  return *bus_;
}

bool SystemLauncher::OpenPath(const std::string& path) {
  return QDesktopServices::openUrl(FileUrl(path));
}

bool SystemLauncher::OpenWebPage(const std::string& url) {
  if (!IsWebPageUrl(url)) {
    DebugLog("Refused to open a URL that is no web page: " + url);
    return false;
  }
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

bool SystemLauncher::OpenDocumentAt(const std::string& path, const std::string& section) {
  QUrl url = FileUrl(path);
  if (!section.empty()) url.setFragment(QString::fromStdString(section));
  return QDesktopServices::openUrl(url);
}

bool SystemLauncher::HasDocumentViewer(const std::string& path) const {
  // The desktop's opener hands a document to the application associated with its type,
  // else to a web browser it finds on the PATH.
  try {
    if (!MimeAppsIndex(XdgFoldersFromEnvironment()).ApplicationIdsFor(MimeTypeOfItem(path)).empty()) return true;
  } catch (const std::exception& error) {
    DebugLog(std::string("The desktop's applications could not be read: ") + error.what());
  }
  QStringList browsers{QStringLiteral("x-www-browser"), QStringLiteral("www-browser")};
  // $BROWSER may list several commands, each with its arguments.
  for (const QString& command : qEnvironmentVariable("BROWSER").split(u':', Qt::SkipEmptyParts))
    browsers << command.section(u' ', 0, 0, QString::SectionSkipEmpty);
  return std::any_of(browsers.begin(), browsers.end(),
                     [](const QString& browser) { return !QStandardPaths::findExecutable(browser).isEmpty(); });
}

bool SystemLauncher::CallFileManager(const char* method, const std::vector<std::string>& paths) {
  if (paths.empty() || !Bus().isConnected()) return false;
  QStringList uris;
  for (const std::string& path : paths) uris << FileUrl(path).toString(QUrl::FullyEncoded);
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QString::fromLatin1(method));
  call << uris << QString();  // no start-up notification id
  const QDBusMessage reply = Bus().call(call, QDBus::Block, kFileManagerTimeoutMs);
  if (reply.type() == QDBusMessage::ErrorMessage) {
    DebugLog("FileManager1." + std::string(method) + " failed: " + reply.errorMessage().toStdString());
    return false;
  }
  return true;
}

bool SystemLauncher::ShowItems(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  if (CallFileManager("ShowItems", paths)) return true;
  return QDesktopServices::openUrl(FileUrl(FolderOf(paths.front())));
}

bool SystemLauncher::ShowItemProperties(const std::vector<std::string>& paths) {
  return CallFileManager("ShowItemProperties", paths);
}

bool SystemLauncher::OpenTerminal(const std::string& folder) { return StartProgram({terminalProgram_}, folder); }

bool SystemLauncher::HasTerminal() const {
  return !QStandardPaths::findExecutable(PathFromNative(terminalProgram_)).isEmpty();
}

bool SystemLauncher::StartProgram(const std::vector<std::string>& argv, const std::string& workingFolder) {
  if (argv.empty() || argv.front().empty()) return false;
  QStringList arguments;
  for (std::size_t i = 1; i < argv.size(); ++i) arguments << PathFromNative(argv[i]);
  const bool started = QProcess::startDetached(PathFromNative(argv.front()), arguments, PathFromNative(workingFolder));
  if (!started) DebugLog("Could not start " + argv.front());
  return started;
}

}  // namespace veltrum::platform
