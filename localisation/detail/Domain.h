// One text domain of a translation instance: finds, opens and consults the catalogue
// of its domain for the instance's current language. Not thread-safe by itself: the
// owning instance guards every call with its lock.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace veltrum::l10n {
class TFileLocator;
class TMoFile;
}  // namespace veltrum::l10n

namespace veltrum::l10n::detail {

// Something to tell the user once the instance's lock is released.
struct Report {
  QString title;
  QString text;
};

class TDomain {
 public:
  TDomain(TFileLocator& locator, QString domain);
  TDomain(const TDomain&) = delete;
  TDomain& operator=(const TDomain&) = delete;
  ~TDomain();

  const QString& Domain() const { return Domain_; }
  const QString& Directory() const { return vDirectory; }
  void SetDirectory(const QString& directory);
  void SetFilename(const QString& filename);
  void SetLanguageCode(const QString& langcode);
  void CloseMoFile();

  // True when a lookup needs no change of state (the catalogue is open, missing or
  // turned off), so it may run under a shared lock.
  bool Settled() const { return !Enabled || mofile != nullptr || OpenHasFailedBefore; }
  // Opens the catalogue when that is due; what the user must hear comes back.
  std::optional<Report> Prepare();
  // The translation of a UTF-8 key, or the key itself. Call Prepare first.
  std::string Lookup(std::string_view msgid, bool& found) const;

  QString GetTranslationProperty(const QString& propertyName) const;
  QStringList GetListOfLanguages() const;
  bool IsEnabled() const { return Enabled; }

 private:
  QString CataloguePath(const QString& language) const;
  QString FindCatalogue() const;
  std::optional<Report> OpenMoFile();

  TFileLocator& locator_;
  bool Enabled = true;
  QString vDirectory;  // ends in "/", empty while a specific file is bound
  QString Domain_;
  TMoFile* mofile = nullptr;
  QString SpecificFilename;
  QString curlang;
  bool OpenHasFailedBefore = false;
};

}  // namespace veltrum::l10n::detail
