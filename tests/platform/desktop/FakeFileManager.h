// A stand-in for the desktop's file manager on a private bus: it records the calls of
// org.freedesktop.FileManager1 it receives. It lives on a thread of its own, so the
// launcher's blocking call on the test's thread is answered.
#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

namespace veltrum::testing {

class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  struct Call {
    QString method;
    QStringList uris;
    QString startupId;
  };

  QList<Call> Calls() {
    QMutexLocker lock(&mutex_);
    return calls_;
  }

 public slots:
  void ShowItems(const QStringList& uris, const QString& startupId) {
    Record(QStringLiteral("ShowItems"), uris, startupId);
  }
  void ShowItemProperties(const QStringList& uris, const QString& startupId) {
    Record(QStringLiteral("ShowItemProperties"), uris, startupId);
  }

 private:
  void Record(const QString& method, const QStringList& uris, const QString& startupId) {
    QMutexLocker lock(&mutex_);
    calls_ << Call{method, uris, startupId};
  }

  QMutex mutex_;
  QList<Call> calls_;
};

// Runs a FakeFileManager on its own thread, registered on `bus`.
class FakeFileManagerService {
 public:
  explicit FakeFileManagerService(QDBusConnection bus) : bus_(bus) {
    thread_.start();
    manager_.moveToThread(&thread_);
    registered_ = bus_.registerService(QStringLiteral("org.freedesktop.FileManager1")) &&
                  bus_.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager_,
                                      QDBusConnection::ExportAllSlots);
  }
  ~FakeFileManagerService() {
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    thread_.quit();
    thread_.wait();
    manager_.moveToThread(QThread::currentThread());
  }
  bool Registered() const { return registered_; }
  FakeFileManager& Manager() { return manager_; }

 private:
  QDBusConnection bus_;
  QThread thread_;
  FakeFileManager manager_;
  bool registered_ = false;
};

}  // namespace veltrum::testing
