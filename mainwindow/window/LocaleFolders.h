// The interface languages installed with the program: one folder per language code in
// the "locale" folder beside the executable (or, for an installed program, in
// ../share/veltrum/locale).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace veltrum::mainwindow {

// The locale folder for an executable folder.
QString LocaleFolderFor(const QString& executableFolder);
// The running program's locale folder.
QString ProgramLocaleFolder();

// The names of the folders directly inside `localeFolder`, in the order the file
// system gives them; plain files are left out, hidden folders are not.
QStringList LocaleSubfolders(const QString& localeFolder);

// The first sub-folder whose name begins with `code`, without regard to case: a user
// language "pt" finds "pt_BR". Nothing when none does.
std::optional<QString> FindLocaleFolder(const QString& localeFolder, const QString& code);

// The user's ISO 639 language name ("de") from the system locale; "en" for the C locale.
QString UserIso639LanguageName();

// The default interface language: the matching locale folder's name, else "en".
QString DefaultLanguageCodeFor(const QString& localeFolder, const QString& iso639Name);

}  // namespace veltrum::mainwindow
