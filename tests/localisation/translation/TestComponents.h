// A component with the property kinds the walk treats specially.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace veltrum::l10n::test {

class TLinesComponent : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(QStringList Lines MEMBER Lines)
  Q_PROPERTY(QString Fixed READ Fixed)
  Q_PROPERTY(QObject* Action MEMBER Action)

 public:
  using QObject::QObject;
  QString Fixed() const { return QStringLiteral("Cancel"); }

  QString Caption;
  QStringList Lines;
  QObject* Action = nullptr;
};

}  // namespace veltrum::l10n::test
