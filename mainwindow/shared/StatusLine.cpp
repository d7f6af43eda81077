#include "mainwindow/shared/StatusLine.h"

#include <QLabel>

#include "localisation/MessageTranslation.h"
#include "localisation/TextCatalog.h"

namespace veltrum::mainwindow {

QString StatusWarningText(const TStatusWarning& warning) {
  const QString text = l10n::TranslateMessage(warning.Text);
  return warning.Source.isEmpty() ? text : QStringLiteral("%1 [%2]").arg(text, warning.Source);
}

TStatusLine::TStatusLine(QLabel& label, QLabel& details) : label_(label), details_(details) {
  details_.setVisible(false);
}

void TStatusLine::Show(TCompose text, std::vector<TStatusWarning> warnings) {
  compose_ = std::move(text);
  warnings_ = std::move(warnings);
  Refresh();
}

void TStatusLine::AddWarning(TStatusWarning warning) {
  warnings_.push_back(std::move(warning));
  Refresh();
}

void TStatusLine::ShowInterim(const QString& text) {
  label_.setText(text);
  details_.setVisible(false);  // the warnings are the remembered line's, not this step's
}

void TStatusLine::Refresh() {
  QString line = compose_ ? compose_() : QString();
  if (!warnings_.empty()) {
    QStringList warnings;
    for (const TStatusWarning& warning : warnings_) warnings << StatusWarningText(warning);
    line += QStringLiteral(" - ") + warnings.join(QStringLiteral("; "));
  }
  label_.setText(line);
  details_.setText(QStringLiteral("<a href=\"#\">%1...</a>").arg(l10n::Translate(QStringLiteral("Details"))));
  details_.setVisible(!warnings_.empty());
}

}  // namespace veltrum::mainwindow
