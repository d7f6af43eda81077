// The pure rules of the update check: the reply's format, the version comparison, the
// once-a-day rule, the request address and the program's version date.
//
// The reply is text lines "KEY=value"; only "VERSION" and "INFOURL" count, compared
// exactly (upper case); the value is everything after the first "=", a later line
// replaces an earlier one, lines without "=" are ignored. Versions are decimal numbers
// with "." as separator on every system: "4.5" is newer than "4.05", "4.050" is not,
// and "4,06" is no number at all.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QUrl>

namespace veltrum::mainwindow {

// The program's own version and build date, as the check compares and shows them.
inline constexpr char kProgramVersion[] = "4.05";
inline constexpr char kProgramBuildDate[] = "20211117";

struct UpdateReply {
  QString version;  // empty when the reply has none
  QString infoUrl;
};
UpdateReply ParseUpdateReply(const QByteArray& body);

// The number a version text stands for; 0 when it is no decimal number with ".".
double ReadVersionNumber(const QString& text);

// A reply announces an update when its version is greater than ours and its page is a
// web page (http or https): no other address is ever opened, so none is announced.
bool AnnouncesUpdate(const UpdateReply& reply, const QString& ownVersion = QString::fromLatin1(kProgramVersion));

// Days since 1899-12-30, the count LastUpdateCheck stores.
int DayNumber(const QDate& date);

// How a check is asked for.
struct UpdateCheckRequest {
  bool optionOn = false;  // the daily check's option is on
  bool force = false;     // check even when the option is off or today's check ran
  bool report = false;    // tell the user about a missing update or an error (a check the user asked for)
};

// Whether a check runs: forced always; else only with the option on and not yet today.
bool ShouldCheckForUpdates(UpdateCheckRequest request, int lastCheckDay, int today);

// The address asked: the endpoint, plus "&newinstall=1" on the very first check.
QUrl UpdateRequestUrl(const QString& endpoint, int lastCheckDay);

// "yyyymmdd" as a date; invalid when a part is no number.
QDate GetVersionDate(const QString& text = QString::fromLatin1(kProgramBuildDate));

}  // namespace veltrum::mainwindow
