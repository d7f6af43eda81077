// Translation of the program's texts from GNU gettext catalogues.
//
// Catalogues live at <executable folder>/locale/<code>/LC_MESSAGES/<domain>.mo; the
// program uses the domain "default". Translate, TranslateInDomain and SwitchLanguage
// work on the process-wide DefaultCatalogInstance, made by InitLocalisation at
// start-up; before that (or after FinishLocalisation) texts come back unchanged.
//
// Threads: an instance may be read (any lookup) from any thread while the UI thread
// switches the language; its state is guarded by a reader/writer lock.
//
// Catalogues come from disk and may be damaged: a catalogue that cannot be opened or
// is not sound, or one that is not UTF-8, is reported once (the debug log and the
// reporter below) and the domain returns its message ids until the language changes
// (for ever, for a wrong charset).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "localisation/PluralRules.h"

namespace veltrum::l10n {

class TFileLocator;
namespace detail {
class TDomain;
struct Report;
struct ComponentRules;
}  // namespace detail

// Told when the language changed; registered with an instance.
class ITextCatalogInstanceWhenNewLanguageListener {
 public:
  virtual ~ITextCatalogInstanceWhenNewLanguageListener() = default;
  virtual void LanguageSwitched(const QString& code) = 0;
};

// Called for a localisation problem the user should hear of (a damaged catalogue,
// a wrong charset, misuse of component translation). The default writes the text to
// standard error; a GUI installs one that shows a message box. It is called without
// any localisation lock held, on the thread whose lookup found the problem. Every
// report also goes to the debug log.
using TLocalisationReporter = std::function<void(const QString& title, const QString& text)>;
void SetLocalisationReporter(TLocalisationReporter reporter);
void ReportLocalisationProblem(const QString& title, const QString& text);

// A handler called instead of translating an object of a class (component translation).
using TTranslator = std::function<void(QObject*)>;

class TTextCatalogInstance {
 public:
  // defaultDomainDirectory is the folder holding the language folders ("locale").
  TTextCatalogInstance(TFileLocator& locator, const QString& defaultDomainDirectory);
  TTextCatalogInstance(const TTextCatalogInstance&) = delete;
  TTextCatalogInstance& operator=(const TTextCatalogInstance&) = delete;
  virtual ~TTextCatalogInstance();

  // An empty code chooses LANG (cut before "."), else the user's locale.
  void UseLanguage(const QString& LanguageCode);

  virtual QString gettext(const QString& szMsgId);
  virtual QString ngettext(const QString& singular, const QString& plural, int Number);
  virtual QString dgettext(const QString& szDomain, const QString& szMsgId);
  virtual QString dngettext(const QString& szDomain, const QString& singular,
                            const QString& plural, int Number);
  // dgettext, also saying whether the catalogue held the message.
  QString dgettextFound(const QString& szDomain, const QString& szMsgId, bool& found);

  QString gettext_NoExtract(const QString& m) { return gettext(m); }
  QString dgettext_NoExtract(const QString& d, const QString& m) { return dgettext(d, m); }
  QString ngettext_NoExtract(const QString& s, const QString& p, int n) { return ngettext(s, p, n); }
  QString dngettext_NoExtract(const QString& d, const QString& s, const QString& p, int n) {
    return dngettext(d, s, p, n);
  }
  static QString gettext_NoOp(const QString& m) { return m; }
  static QString dgettext_NoOp(const QString&, const QString& m) { return m; }

  // Lookups with a context (the context, EOT and the id form the catalogue key).
  QString pgettext(const QString& szMsgCtxt, const QString& szMsgId);
  QString pdgettext(const QString& szDomain, const QString& szMsgCtxt, const QString& szMsgId);
  QString pngettext(const QString& szMsgCtxt, const QString& singular, const QString& plural,
                    int Number);
  QString pdngettext(const QString& szDomain, const QString& szMsgCtxt, const QString& singular,
                     const QString& plural, int Number);

  void textdomain(const QString& szDomain);
  QString getcurrenttextdomain() const;
  QString GetCurrentLanguage() const;
  TGetPluralForm GetPluralRule() const;
  void bindtextdomain(const QString& szDomain, const QString& szDirectory);
  void bindtextdomainToFile(const QString& szDomain, const QString& filename);
  QString GetTranslationProperty(const QString& Propertyname);
  QString GetTranslatorNameAndEmail() { return GetTranslationProperty(QStringLiteral("LAST-TRANSLATOR")); }
  // The language codes for which the domain has a catalogue, on disk or appended.
  void GetListOfLanguages(const QString& domain, QStringList& list);

