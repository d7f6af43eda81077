// A text domain's catalogue: where it is looked for, when it is opened, and what
// happens when it cannot be used (see detail/Domain.h).
#include "localisation/detail/Domain.h"
#include "localisation/detail/StripBlanks.h"

#include <QDir>
#include <QFileInfo>

#include "localisation/FileLocator.h"
#include "localisation/MoFile.h"
#include "localisation/TextCatalog.h"
#include "localisation/TextCatalogErrors.h"

namespace veltrum::l10n::detail {
namespace {

QString WithSeparator(const QString& folder) {
  return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

TDomain::TDomain(TFileLocator& locator, QString domain)
    : locator_(locator), Domain_(std::move(domain)) {}

TDomain::~TDomain() { CloseMoFile(); }

void TDomain::SetDirectory(const QString& directory) {
  vDirectory = WithSeparator(directory);
  SpecificFilename.clear();
  CloseMoFile();
}

void TDomain::SetFilename(const QString& filename) {
  CloseMoFile();
  vDirectory.clear();
  SpecificFilename = filename;
}

void TDomain::SetLanguageCode(const QString& langcode) {
  CloseMoFile();
  curlang = langcode;
}

void TDomain::CloseMoFile() {
  if (mofile != nullptr) locator_.ReleaseMoFile(mofile);
  mofile = nullptr;
  OpenHasFailedBefore = false;
}

QString TDomain::CataloguePath(const QString& language) const {
  return vDirectory + language + QStringLiteral("/LC_MESSAGES/") + Domain_ + QStringLiteral(".mo");
}

// The language folder's name as written, then (file names being case-sensitive here)
// a folder whose name differs only in case, then the same for the first two letters,
// so "pt_BR" falls back to "pt".
QString TDomain::FindCatalogue() const {
  if (!SpecificFilename.isEmpty()) {
    return locator_.FileExists(SpecificFilename) || QFileInfo(SpecificFilename).isFile()
               ? SpecificFilename
               : QString();
  }
  auto exists = [&](const QString& path) {
    return locator_.FileExists(path) || QFileInfo(path).isFile();
  };
  const QStringList folders =
      QDir(vDirectory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& language : {curlang, curlang.left(2)}) {
    if (language.isEmpty()) continue;
    if (const QString path = CataloguePath(language); exists(path)) return path;
    for (const QString& folder : folders) {
      if (folder.compare(language, Qt::CaseInsensitive) != 0) continue;
      if (const QString path = CataloguePath(folder); exists(path)) return path;
    }
  }
  return {};
}

std::optional<Report> TDomain::Prepare() {
  if (Settled()) return std::nullopt;
  return OpenMoFile();
}

std::optional<Report> TDomain::OpenMoFile() {
  const QString path = FindCatalogue();
  if (path.isEmpty()) {
    OpenHasFailedBefore = true;  // a missing catalogue is not a problem
    return std::nullopt;
  }
  try {
    mofile = locator_.GetMoFile(path);
  } catch (const ETCLimitError& error) {
    // The machine's limit, not the translation's fault: named as such.
    OpenHasFailedBefore = true;
    return Report{QStringLiteral("Too many open files"),
                  QStringLiteral("The limit of open files kept the translation for the language code ") +
                      curlang + QStringLiteral(" from being opened: ") + QString::fromUtf8(error.what()) +
                      QStringLiteral(". The program runs untranslated.")};
  } catch (const ETCIOError& error) {
    // One damaged catalogue must not make every caption lookup throw and re-open the
    // file: report it once and run untranslated until the language changes.
    OpenHasFailedBefore = true;
    return Report{QStringLiteral("Localization problem"),
                  QStringLiteral("The translation for the language code ") + curlang +
                      QStringLiteral(" (in ") + path + QStringLiteral(") cannot be used: ") +
                      QString::fromUtf8(error.what()) +
                      QStringLiteral(". The program runs untranslated.")};
  }
  const QString contentType = GetTranslationProperty(QStringLiteral("Content-Type")).toUpper();
  if (!contentType.contains(QStringLiteral("CHARSET=UTF-8"))) {
    CloseMoFile();
    Enabled = false;
    return Report{QStringLiteral("Localization problem"),
                  QStringLiteral("The translation for the language code ") + curlang +
                      QStringLiteral(" (in ") + path +
                      QStringLiteral(") does not have charset=utf-8 in its Content-Type. "
                                     "Translations are turned off.")};
  }
  return std::nullopt;
}

std::string TDomain::Lookup(std::string_view msgid, bool& found) const {
  found = false;
  if (!Enabled || mofile == nullptr) return std::string(msgid);
  return mofile->gettext(msgid, found);
}

QString TDomain::GetTranslationProperty(const QString& propertyName) const {
  const QString wanted = propertyName.toUpper() + QStringLiteral(": ");
  bool found = false;
  const QString header = Utf8ToText(Lookup({}, found));
  QString normalised = header;
  normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  for (const QString& line : normalised.split(u'\n')) {
    if (line.left(wanted.size()).toUpper() == wanted) return detail::StripBlanks(line.mid(wanted.size()));
  }
  return {};
}

QStringList TDomain::GetListOfLanguages() const {
  QStringList list;
  auto add = [&list](const QString& code) {
    if (!list.contains(code, Qt::CaseInsensitive)) list.append(code);
  };
  if (vDirectory.isEmpty()) return list;
  const QString tail = QStringLiteral("/LC_MESSAGES/") + Domain_ + QStringLiteral(".mo");
  for (const QString& folder :
       QDir(vDirectory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    if (QFileInfo(vDirectory + folder + tail).isFile()) add(folder.toLower());
  }
  const QString directory = vDirectory.toUpper();
  const QString upperTail = tail.toUpper();
  for (const auto& [name, info] : locator_.FileList()) {
    const QString full = (locator_.BaseDirectory() + name).toUpper();
    if (!full.startsWith(directory) || !full.endsWith(upperTail)) continue;
    const qsizetype length = full.size() - directory.size() - upperTail.size();
    if (length <= 0) continue;
    const QString code = full.mid(directory.size(), length).toLower();
    add(code.left(3) + code.mid(3).toUpper());
  }
  return list;
}

}  // namespace veltrum::l10n::detail
