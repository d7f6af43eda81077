#include "ScreenChecks.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>

#include <string>

namespace veltrum::testing {
namespace {

const QStringList kFigureViews = {QStringLiteral("vst"), QStringLiteral("vstExt")};

}  // namespace

QRect RowRect(TScreenSession& s, const QString& path, const QString& view) {
  const QJsonArray r = s.Ask(QStringLiteral("row ") + view + u' ' + path)[QStringLiteral("global")].toArray();
  return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
}

void ClickRow(TScreenSession& s, const QString& path, int button, const QString& view) {
  const QRect row = RowRect(s, path, view);
  ASSERT_FALSE(row.isNull()) << "no visible row for " << path.toStdString();
  s.Click(QPoint(row.left() + 80, row.center().y()), button);
}

QRect HeaderCell(TScreenSession& s, const QString& view, int column) {
  const QJsonArray r = s.Ask(QStringLiteral("widget ") + view)[QStringLiteral("header")].toArray()[column].toArray();
  return QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
}

void WriteSettings(TScreenSession& s, const QString& keys) {
  QFile file(s.SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
  QTextStream(&file) << "[frmVeltrumMain]\n" << keys;
}

QJsonObject State(TScreenSession& s) { return s.Ask(QStringLiteral("state")); }

void ShareShippedLanguages(TScreenSession& s) {
  const QString shipped = QFileInfo(QStringLiteral(VELTRUM_EXECUTABLE)).absolutePath() + QStringLiteral("/locale");
  ASSERT_TRUE(QFile::link(shipped, s.Folder() + QStringLiteral("/locale")));
}

QRect ClientRect(TScreenSession& s) {
  const QJsonArray r = s.Ask(QStringLiteral("geometry"))[QStringLiteral("client")].toArray();
  return QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
}

void ExpectColumnsInView(TScreenSession& s, const QString& view) {
  const QJsonObject shown = s.Ask(QStringLiteral("widget ") + view);
  const QJsonArray v = shown[QStringLiteral("viewport")].toArray();
  ASSERT_EQ(v.size(), 4);
  const QRect viewport(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
  const QJsonArray header = shown[QStringLiteral("header")].toArray();
  const QJsonArray titles = shown[QStringLiteral("titles")].toArray();
  for (qsizetype column = 0; column < header.size(); ++column) {
    const QJsonArray r = header[column].toArray();
    if (r[2].toInt() == 0) continue;  // hidden
    const std::string title = titles[column][QStringLiteral("text")].toString().toStdString();
    EXPECT_GE(r[0].toInt(), viewport.left()) << view.toStdString() << ": " << title << " starts out of view";
    EXPECT_LE(r[0].toInt() + r[2].toInt(), viewport.right() + 1)
        << view.toStdString() << ": " << title << " reaches out of view";
  }
}

void ExpectTitlesWhole(TScreenSession& s, const QString& view) {
  for (const QJsonValue& title : s.Ask(QStringLiteral("widget ") + view)[QStringLiteral("titles")].toArray()) {
    EXPECT_TRUE(title[QStringLiteral("whole")].toBool())
        << view.toStdString() << ": " << title[QStringLiteral("text")].toString().toStdString();
  }
}

bool IsFigure(const QString& text) {
  const QString bare = text.startsWith(u'(') || text.startsWith(u'\u2265') ? text.mid(1) : text;
  return !bare.isEmpty() && bare.front().isDigit();
}



QStringList CheckedTexts(TScreenSession& s, const QString& view, TTreeEdge edge) {
  const QJsonObject answer = s.Ask(QStringLiteral("texts ") + view);
  QStringList texts;
  for (const QJsonValue& text : answer[QStringLiteral("texts")].toArray()) texts << text.toString();
  if (edge == TTreeEdge::Left && view == u"vst") {
    for (const QJsonValue& text : answer[QStringLiteral("atEdge")].toArray()) texts.removeOne(text.toString());
  }
  return texts;
}

void ExpectNoFigureCutIn(TScreenSession& s, TTreeEdge edge) {
  for (const QString& view : kFigureViews) {
    for (const QString& shown : CheckedTexts(s, view, edge))
      EXPECT_FALSE(IsFigure(shown) && shown.endsWith(u'\u2026'))
          << view.toStdString() << " shortens " << shown.toStdString();
  }
  for (const QJsonValue& cell : s.Ask(QStringLiteral("clipped"))[QStringLiteral("cells")].toArray()) {
    const QString text = cell[QStringLiteral("text")].toString();
    if (edge == TTreeEdge::Left && cell[QStringLiteral("view")].toString() == u"vst" &&
        cell[QStringLiteral("edge")].toBool())
      continue;
    EXPECT_FALSE(IsFigure(text)) << cell[QStringLiteral("view")].toString().toStdString() << " cuts "
                                 << text.toStdString() << " on the "
                                 << cell[QStringLiteral("side")].toString().toStdString();
  }
}

void ExpectNoFigureCut(TScreenSession& s) { ExpectNoFigureCutIn(s, TTreeEdge::Checked); }

void ExpectFiguresWholeIn(TScreenSession& s, TTreeEdge edge) {
  ExpectNoFigureCutIn(s, edge);
  for (const QString& view : kFigureViews) {
    for (const QString& shown : CheckedTexts(s, view, edge))
      EXPECT_FALSE(!shown.isEmpty() && shown.count(u'#') == shown.size()) << view.toStdString() << " shows marks";
  }
}

void ExpectFiguresWhole(TScreenSession& s) { ExpectFiguresWholeIn(s, TTreeEdge::Checked); }

void ExpectFiguresWholeInView(TScreenSession& s) { ExpectFiguresWholeIn(s, TTreeEdge::Left); }

}  // namespace veltrum::testing
