#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QFile>

#include <algorithm>

#include "platform/desktop/SystemLauncher.h"
#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/platform/desktop/FakeFileManager.h"
#include "tests/platform/desktop/QtTestSupport.h"

namespace veltrum::platform {
namespace {

using testing::FakeFileManagerService;
using testing::PrivateBus;

QString LocalName(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

TEST(FileManager, ShowItemsAndPropertiesReachTheFileManagerAsUris) {
  testing::EnsureApplication();
  PrivateBus bus;
  ASSERT_TRUE(bus.Running());
  FakeFileManagerService service(bus.Connect(QStringLiteral("service")));
  ASSERT_TRUE(service.Registered());
  SystemLauncher launcher(bus.Connect(QStringLiteral("client")), "x-terminal-emulator");

  const std::string awkward = "/data/it's \"q\" $(x) #1.txt";
  ASSERT_TRUE(launcher.ShowItems({awkward}));
  ASSERT_TRUE(launcher.ShowItemProperties({"/data/a", "/other/b c"}));

  const auto calls = service.Manager().Calls();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].method, "ShowItems");
  ASSERT_EQ(calls[0].uris.size(), 1);
  EXPECT_TRUE(calls[0].uris[0].startsWith(QStringLiteral("file:///data/it")));
  EXPECT_EQ(QUrl(calls[0].uris[0], QUrl::StrictMode).toLocalFile(), LocalName(awkward));
  EXPECT_TRUE(calls[0].startupId.isEmpty());
  EXPECT_EQ(calls[1].method, "ShowItemProperties");
  EXPECT_EQ(calls[1].uris, (QStringList{QStringLiteral("file:///data/a"), QStringLiteral("file:///other/b%20c")}));
}

// The bytes a URL's path stands for, its percent-encoding undone.
QByteArray PathBytes(const QUrl& url) { return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()); }

// A name that is not UTF-8 reaches the file manager and the opener as its own bytes,
// percent-encoded, not as replacement characters that name no file.
TEST(FileManager, ANameThatIsNotUtf8IsHandedOnByItsBytes) {
  testing::EnsureApplication();
  PrivateBus bus;
  ASSERT_TRUE(bus.Running());
  FakeFileManagerService service(bus.Connect(QStringLiteral("service")));
  ASSERT_TRUE(service.Registered());
  SystemLauncher launcher(bus.Connect(QStringLiteral("client")), "x-terminal-emulator");
  const std::string latin1 = "/data/caf\xe9 \xff.txt";
  ASSERT_TRUE(launcher.ShowItems({latin1}));
  const auto calls = service.Manager().Calls();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].uris, QStringList{QStringLiteral("file:///data/caf%E9%20%FF.txt")});

  testing::UrlRecorder opened(QStringLiteral("file"));
  SystemLauncher withoutFileManager(QDBusConnection(QStringLiteral("none")), "x-terminal-emulator");
  EXPECT_TRUE(withoutFileManager.OpenPath(latin1));
  EXPECT_TRUE(withoutFileManager.ShowItems({"/data/\xff/x.txt"}));  // the folder is opened
  ASSERT_EQ(opened.urls.size(), 2);
  EXPECT_EQ(PathBytes(opened.urls[0]), QByteArray::fromStdString(latin1));
  EXPECT_EQ(PathBytes(opened.urls[1]), QByteArray("/data/\xff"));
}

TEST(FileManager, WithoutAFileManagerTheFolderIsOpened) {
  testing::EnsureApplication();
  PrivateBus bus;
  ASSERT_TRUE(bus.Running());
  testing::UrlRecorder opened(QStringLiteral("file"));
  SystemLauncher launcher(bus.Connect(QStringLiteral("client")), "x-terminal-emulator");

  EXPECT_TRUE(launcher.ShowItems({"/data/sub folder/x.txt"}));
  EXPECT_FALSE(launcher.ShowItemProperties({"/data/sub folder/x.txt"}));  // nothing else can show them
  ASSERT_EQ(opened.urls.size(), 1);
  EXPECT_EQ(opened.urls[0].toLocalFile(), QStringLiteral("/data/sub folder"));
}

// The session bus is joined for the first call to the file manager, not when the
// launcher is made: a program that never shows a file in its folder starts no bus client.
TEST(FileManager, TheSessionBusIsJoinedForTheFirstCallOnly) {
  testing::EnsureApplication();
  PrivateBus bus;
  ASSERT_TRUE(bus.Running());
  FakeFileManagerService service(bus.Connect(QStringLiteral("service")));
  ASSERT_TRUE(service.Registered());
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
  QDBusConnection observer = bus.Connect(QStringLiteral("observer"));
  const auto clients = [&observer] {
    const QDBusMessage reply = observer.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames")));
    const QStringList names = reply.arguments().value(0).toStringList();
    return std::count_if(names.begin(), names.end(), [](const QString& name) { return name.startsWith(u':'); });
  };
  const auto before = clients();

  SystemLauncher launcher;
  (void)launcher.HasTerminal();
  EXPECT_EQ(clients(), before);
  ASSERT_TRUE(launcher.ShowItems({"/data/a"}));
  EXPECT_EQ(clients(), before + 1);
  EXPECT_EQ(service.Manager().Calls().size(), 1);
  QDBusConnection::disconnectFromBus(QDBusConnection::sessionBus().name());
}

TEST(FileManager, OnlyWebPagesAreOpenedAsUrls) {
  testing::EnsureApplication();
  testing::UrlRecorder web(QStringLiteral("https"));
  testing::UrlRecorder local(QStringLiteral("file"));
  SystemLauncher launcher(QDBusConnection(QStringLiteral("none")), "x-terminal-emulator");
  EXPECT_TRUE(launcher.OpenWebPage("https://example.org/news?a=1"));
  EXPECT_FALSE(launcher.OpenWebPage("file:///etc/passwd"));
  EXPECT_FALSE(launcher.OpenWebPage("javascript:alert(1)"));
  EXPECT_FALSE(launcher.OpenWebPage("/usr/bin/xterm"));
  EXPECT_TRUE(launcher.OpenPath("/data/x y.txt"));
  EXPECT_TRUE(launcher.OpenDocumentAt("/opt/veltrum/manual #1.html", "the-file-list"));
  ASSERT_EQ(web.urls.size(), 1);
  EXPECT_EQ(web.urls[0].toString(), QStringLiteral("https://example.org/news?a=1"));
  ASSERT_EQ(local.urls.size(), 2);
  EXPECT_EQ(local.urls[0].toLocalFile(), QStringLiteral("/data/x y.txt"));
  // A document opens at its section; a "#" in its name stays part of the name.
  EXPECT_EQ(local.urls[1].toLocalFile(), QStringLiteral("/opt/veltrum/manual #1.html"));
  EXPECT_EQ(local.urls[1].fragment(), QStringLiteral("the-file-list"));
}

TEST(FileManager, WebPageUrlsAreHttpOrHttpsWithAHost) {
  for (const char* url : {"http://a.org", "HTTPS://a.org/x", "https://127.0.0.1:8080/p"})
    EXPECT_TRUE(IsWebPageUrl(url)) << url;
  for (const char* url :
       {"file:///x", "javascript:alert(1)", "http:/x", "https://", "ftp://a.org", "", "data:text/html,x"}) {
    EXPECT_FALSE(IsWebPageUrl(url)) << url;
  }
}

}  // namespace
}  // namespace veltrum::platform
