// The built-in list of interface languages: one line per language, the code, one blank
// and the English name ("de German", "pt_BR Brazilian Portuguese").
#pragma once

#include <QString>
#include <QStringList>

namespace veltrum::mainwindow {

const QStringList& LanguageLines();

// The English name of a code (exact letter case), untrimmed; empty when unknown.
QString GetLanguageName(const QString& code);

}  // namespace veltrum::mainwindow
