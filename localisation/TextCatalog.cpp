// The translation instance: language choice, lookups in domains, plural forms and
// context keys (see TextCatalog.h).
#include "localisation/TextCatalog.h"

#include <QLocale>

#include <mutex>

#include "localisation/ComponentTranslation.h"
#include "localisation/FileLocator.h"
#include "localisation/detail/ComponentRules.h"
#include "localisation/detail/Domain.h"

namespace veltrum::l10n {
namespace {

// Catalogues are keyed with LF line breaks.
std::string RemoveCarriageReturns(const QString& text) {
  std::string bytes = text.toStdString();
  std::erase(bytes, '\r');
  return bytes;
}

// Every LF not already preceded by a CR gets one.
std::string LineFeedsToLineBreaks(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (bytes[k] == '\n' && (k == 0 || bytes[k - 1] != '\r')) out.push_back('\r');
    out.push_back(bytes[k]);
  }
  return out;
}

// Part Index of NUL-separated forms; a missing part gives the last one.
QString PluralPart(QString r, int index) {
  for (;;) {
    const qsizetype nul = r.indexOf(QChar(0));
    if (nul < 0) return r;
    if (index <= 0) return r.left(nul);
    r.remove(0, nul + 1);
    --index;
  }
}

QString ContextKey(const QString& context, const QString& id) {
  return context + QChar(4) + id;
}

}  // namespace

