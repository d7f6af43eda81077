// The built-in list of interface languages: one line per language, the code, one blank
// and the English name ("de German", "pt_BR Brazilian Portuguese").
#pragma once

#include <QString>
#include <QStringList>

namespace veltrum::mainwindow {

const QStringList& LanguageLines();

// The English name of a code (exact letter case), untrimmed; empty when unknown.
QString GetLanguageName(const QString& code);

// The name a language has in itself ("de": "Deutsch", "pt_BR": "Português"), as the
// language dialog and menu show it: the locale data's own name where it knows the code
// as it is written (a language, or a language with its territory); English keeps its
// English name ("en" is not "American English"); otherwise the English name.
QString GetLanguageOwnName(const QString& code);

}  // namespace veltrum::mainwindow
