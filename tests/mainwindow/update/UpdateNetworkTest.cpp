#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTcpServer>

#include "localisation/TextCatalog.h"
#include "mainwindow/update/UpdateCheck.h"
#include "tests/mainwindow/update/LocalHttpServer.h"
#include "tests/mainwindow/update/UpdateHost.h"
#include "tests/platform/desktop/DesktopTestSupport.h"

namespace veltrum::mainwindow {
namespace {

using testing::LocalHttpServer;
using testing::RecordingUpdateHost;

QCoreApplication& EnsureApplication() {
  static int argc = 1;
  static char name[] = "update_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

// Runs the event loop until `done` holds or the deadline passes.
template <typename Done>
bool RunUntil(Done done, int deadlineMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < deadlineMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(UpdateNetwork, OnlyWebPagesFromTheReplyAreAnnouncedAndOpened) {
  EnsureApplication();
  LocalHttpServer server;
  server.bodies["/http"] = "VERSION=4.06\nINFOURL=http://veltrum.example/news\n";
  server.bodies["/https"] = "VERSION=4.06\nINFOURL=https://veltrum.example/news\n";
  server.bodies["/file"] = "VERSION=4.06\nINFOURL=file:///usr/bin/xterm\n";
  server.bodies["/javascript"] = "VERSION=4.06\nINFOURL=javascript:alert(document.cookie)\n";
  platform::NetworkHttpClient client(5000);

  for (const char* path : {"/http", "/https", "/file", "/javascript"}) {
    RecordingUpdateHost host;
    UpdateCheck check(client, host, server.Base() + path + "?v=4.05", [] { return 46000; });
    check.CheckForUpdates({.optionOn = true, .report = true});
    ASSERT_TRUE(RunUntil([&] { return !host.barUrl.isEmpty() || !host.information.isEmpty(); })) << path;
    const bool web = std::string(path).starts_with("/http");
    EXPECT_EQ(!host.barUrl.isEmpty(), web) << path;
    EXPECT_EQ(host.information.size(), web ? 0 : 1) << path;
    veltrum::testing::RecordingLauncher launcher;
    EXPECT_EQ(UpdateCheck::ViewUpdate(host.barUrl, launcher), web) << path;
    EXPECT_EQ(launcher.calls.size(), web ? 1u : 0u) << path;
  }
  EXPECT_EQ(server.targets.front(), "/http?v=4.05&newinstall=1");
  veltrum::testing::RecordingLauncher launcher;
  EXPECT_FALSE(UpdateCheck::ViewUpdate(QStringLiteral("file:///usr/bin/xterm"), launcher));
  EXPECT_TRUE(launcher.calls.empty());
}

TEST(UpdateNetwork, AClosedPortIsAnErrorShownOnlyWhenAsked) {
  EnsureApplication();
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();  // nothing listens there now
  platform::NetworkHttpClient client(5000);
  const QString endpoint = QStringLiteral("http://127.0.0.1:%1/check?v=4.05").arg(port);

  RecordingUpdateHost silent;
  bool silentDone = false;
  client.Get(QUrl(endpoint), [&](const platform::HttpResult& result) { silentDone = !result.ok; });
  UpdateCheck quiet(client, silent, endpoint, [] { return 46000; });
  quiet.CheckForUpdates({.optionOn = true});
  ASSERT_TRUE(RunUntil([&] { return silentDone; }));
  RunUntil([] { return false; }, 200);
  EXPECT_TRUE(silent.errors.isEmpty());

  RecordingUpdateHost asked;
  UpdateCheck forced(client, asked, endpoint, [] { return 46000; });
  forced.CheckForUpdates({.force = true, .report = true});
  ASSERT_TRUE(RunUntil([&] { return !asked.errors.isEmpty(); }));
  EXPECT_TRUE(asked.errors[0].startsWith("Error checking for updates: "));
}

// A reply beyond the client's bound is an error, whether the server announces its
// length or just keeps sending; a reply within it is read.
TEST(UpdateNetwork, AnOversizedReplyIsAnError) {
  EnsureApplication();
  LocalHttpServer server;
  const QByteArray padding(platform::NetworkHttpClient::kDefaultMaxReplyBytes, '#');
  server.bodies["/big"] = "VERSION=4.06\nINFOURL=https://veltrum.example/news\n" + padding;
  server.bodies["/fits"] = "VERSION=4.06\nINFOURL=https://veltrum.example/news\n";
  platform::NetworkHttpClient client(5000);
  for (const bool announced : {true, false}) {
    server.announceLength = announced;
    for (const char* path : {"/big", "/fits"}) {
      RecordingUpdateHost host;
      UpdateCheck check(client, host, server.Base() + path + "?v=4.05", [] { return 46000; });
      check.CheckForUpdates({.optionOn = true, .force = true, .report = true});
      ASSERT_TRUE(RunUntil([&] { return !host.errors.isEmpty() || !host.barUrl.isEmpty(); })) << path;
      const bool big = std::string(path) == "/big";
      EXPECT_EQ(host.errors.size(), big ? 1 : 0) << path << " announced " << announced;
      EXPECT_EQ(host.barUrl.isEmpty(), big) << path << " announced " << announced;
      if (big) {
        EXPECT_TRUE(host.errors.value(0).contains(QStringLiteral("larger than"))) << host.errors.value(0).toStdString();
      }
    }
  }
}

TEST(UpdateNetwork, AServerThatNeverAnswersTimesOut) {
  EnsureApplication();
  LocalHttpServer server;
  server.silent = true;
  platform::NetworkHttpClient client(300);
  RecordingUpdateHost host;
  UpdateCheck check(client, host, server.Base() + "/check?v=4.05", [] { return 46000; });
  QElapsedTimer timer;
  timer.start();
  check.CheckForUpdates({.optionOn = true, .force = true, .report = true});
  ASSERT_TRUE(RunUntil([&] { return !host.errors.isEmpty(); }));
  EXPECT_LT(timer.elapsed(), 5000);
}

// A reply past the client's bound is told in the reader's language, the bound in its digits.
TEST(UpdateNetwork, AReplyPastItsBoundIsToldInTheChosenLanguage) {
  EnsureApplication();
  LocalHttpServer server;
  server.bodies["/big"] = QByteArray(2000, '#');
  platform::NetworkHttpClient client(5000, 1000);
  const struct {
    const char* language;
    const char* told;
  } cases[] = {
      {"en", "Error checking for updates: The reply is larger than 1,000 bytes"},
      {"de", "Fehler bei der Suche nach Aktualisierungen: Die Antwort ist größer als 1.000 Bytes"},
  };
  l10n::InitLocalisation({"", QStringLiteral(VELTRUM_LOCALE_DIR)});
  for (const auto& c : cases) {
    l10n::SwitchLanguage(QString::fromLatin1(c.language));
    QLocale::setDefault(QLocale(QString::fromLatin1(c.language)));
    RecordingUpdateHost host;
    UpdateCheck check(client, host, server.Base() + "/big?v=4.05", [] { return 46000; });
    check.CheckForUpdates({.optionOn = true, .force = true, .report = true});
    ASSERT_TRUE(RunUntil([&] { return !host.errors.isEmpty(); })) << c.language;
    EXPECT_EQ(host.errors.value(0).toStdString(), c.told);
  }
  QLocale::setDefault(QLocale::c());
  l10n::FinishLocalisation();
}

}  // namespace
}  // namespace veltrum::mainwindow
