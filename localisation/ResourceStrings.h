// Translation through Qt's translators: the program's own texts asked that way (the
// type descriptions' words) come from the program's catalogue, Qt's texts (its
// dialogs' buttons, labels and columns, the standard edit menu) from Qt's catalogue of
// the language.
#pragma once

#include <QString>
#include <QTranslator>

namespace veltrum::l10n {

// The translation of a toolkit text in the resource-string domains ("default"), or
// the text itself.
QString TranslateResourceText(const QString& text);
// The same, saying whether a domain held a translation.
QString TranslateResourceText(const QString& text, bool& found);

// Answers the program's own translation requests from the catalogue: the translation of
// the source text when there is one, else a null string so Qt keeps its own text. Texts
// asked in the context of one of Qt's classes are Qt's, left to Qt's catalogue. Callers
// format reordered placeholders (%1, %2) themselves.
class TResourceStringTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* sourceText,
                    const char* disambiguation = nullptr, int n = -1) const override;
  bool isEmpty() const override { return false; }
};

// Installs the translator on the running QCoreApplication (or removes it). Without an
// application it does nothing. Installed, it is installed again after each language
// switch so that Qt's widgets get their LanguageChange event, together with Qt's own
// catalogue of the new language (qt_<code>.qm from Qt's translations folder, Debian's
// qt6-translations-l10n): the texts of Qt's dialogs that the program's catalogue does not
// hold (the file pickers' labels, buttons and columns) come from there.
void InstallResourceStringHooks(bool enable);

// Loads Qt's own catalogue of a language into translator; false when Qt has none for it.
bool LoadQtCatalogue(QTranslator& translator, const QString& languageCode);

}  // namespace veltrum::l10n
