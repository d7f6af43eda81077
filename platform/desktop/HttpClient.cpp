#include "platform/desktop/HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace veltrum::platform {

NetworkHttpClient::NetworkHttpClient(int timeoutMs, qint64 maxReplyBytes, QObject* parent)
    : QObject(parent),
      timeoutMs_(timeoutMs),
      maxReplyBytes_(maxReplyBytes) {}

NetworkHttpClient::~NetworkHttpClient() = default;

void NetworkHttpClient::Get(const QUrl& url, std::function<void(const HttpResult&)> done) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(timeoutMs_);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Veltrum"));
  // Made for the first request: a program that never asks starts no network machinery.
  if (!network_) network_ = new QNetworkAccessManager(this);
  QNetworkReply* reply = network_->get(request);
  // The announced length or the bytes so far beyond the bound end the request.
  auto tooLarge = std::make_shared<bool>(false);
  const qint64 bound = maxReplyBytes_;
  connect(reply, &QNetworkReply::downloadProgress, this, [reply, tooLarge, bound](qint64 received, qint64 total) {
    if (*tooLarge || (received <= bound && total <= bound)) return;
    *tooLarge = true;
    reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [reply, tooLarge, bound, done = std::move(done)] {
    HttpResult result;
    if (!*tooLarge && reply->error() == QNetworkReply::NoError) result.body = reply->readAll();
    *tooLarge = *tooLarge || result.body.size() > bound;
    result.ok = !*tooLarge && reply->error() == QNetworkReply::NoError;
    if (*tooLarge)
      result.error = Said("The reply is larger than %1 bytes").Count(static_cast<std::uint64_t>(bound));
    else if (!result.ok)
      result.error = ExceptionText(reply->errorString().toStdString());
    if (!result.ok) result.body.clear();
    reply->deleteLater();
    done(result);
  });
}

}  // namespace veltrum::platform
