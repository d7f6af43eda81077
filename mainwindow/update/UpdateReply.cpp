#include "mainwindow/update/UpdateReply.h"

#include <QStringList>

#include <charconv>
#include <string>

#include "platform/Launcher.h"
#include "storage/utils/DayCountDateTime.h"

namespace veltrum::mainwindow {
namespace {

bool IsDecimalNumber(const std::string& text) {
  std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      digits = true;
    else if (text[i] == '.' && !point)
      point = true;
    else
      return false;
  }
  return digits;
}

int PartAsNumber(const QString& text, int from, int length) {
  bool ok = false;
  const int value = text.mid(from, length).toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

UpdateReply ParseUpdateReply(const QByteArray& body) {
  UpdateReply reply;
  const QStringList lines = QString::fromUtf8(body).split(QLatin1Char('\n'));
  for (QString line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    const QString key = line.left(equals);
    if (key == QLatin1String("VERSION"))
      reply.version = line.mid(equals + 1);
    else if (key == QLatin1String("INFOURL"))
      reply.infoUrl = line.mid(equals + 1);
  }
  return reply;
}

double ReadVersionNumber(const QString& text) {
  const std::string number = text.trimmed().toStdString();
  if (!IsDecimalNumber(number)) return 0;
  double value = 0;
  const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, number.data() + number.size(), value);
  return error == std::errc() && end == number.data() + number.size() ? value : 0;
}

bool AnnouncesUpdate(const UpdateReply& reply, const QString& ownVersion) {
  return ReadVersionNumber(reply.version) > ReadVersionNumber(ownVersion) &&
         platform::IsWebPageUrl(reply.infoUrl.trimmed().toStdString());
}

int DayNumber(const QDate& date) { return static_cast<int>(storage::DayCountOfDate(date)); }

bool ShouldCheckForUpdates(UpdateCheckRequest request, int lastCheckDay, int today) {
  if (request.force) return true;
  return request.optionOn && lastCheckDay != today;
}

QUrl UpdateRequestUrl(const QString& endpoint, int lastCheckDay) {
  return QUrl(lastCheckDay == 0 ? endpoint + QStringLiteral("&newinstall=1") : endpoint);
}

QDate GetVersionDate(const QString& text) {
  return QDate(PartAsNumber(text, 0, 4), PartAsNumber(text, 4, 2), PartAsNumber(text, 6, 2));
}

}  // namespace veltrum::mainwindow
