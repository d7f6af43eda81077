// The translator of Qt's own texts and the resource-string domain list.
#include "localisation/ResourceStrings.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

#include "localisation/TextCatalog.h"

namespace veltrum::l10n {
namespace {

// The domains resource strings are looked up in. Nothing ever changes the list, so
// the worker threads that translate through it need no lock.
const QStringList& ResourceStringDomains() {
  static const QStringList domains{QStringLiteral("default")};
  return domains;
}

// Re-installs the translator after a switch, which makes Qt post LanguageChange.
class ReinstallOnSwitch : public ITextCatalogInstanceWhenNewLanguageListener {
 public:
  explicit ReinstallOnSwitch(QTranslator* translator) : translator_(translator) {}
  void LanguageSwitched(const QString&) override {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) return;
    QCoreApplication::removeTranslator(translator_);
    QCoreApplication::installTranslator(translator_);
  }

 private:
  QTranslator* translator_;
};

std::unique_ptr<TResourceStringTranslator>& Translator() {
  static std::unique_ptr<TResourceStringTranslator> translator;
  return translator;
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

QString TResourceStringTranslator::translate(const char*, const char* sourceText, const char*,
                                             int) const {
  if (sourceText == nullptr || *sourceText == '\0') return {};
  bool found = false;
  const QString r = TranslateResourceText(QString::fromUtf8(sourceText), found);
  return found ? r : QString();
}

void InstallResourceStringHooks(bool enable) {
  auto& translator = Translator();
  auto& listener = Listener();
  TTextCatalogInstance* instance = DefaultCatalogInstance();
  if (listener && instance != nullptr) instance->UnregisterWhenNewLanguageListener(listener);
  listener.reset();
  if (translator && QCoreApplication::instance() != nullptr)
    QCoreApplication::removeTranslator(translator.get());
  translator.reset();
  if (!enable || QCoreApplication::instance() == nullptr) return;
  translator = std::make_unique<TResourceStringTranslator>();
  QCoreApplication::installTranslator(translator.get());
  if (instance != nullptr) {
    listener = std::make_shared<ReinstallOnSwitch>(translator.get());
    instance->RegisterWhenNewLanguageListener(listener);
  }
}

}  // namespace veltrum::l10n
