#include "mainwindow/update/UpdateCheck.h"

#include <gtest/gtest.h>

#include "tests/mainwindow/update/UpdateHost.h"

namespace veltrum::mainwindow {
namespace {

using testing::RecordingUpdateHost;

// Keeps the requests; the test answers them when it likes.
class PendingHttpClient : public platform::HttpClient {
 public:
  void Get(const QUrl& url, std::function<void(const platform::HttpResult&)> done) override {
    urls << url;
    pending.push_back(std::move(done));
  }
  void Answer(const QByteArray& body) { Finish({true, body, {}}); }
  void Fail(const QString& error) { Finish({false, {}, platform::ExceptionText(error.toStdString())}); }

  QList<QUrl> urls;
  std::vector<std::function<void(const platform::HttpResult&)>> pending;

 private:
  void Finish(const platform::HttpResult& result) {
    auto done = std::move(pending.front());
    pending.erase(pending.begin());
    done(result);
  }
};

constexpr int kToday = 46000;
const QString kEndpoint = QStringLiteral("http://127.0.0.1:1/check?v=4.05");

TEST(UpdateCheck, TheFirstCheckIsANewInstallAndCountsForTheDay) {
  PendingHttpClient client;
  RecordingUpdateHost host;
  UpdateCheck check(client, host, kEndpoint, [] { return kToday; });

  check.CheckForUpdates({.optionOn = true});
  ASSERT_EQ(client.urls.size(), 1);
  EXPECT_EQ(client.urls[0].toString(), kEndpoint + "&newinstall=1");
  EXPECT_EQ(host.storedDay, kToday);  // stored before the reply, so a failure counts too
  client.Fail(QStringLiteral("Connection refused"));
  EXPECT_TRUE(host.errors.isEmpty());  // the automatic check fails silently

  check.CheckForUpdates({.optionOn = true});  // the same day again
  EXPECT_EQ(client.urls.size(), 1);
  check.CheckForUpdates({.force = true, .report = true});  // forced: always, never a new install
  ASSERT_EQ(client.urls.size(), 2);
  EXPECT_EQ(client.urls[1].toString(), kEndpoint);
  client.Fail(QStringLiteral("Connection refused"));
  EXPECT_EQ(host.errors, QStringList{"Error checking for updates: Connection refused"});
}

TEST(UpdateCheck, ANewerVersionShowsTheBarAndOnlyAskedChecksReportNone) {
  PendingHttpClient client;
  RecordingUpdateHost host;
  host.storedDay = kToday - 1;
  UpdateCheck check(client, host, kEndpoint, [] { return kToday; });

  check.CheckForUpdates({.optionOn = true});
  client.Answer("VERSION=4.05\nINFOURL=https://veltrum.example/new\n");
  EXPECT_TRUE(host.barMessage.isEmpty());
  EXPECT_TRUE(host.information.isEmpty());

  check.CheckForUpdates({.optionOn = true, .force = true, .report = true});
  client.Answer("VERSION=4.05\nINFOURL=https://veltrum.example/new\n");
  EXPECT_EQ(host.information.size(), 1);

  check.CheckForUpdates({.optionOn = true, .force = true});
  client.Answer("VERSION=4.06\r\nINFOURL=https://veltrum.example/new\r\n");
  EXPECT_EQ(host.barMessage, "A new version is available (v4.06). Click \"View Update\" to learn more.");
  EXPECT_EQ(host.barUrl, "https://veltrum.example/new");
}

// A build without an update address never asks: the daily check does nothing, not
// even count the day, and a check the user asked for says why there is none.
TEST(UpdateCheck, ABuildWithoutAnAddressNeverAsks) {
  PendingHttpClient client;
  RecordingUpdateHost host;
  UpdateCheck check(client, host, QString(), [] { return kToday; });
  EXPECT_FALSE(check.HasEndpoint());
  check.CheckForUpdates({.optionOn = true});
  EXPECT_TRUE(client.urls.isEmpty());
  EXPECT_TRUE(host.information.isEmpty());
  EXPECT_EQ(host.storedDay, 0);
  check.CheckForUpdates({.force = true, .report = true});
  EXPECT_TRUE(client.urls.isEmpty());
  EXPECT_EQ(host.information,
            QStringList{"This build of Veltrum has no update address, so it cannot check for updates."});
  EXPECT_TRUE(host.errors.isEmpty());
}

TEST(UpdateCheck, AReplyAfterTheCheckIsGoneIsDropped) {
  PendingHttpClient client;
  RecordingUpdateHost host;
  {
    UpdateCheck check(client, host, kEndpoint, [] { return kToday; });
    check.CheckForUpdates({.optionOn = true, .force = true, .report = true});
  }
  client.Answer("VERSION=9\nINFOURL=https://x.example/\n");
  EXPECT_TRUE(host.barMessage.isEmpty());
}

}  // namespace
}  // namespace veltrum::mainwindow
