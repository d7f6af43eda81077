#include "mainwindow/update/UpdateCheck.h"

#include "localisation/MessageTranslation.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/update/UpdateReply.h"
#include "platform/DebugLog.h"

namespace veltrum::mainwindow {

using l10n::Translate;

QString DefaultUpdateEndpoint() { return QStringLiteral(VELTRUM_UPDATE_URL); }

UpdateCheck::UpdateCheck(platform::HttpClient& client, UpdateCheckHost& host, QString endpoint,
                         std::function<int()> today)
    : client_(client),
      host_(host),
      endpoint_(std::move(endpoint)),
      today_(std::move(today)),
      self_(std::make_shared<UpdateCheck*>(this)) {}

UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::CheckForUpdates(UpdateCheckRequest request) {
  const bool report = request.report;
  if (!HasEndpoint()) {
    if (report) {
      host_.ShowInformation(
          Translate(QStringLiteral("This build of Veltrum has no update address, so it cannot check for updates.")));
    }
    return;
  }
  const int lastCheck = host_.LastUpdateCheck();
  const int today = today_();
  if (!ShouldCheckForUpdates(request, lastCheck, today)) return;
  // Stored before asking, so a failed request also counts as today's check.
  host_.SetLastUpdateCheck(today);
  const std::weak_ptr<UpdateCheck*> alive = self_;
  client_.Get(UpdateRequestUrl(endpoint_, lastCheck), [alive, report](const platform::HttpResult& result) {
    if (const auto self = alive.lock()) (*self)->Completed(result, report);
  });
}

void UpdateCheck::Completed(const platform::HttpResult& result, bool report) {
  if (!result.ok) {
    platform::DebugLog("Update check failed: " + result.error.English());
    if (report) {
      host_.ShowError(Translate(QStringLiteral("Error checking for updates:")) + QLatin1Char(' ') +
                      l10n::TranslateMessage(result.error));
    }
    return;
  }
  const UpdateReply reply = ParseUpdateReply(result.body);
  if (AnnouncesUpdate(reply)) {
    host_.ShowUpdateBar(AnnouncementText(reply.version), reply.infoUrl.trimmed());
  } else if (report) {
    host_.ShowInformation(Translate(QStringLiteral("No update was found: you have the newest version.")));
  }
}

QString UpdateCheck::AnnouncementText(const QString& version) {
  return Translate(QStringLiteral("A new version is available")) + QStringLiteral(" (v") + version +
         QStringLiteral("). ") + Translate(QStringLiteral("Click \"View Update\" to learn more."));
}

bool UpdateCheck::ViewUpdate(const QString& infoUrl, platform::Launcher& launcher) {
  const std::string url = infoUrl.trimmed().toStdString();
  return platform::IsWebPageUrl(url) && launcher.OpenWebPage(url);
}

}  // namespace veltrum::mainwindow