  void RegisterWhenNewLanguageListener(std::shared_ptr<ITextCatalogInstanceWhenNewLanguageListener> listener);
  void UnregisterWhenNewLanguageListener(const std::shared_ptr<ITextCatalogInstanceWhenNewLanguageListener>& listener);

  // Component translation: walks a QObject tree and translates its writable string
  // properties (see ComponentTranslation.h for the rules and the retranslator).
  void TranslateComponent(QObject* AnObject, const QString& TextDomain = {});
  void RetranslateComponent(QObject* AnObject);
  void TranslateProperties(QObject* AnObject, const QString& textdomain = {});
  void TC_Ignore(QObject* AnObject, const QString& name);
  void TC_IgnoreClass(const QMetaObject* IgnClass);
  void TC_IgnoreClassProperty(const QMetaObject* IgnClass, const QString& propertyname);
  void TC_GlobalIgnoreClass(const QMetaObject* IgnClass);
  bool TC_TryGlobalIgnoreClass(const QMetaObject* IgnClass);
  void TC_GlobalIgnoreClassProperty(const QMetaObject* IgnClass, const QString& propertyname);
  void TC_GlobalHandleClass(const QMetaObject* HClass, TTranslator Handler);
  void TC_Remember(QObject* AnObject, const QString& PropName, const QVariant& OldValue);
  bool IsClassIgnored(const QMetaObject* K) const;

  std::atomic<bool> Enabled{true};            // false: every lookup returns its message id
  std::atomic<bool> SearchAllDomains{false};  // retry untranslated lookups in every domain

 protected:
  virtual void LanguageChanged(const QString& code);
  virtual void TextDomainChanged(const QString&) {}
  virtual void DomainDirectoryChanged(const QString&, const QString&) {}

 private:
  detail::TDomain& FindOrCreateDomain(const QString& name);  // exclusive lock held
  detail::TDomain* FindDomain(const QString& name) const;
  QStringList DomainNames() const;
  QString DropContextIfUntranslated(const QString& result, const QString& key, const QString& id);
  void TranslateOneProperty(QObject* o, int propertyIndex, std::vector<std::pair<QString, QObject*>>& todo,
                            const QString& d);
  void TranslateStringList(QStringList& lines, const QString& d);
  friend class TTP_Retranslator;

  TFileLocator& locator_;
  mutable std::shared_mutex lock_;
  QString curlang;
  TGetPluralForm curGetPluralForm = PluralOneOrOther;
  QString curmsgdomain = QStringLiteral("default");
  QString DefaultDomainDirectory;
  std::vector<std::unique_ptr<detail::TDomain>> domainlist;
  std::vector<std::shared_ptr<ITextCatalogInstanceWhenNewLanguageListener>> fWhenNewLanguageListeners;
  std::unique_ptr<detail::ComponentRules> rules_;
};

// The language code of the user's locale ("de_CH"; language "no" becomes "nb").
QString GetSystemLanguageCode();
// The same rule for a locale name as QLocale gives it ("no_NO" -> "nb_NO").
QString SystemLanguageCodeFromLocaleName(const QString& name);

// The process-wide objects, present between InitLocalisation and FinishLocalisation.
TTextCatalogInstance* DefaultCatalogInstance();
TFileLocator* SharedFileLocator();

struct LocalisationOptions {
  std::string executablePath;  // empty: the running executable
  QString localeFolder;        // empty: "locale" beside the executable
};
// Start-up: the file locator (analysing the executable), the default instance with
// its language from LANG or the locale, and the translator of Qt's own texts when a
// QCoreApplication exists. Shut-down undoes it in reverse order.
void InitLocalisation(const LocalisationOptions& options = {});
void FinishLocalisation();

QString Translate(const QString& szMsgId);
// Marks a text for the message template (po/veltrum.pot) where it is only named, to be
// translated where it is shown (a table of column titles, unit names); returns it as it is.
constexpr const char* TranslatedLater(const char* english) { return english; }
QString TranslateInDomain(const QString& szDomain, const QString& szMsgId);
void SwitchLanguage(const QString& code);

// UTF-8 bytes as text; the catalogue's strings are UTF-8.
QString Utf8ToText(std::string_view bytes);

}  // namespace veltrum::l10n
