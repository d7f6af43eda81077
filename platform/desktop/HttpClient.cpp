#include "platform/desktop/HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace veltrum::platform {

NetworkHttpClient::NetworkHttpClient(int timeoutMs, QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), timeoutMs_(timeoutMs) {}

NetworkHttpClient::~NetworkHttpClient() = default;

void NetworkHttpClient::Get(const QUrl& url, std::function<void(const HttpResult&)> done) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(timeoutMs_);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Veltrum"));
  QNetworkReply* reply = network_->get(request);
  connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
    HttpResult result;
    result.ok = reply->error() == QNetworkReply::NoError;
    if (result.ok)
      result.body = reply->readAll();
    else
      result.error = reply->errorString();
    reply->deleteLater();
    done(result);
  });
}

}  // namespace veltrum::platform
