// Opening a web page in the user's browser. Only http and https addresses are opened.
// Tests install an opener that records the address instead.
#pragma once

#include <QUrl>

#include <functional>

namespace veltrum::mainwindow {

// The product's web page, opened by the about links.
inline const QUrl kProductWebPage{QStringLiteral("https://veltrum.example.org/")};

using TUrlOpener = std::function<bool(const QUrl&)>;

// False for another scheme or when the desktop could not open it.
bool OpenWebPage(const QUrl& url);
void SetUrlOpener(TUrlOpener opener);  // empty restores the desktop's browser

}  // namespace veltrum::mainwindow
