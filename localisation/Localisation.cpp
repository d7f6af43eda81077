// The process-wide localisation objects, their start-up and shut-down, the plain entry
// points and the problem reporter.

#include <cstdio>
#include <mutex>

#include "localisation/FileLocator.h"
#include "localisation/ResourceStrings.h"
#include "localisation/TextCatalog.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/DebugLog.h"
#include "platform/pure/PathParts.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::l10n {
namespace {

std::unique_ptr<TFileLocator> gSharedFileLocator;
std::unique_ptr<TTextCatalogInstance> gDefaultCatalogInstance;

struct ReporterState {
  std::mutex lock;
  TLocalisationReporter reporter;
};

ReporterState& Reporter() {
  static ReporterState state;
  return state;
}

}  // namespace

void SetLocalisationReporter(TLocalisationReporter reporter) {
  std::lock_guard lock(Reporter().lock);
  Reporter().reporter = std::move(reporter);
}

void ReportLocalisationProblem(const QString& title, const QString& text) {
  platform::DebugLog((title + QStringLiteral(": ") + text).toStdString());
  TLocalisationReporter reporter;
  {
    std::lock_guard lock(Reporter().lock);
    reporter = Reporter().reporter;
  }
  if (reporter) {
    reporter(title, text);
  } else {
    // No window may be assumed (command-line runs); standard error always works.
    std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
  }
}

TTextCatalogInstance* DefaultCatalogInstance() { return gDefaultCatalogInstance.get(); }
TFileLocator* SharedFileLocator() { return gSharedFileLocator.get(); }

void InitLocalisation(const LocalisationOptions& options) {
  FinishLocalisation();
  const std::string executable =
      options.executablePath.empty() ? platform::ExecutablePath() : options.executablePath;
  gSharedFileLocator = std::make_unique<TFileLocator>();
  gSharedFileLocator->Analyze(executable);
  QString localeFolder = options.localeFolder;
  if (localeFolder.isEmpty()) {
    const std::string folder = executable.find('/') == std::string::npos ? platform::ExecutableFolder()
                                                                         : std::string(platform::FolderOf(executable));
    localeFolder = platform::PathFromNative(platform::JoinPath(folder, "locale"));
  }
  gDefaultCatalogInstance = std::make_unique<TTextCatalogInstance>(*gSharedFileLocator, localeFolder);
  InstallResourceStringHooks(true);
}

void FinishLocalisation() {
  InstallResourceStringHooks(false);
  gDefaultCatalogInstance.reset();
  gSharedFileLocator.reset();
}

QString Translate(const QString& szMsgId) {
  TTextCatalogInstance* instance = DefaultCatalogInstance();
  return instance != nullptr ? instance->gettext(szMsgId) : szMsgId;
}

QString TranslateInDomain(const QString& szDomain, const QString& szMsgId) {
  TTextCatalogInstance* instance = DefaultCatalogInstance();
  return instance != nullptr ? instance->dgettext(szDomain, szMsgId) : szMsgId;
}

void SwitchLanguage(const QString& code) {
  if (TTextCatalogInstance* instance = DefaultCatalogInstance()) instance->UseLanguage(code);
}

}  // namespace veltrum::l10n
