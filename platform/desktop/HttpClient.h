// An asynchronous HTTP GET for small replies, behind an interface so tests can answer
// without a network. The Qt implementation follows redirects (no downgrade from https
// to http), gives up after a timeout, gives up on a reply larger than its bound (a
// server cannot make the program read without end) and delivers its result on the
// thread that asked (the UI thread), through the event loop.
#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

#include "platform/pure/MessageText.h"

class QNetworkAccessManager;

namespace veltrum::platform {

struct HttpResult {
  bool ok = false;
  QByteArray body;     // the reply's body when ok
  TMessageText error;  // otherwise why: the client's own words, or the network's looked up whole
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts the GET; `done` is called once, later, from the event loop.
  virtual void Get(const QUrl& url, std::function<void(const HttpResult&)> done) = 0;
};

class NetworkHttpClient : public QObject, public HttpClient {
  Q_OBJECT
 public:
  static constexpr qint64 kDefaultMaxReplyBytes = 64 * 1024;
  explicit NetworkHttpClient(int timeoutMs = 30000, qint64 maxReplyBytes = kDefaultMaxReplyBytes,
                             QObject* parent = nullptr);
  ~NetworkHttpClient() override;

  void Get(const QUrl& url, std::function<void(const HttpResult&)> done) override;

 private:
  QNetworkAccessManager* network_ = nullptr;  // owned as a child, made on the first request
  int timeoutMs_;
  qint64 maxReplyBytes_;
};

}  // namespace veltrum::platform
