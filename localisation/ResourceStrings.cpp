// The translator of Qt's own texts and the resource-string domain list.
#include "localisation/ResourceStrings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>

#include <memory>

#include "localisation/TextCatalog.h"
#include "platform/pure/AsciiText.h"

namespace veltrum::l10n {
namespace {

// The domains resource strings are looked up in. Nothing ever changes the list, so
// the worker threads that translate through it need no lock.
const QStringList& ResourceStringDomains() {
  static const QStringList domains{QStringLiteral("default")};
  return domains;
}

// Re-installs the translator after a switch, which makes Qt post LanguageChange, with
// Qt's catalogue of the new language below it: the translator installed last is asked first.
class ReinstallOnSwitch : public ITextCatalogInstanceWhenNewLanguageListener {
 public:
  ReinstallOnSwitch(QTranslator* translator, QTranslator* qtCatalogue)
      : translator_(translator), qtCatalogue_(qtCatalogue) {}
  void LanguageSwitched(const QString& code) override {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) return;
    QCoreApplication::removeTranslator(translator_);
    QCoreApplication::removeTranslator(qtCatalogue_);
    if (LoadQtCatalogue(*qtCatalogue_, code)) QCoreApplication::installTranslator(qtCatalogue_);
    QCoreApplication::installTranslator(translator_);
  }

 private:
  QTranslator* translator_;
  QTranslator* qtCatalogue_;
};

std::unique_ptr<TResourceStringTranslator>& Translator() {
  static std::unique_ptr<TResourceStringTranslator> translator;
  return translator;
}

std::unique_ptr<QTranslator>& QtCatalogue() {
  static std::unique_ptr<QTranslator> catalogue;
  return catalogue;
}

std::shared_ptr<ITextCatalogInstanceWhenNewLanguageListener>& Listener() {
  static std::shared_ptr<ITextCatalogInstanceWhenNewLanguageListener> listener;
  return listener;
}

}  // namespace

QString TranslateResourceText(const QString& text, bool& found) {
  found = false;
  TTextCatalogInstance* instance = DefaultCatalogInstance();
  if (text.isEmpty() || instance == nullptr) return text;
  QString r = text;
  for (const QString& name : ResourceStringDomains()) {
    r = instance->dgettextFound(name, text, found);
    if (found) break;
  }
  return r;
}

QString TranslateResourceText(const QString& text) {
  bool found = false;
  return TranslateResourceText(text, found);
}

// A context naming one of Qt's classes ("QFileDialog", "QPlatformTheme"): its texts are Qt's,
// and its catalogue answers them. The program's words would answer a text that only looks
// the same ("Folder", the tree's name column, for a folder's type in the file picker).
bool IsQtContext(const char* context) {
  return context != nullptr && context[0] == 'Q' && platform::IsAsciiUpper(context[1]);
}

QString TResourceStringTranslator::translate(const char* context, const char* sourceText, const char*,
                                             int) const {
  if (sourceText == nullptr || *sourceText == '\0' || IsQtContext(context)) return {};
  bool found = false;
  const QString r = TranslateResourceText(QString::fromUtf8(sourceText), found);
  return found ? r : QString();
}

bool LoadQtCatalogue(QTranslator& translator, const QString& languageCode) {
  const QLocale locale(languageCode);
  if (locale.language() == QLocale::C) return false;
  return translator.load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void InstallResourceStringHooks(bool enable) {
  auto& translator = Translator();
  auto& qtCatalogue = QtCatalogue();
  auto& listener = Listener();
  TTextCatalogInstance* instance = DefaultCatalogInstance();
  if (listener && instance != nullptr) instance->UnregisterWhenNewLanguageListener(listener);
  listener.reset();
  if (QCoreApplication::instance() != nullptr) {
    for (QTranslator* installed : {static_cast<QTranslator*>(translator.get()), qtCatalogue.get()})
      if (installed != nullptr) QCoreApplication::removeTranslator(installed);
  }
  translator.reset();
  qtCatalogue.reset();
  if (!enable || QCoreApplication::instance() == nullptr) return;
  translator = std::make_unique<TResourceStringTranslator>();
  qtCatalogue = std::make_unique<QTranslator>();
  QCoreApplication::installTranslator(translator.get());
  if (instance != nullptr) {
    listener = std::make_shared<ReinstallOnSwitch>(translator.get(), qtCatalogue.get());
    instance->RegisterWhenNewLanguageListener(listener);
    listener->LanguageSwitched(instance->GetCurrentLanguage());  // Qt's catalogue of the language in force
  }
}

}  // namespace veltrum::l10n
