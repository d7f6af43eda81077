// An X server of a test's own: Xvfb on a display number it picks itself (so tests that
// run at the same time never meet on one) and, when asked, the openbox window manager on
// it. Both are this object's own processes and stop with it, by their ids.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>

namespace veltrum::testing {

class TXSession {
 public:
  struct Options {
    QSize Screen{1400, 900};
    bool WindowManager = false;
  };
  TXSession(const QString& folder, Options options);
  ~TXSession();
  TXSession(const TXSession&) = delete;
  TXSession& operator=(const TXSession&) = delete;

  // ":N", empty when the server (or the asked window manager) did not come up; Error()
  // then says why.
  const QString& Display() const { return display_; }
  const QString& Error() const { return error_; }

  // Points a program started with `environment` at this server.
  void ShowIn(QProcessEnvironment& environment) const;

 private:
  bool StartServer(const Options& options);
  bool StartWindowManager(const QString& folder);

  QProcess server_, windowManager_;
  QString display_, error_;
};

}  // namespace veltrum::testing
