#include "mainwindow/window/LocaleFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "platform/Folders.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::mainwindow {

QString LocaleFolderFor(const QString& executableFolder) {
  const QString beside = executableFolder + QStringLiteral("/locale");
  if (QFileInfo(beside).isDir()) return beside;
  const QString installed = executableFolder + QStringLiteral("/../share/veltrum/locale");
  if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
  return beside;
}

QString ProgramLocaleFolder() {
  return LocaleFolderFor(platform::PathFromNative(platform::ExecutableFolder()));
}

QStringList LocaleSubfolders(const QString& localeFolder) {
  const QDir folder(localeFolder);
  if (!folder.exists()) return {};
  return folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
}

std::optional<QString> FindLocaleFolder(const QString& localeFolder, const QString& code) {
  const QString wanted = code;  // the caller may pass the variable it assigns the result to
  for (const QString& name : LocaleSubfolders(localeFolder)) {
    if (name.startsWith(wanted, Qt::CaseInsensitive)) return name;
  }
  return std::nullopt;
}

QString UserIso639LanguageName() {
  const QLocale locale = QLocale::system();
  // The C and POSIX locales name no language; "C" would match "ca" or "cs".
  if (locale.language() == QLocale::C) return QStringLiteral("en");
  return locale.name().section(QLatin1Char('_'), 0, 0);
}

QString DefaultLanguageCodeFor(const QString& localeFolder, const QString& iso639Name) {
  if (iso639Name.isEmpty()) return QStringLiteral("en");
  return FindLocaleFolder(localeFolder, iso639Name).value_or(QStringLiteral("en"));
}

}  // namespace veltrum::mainwindow
