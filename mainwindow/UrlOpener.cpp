#include "mainwindow/UrlOpener.h"

#include <QDesktopServices>

namespace veltrum::mainwindow {
namespace {

TUrlOpener& Opener() {
  static TUrlOpener opener;
  return opener;
}

}  // namespace

bool OpenWebPage(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) return false;
  const TUrlOpener& opener = Opener();
  return opener ? opener(url) : QDesktopServices::openUrl(url);
}

void SetUrlOpener(TUrlOpener opener) { Opener() = std::move(opener); }

}  // namespace veltrum::mainwindow