QString Utf8ToText(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

TTextCatalogInstance::TTextCatalogInstance(TFileLocator& locator,
                                           const QString& defaultDomainDirectory)
    : locator_(locator),
      DefaultDomainDirectory(defaultDomainDirectory),
      rules_(std::make_unique<detail::ComponentRules>()) {
  UseLanguage({});
  bindtextdomain(QStringLiteral("default"), DefaultDomainDirectory);
  textdomain(QStringLiteral("default"));
  // An object's name is an identifier, never a caption.
  TC_GlobalIgnoreClassProperty(&QObject::staticMetaObject, QStringLiteral("objectName"));
}

TTextCatalogInstance::~TTextCatalogInstance() {
  std::unique_lock lock(lock_);
  domainlist.clear();
}

void TTextCatalogInstance::UseLanguage(const QString& LanguageCode) {
  QString code = LanguageCode;
  if (code.isEmpty()) {
    code = qEnvironmentVariable("LANG");
    if (code.isEmpty()) code = GetSystemLanguageCode();
    if (const qsizetype dot = code.indexOf(u'.'); dot >= 0) code.truncate(dot);
  }
  {
    std::unique_lock lock(lock_);
    curlang = code;
    for (auto& domain : domainlist) domain->SetLanguageCode(code);
    curGetPluralForm = PluralRuleForLanguage(code);
  }
  LanguageChanged(code);
}

void TTextCatalogInstance::LanguageChanged(const QString& code) {
  std::vector<std::shared_ptr<ITextCatalogInstanceWhenNewLanguageListener>> listeners;
  {
    std::shared_lock lock(lock_);
    listeners = fWhenNewLanguageListeners;
  }
  for (const auto& listener : listeners) listener->LanguageSwitched(code);
}

detail::TDomain* TTextCatalogInstance::FindDomain(const QString& name) const {
  for (const auto& domain : domainlist)
    if (domain->Domain().compare(name, Qt::CaseInsensitive) == 0) return domain.get();
  return nullptr;
}

detail::TDomain& TTextCatalogInstance::FindOrCreateDomain(const QString& name) {
  if (detail::TDomain* found = FindDomain(name)) return *found;
  auto domain = std::make_unique<detail::TDomain>(locator_, name);
  domain->SetDirectory(DefaultDomainDirectory);
  domain->SetLanguageCode(curlang);
  domainlist.push_back(std::move(domain));
  return *domainlist.back();
}

QStringList TTextCatalogInstance::DomainNames() const {
  std::shared_lock lock(lock_);
  QStringList names;
  for (const auto& domain : domainlist) names.append(domain->Domain());
  return names;
}

QString TTextCatalogInstance::dgettextFound(const QString& szDomain, const QString& szMsgId,
                                            bool& found) {
  found = false;
  if (!Enabled) return szMsgId;
  const std::string key = RemoveCarriageReturns(szMsgId);
  std::string bytes;
  bool done = false;
  {
    // The common case: the domain's catalogue is open (or known missing) already.
    std::shared_lock lock(lock_);
    if (const detail::TDomain* domain = FindDomain(szDomain); domain && domain->Settled()) {
      bytes = domain->Lookup(key, found);
      done = true;
    }
  }
  if (!done) {
    std::optional<detail::Report> report;
    {
      std::unique_lock lock(lock_);
      detail::TDomain& domain = FindOrCreateDomain(szDomain);
      report = domain.Prepare();
      bytes = domain.Lookup(key, found);
    }
    if (report) ReportLocalisationProblem(report->title, report->text);
  }
  return Utf8ToText(LineFeedsToLineBreaks(bytes));
}

QString TTextCatalogInstance::dgettext(const QString& szDomain, const QString& szMsgId) {
  bool found = false;
  return dgettextFound(szDomain, szMsgId, found);
}

QString TTextCatalogInstance::gettext(const QString& szMsgId) {
  QString r = dgettext(getcurrenttextdomain(), szMsgId);
  if (SearchAllDomains) {
    for (const QString& name : DomainNames()) {
      if (r != szMsgId) break;
      r = dgettext(name, szMsgId);
    }
  }
  return r;
}

QString TTextCatalogInstance::dngettext(const QString& szDomain, const QString& singular,
                                        const QString& plural, int Number) {
  const QString key = singular + QChar(0) + plural;
  bool found = false;
  const QString r = dgettextFound(szDomain, key, found);
  // An untranslated lookup picks between the two English forms.
  const int index = found ? GetPluralRule()(Number) : PluralOneOrOther(Number);
  return PluralPart(r, index);
}

QString TTextCatalogInstance::ngettext(const QString& singular, const QString& plural,
                                       int Number) {
  QString r = dngettext(getcurrenttextdomain(), singular, plural, Number);
  if (SearchAllDomains) {
    for (const QString& name : DomainNames()) {
      if (r != singular && r != plural) break;
      r = dngettext(name, singular, plural, Number);
    }
  }
  return r;
}

QString TTextCatalogInstance::DropContextIfUntranslated(const QString& result, const QString& key,
                                                        const QString& id) {
  return result == key ? id : result;
}

QString TTextCatalogInstance::pgettext(const QString& szMsgCtxt, const QString& szMsgId) {
  const QString key = ContextKey(szMsgCtxt, szMsgId);
  return DropContextIfUntranslated(gettext(key), key, szMsgId);
}

QString TTextCatalogInstance::pdgettext(const QString& szDomain, const QString& szMsgCtxt,
                                        const QString& szMsgId) {
  const QString key = ContextKey(szMsgCtxt, szMsgId);
  return DropContextIfUntranslated(dgettext(szDomain, key), key, szMsgId);
}

QString TTextCatalogInstance::pngettext(const QString& szMsgCtxt, const QString& singular,
                                        const QString& plural, int Number) {
  const QString key = ContextKey(szMsgCtxt, singular);
  return DropContextIfUntranslated(ngettext(key, plural, Number), key, singular);
}

QString TTextCatalogInstance::pdngettext(const QString& szDomain, const QString& szMsgCtxt,
                                         const QString& singular, const QString& plural,
                                         int Number) {
  const QString key = ContextKey(szMsgCtxt, singular);
  return DropContextIfUntranslated(dngettext(szDomain, key, plural, Number), key, singular);
}

void TTextCatalogInstance::textdomain(const QString& szDomain) {
  {
    std::unique_lock lock(lock_);
    curmsgdomain = szDomain;
  }
  TextDomainChanged(szDomain);
}

QString TTextCatalogInstance::getcurrenttextdomain() const {
  std::shared_lock lock(lock_);
  return curmsgdomain;
}

QString TTextCatalogInstance::GetCurrentLanguage() const {
  std::shared_lock lock(lock_);
  return curlang;
}

TGetPluralForm TTextCatalogInstance::GetPluralRule() const {
  std::shared_lock lock(lock_);
  return curGetPluralForm;
}

void TTextCatalogInstance::bindtextdomain(const QString& szDomain, const QString& szDirectory) {
  {
    std::unique_lock lock(lock_);
    FindOrCreateDomain(szDomain).SetDirectory(szDirectory);
  }
  DomainDirectoryChanged(szDomain, szDirectory);
}

void TTextCatalogInstance::bindtextdomainToFile(const QString& szDomain, const QString& filename) {
  std::unique_lock lock(lock_);
  FindOrCreateDomain(szDomain).SetFilename(filename);
}

QString TTextCatalogInstance::GetTranslationProperty(const QString& Propertyname) {
  std::optional<detail::Report> report;
  QString value;
  {
    std::unique_lock lock(lock_);
    detail::TDomain& domain = FindOrCreateDomain(curmsgdomain);
    report = domain.Prepare();
    value = domain.GetTranslationProperty(Propertyname);
  }
  if (report) ReportLocalisationProblem(report->title, report->text);
  return value;
}

void TTextCatalogInstance::GetListOfLanguages(const QString& domain, QStringList& list) {
  std::unique_lock lock(lock_);
  list = FindOrCreateDomain(domain).GetListOfLanguages();
}

void TTextCatalogInstance::RegisterWhenNewLanguageListener(
    std::shared_ptr<ITextCatalogInstanceWhenNewLanguageListener> listener) {
  std::unique_lock lock(lock_);
  fWhenNewLanguageListeners.push_back(std::move(listener));
}

void TTextCatalogInstance::UnregisterWhenNewLanguageListener(
    const std::shared_ptr<ITextCatalogInstanceWhenNewLanguageListener>& listener) {
  std::unique_lock lock(lock_);
  std::erase(fWhenNewLanguageListeners, listener);
}

QString SystemLanguageCodeFromLocaleName(const QString& name) {
  const QStringList parts = name.split(u'_');
  if (parts.size() >= 2 && parts[0].size() == 2 && parts[1].size() == 2) {
    const QString language = parts[0].toLower() == QLatin1String("no") ? QStringLiteral("nb")
                                                                       : parts[0];
    return language + u'_' + parts[1];
  }
  return name.isEmpty() ? QStringLiteral("C") : name;
}

QString GetSystemLanguageCode() { return SystemLanguageCodeFromLocaleName(QLocale::system().name()); }

}  // namespace veltrum::l10n
