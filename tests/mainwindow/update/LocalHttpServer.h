// An HTTP server on 127.0.0.1 for the update check's tests: it answers every GET with
// the body set for its path (404 otherwise), or never answers at all when asked to,
// and records the request targets.
#pragma once

#include <QHostAddress>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace veltrum::mainwindow::testing {

class LocalHttpServer : public QObject {
  Q_OBJECT
 public:
  LocalHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::Accept);
  }
  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

  QMap<QString, QByteArray> bodies;  // by path, without the query
  bool silent = false;               // accept, read, never answer
  bool announceLength = true;        // false: no Content-Length, the body ends with the connection
  QStringList targets;

 private slots:
  void Accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
    }
  }

 private:
  void Serve(QTcpSocket* socket) {
    QByteArray& request = requests_[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n") || silent) return;
    const QString target = QString::fromLatin1(request.split(' ').value(1));
    targets << target;
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    const bool found = bodies.contains(path);
    const QByteArray body = bodies.value(path, "not found");
    const QByteArray length = announceLength ? "Content-Length: " + QByteArray::number(body.size()) + "\r\n" : "";
    socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                  QByteArray("Content-Type: text/plain\r\nConnection: close\r\n") + length + "\r\n" + body);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  QMap<QTcpSocket*, QByteArray> requests_;
};

}  // namespace veltrum::mainwindow::testing
