#include "mainwindow/ExportTreemapDialog.h"

#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "components/VlValidateEdit.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/treemap/TreemapDrawing.h"
#include "platform/toolkit/StoredControls.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlFormStorage.h"

namespace veltrum::mainwindow {

namespace {
QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

components::TVlValidateEdit* IntegerEdit(QWidget* parent, const char* name, const QString& text) {
  auto* edit = new components::TVlValidateEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetDisplayFormat(components::dfInteger);
  edit->SetText(text);
  return edit;
}

int IntegerOf(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}
}  // namespace

TfrmExportTreemap::TfrmExportTreemap(storage::TVlAppIniFileStorage& settings, QWidget* parent)
    : TVlDialog(parent) {
  setObjectName(QStringLiteral("frmExportTreemap"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  edWidth = IntegerEdit(this, "edWidth", QStringLiteral("1920"));
  edHeight = IntegerEdit(this, "edHeight", QStringLiteral("1080"));
  Button1 = new QPushButton(QStringLiteral("..."), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setFixedWidth(32);
  PopupMenu1 = new QMenu(this);
  for (const QString& preset : Presets()) {
    QAction* item = PopupMenu1->addAction(preset);
    connect(item, &QAction::triggered, this, [this, item] { N1024x7681Click(item->text()); });
  }
  connect(Button1, &QPushButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });
  cbShadesofGray = new toolkit::TVlCheckBox(this);
  cbShadesofGray->setObjectName(QStringLiteral("cbShadesofGray"));
  btnSave = new QPushButton(this);
  btnSave->setDefault(true);
  btnCancel = new QPushButton(this);
  connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(bevel);
  auto* lblWidth = new QLabel(bevel);
  lblWidth->setObjectName(QStringLiteral("lblWidth"));
  auto* lblHeight = new QLabel(bevel);
  lblHeight->setObjectName(QStringLiteral("lblHeight"));
  grid->addWidget(lblWidth, 0, 0);
  grid->addWidget(edWidth, 0, 1);
  grid->addWidget(Button1, 0, 2, 2, 1);
  grid->addWidget(lblHeight, 1, 0);
  grid->addWidget(edHeight, 1, 1);
  grid->addWidget(cbShadesofGray, 2, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bevel);
  layout->addLayout(buttons);
  SetCaptions();

  // No placement: the dialog is centred on its owner each time.
  VlFormStorage1 = new storage::TVlFormStorage(this);
  VlFormStorage1->setObjectName(QStringLiteral("VlFormStorage1"));
  VlFormStorage1->SetAppStorage(&settings);
  VlFormStorage1->SetAppStoragePath(u"%FORM_NAME%\\");
  VlFormStorage1->SetOptions(0);
  VlFormStorage1->SetStoredProps({u"cbShadesofGray.Checked", u"edWidth.Text", u"edHeight.Text"});
  VlFormStorage1->Loaded();
}

void TfrmExportTreemap::SetCaptions() {
  setWindowTitle(T("Save Treemap Image as .png file"));
  btnSave->setText(T("Save"));
  btnCancel->setText(T("Cancel"));
  findChild<QLabel*>(QStringLiteral("lblWidth"))->setText(T("Width") + u':');
  findChild<QLabel*>(QStringLiteral("lblHeight"))->setText(T("Height") + u':');
  cbShadesofGray->setText(T("Shades of Gray (single color)"));
  // Wide enough for the window manager to show the whole title beside its buttons (in
  // any language), never narrower than the controls need.
  QFont titleFont = font();
  titleFont.setBold(true);
  constexpr int kTitleBarButtons = 160;
  setFixedSize(std::max(310, QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarButtons), 170);
}

QStringList TfrmExportTreemap::Presets() {
  return {QStringLiteral("1024x768"),  QStringLiteral("1280x720"),  QStringLiteral("1680x1050"),
          QStringLiteral("1920x1080"), QStringLiteral("2560x1440"), QStringLiteral("3840x2160"),
          QStringLiteral("7680x4320")};
}

void TfrmExportTreemap::N1024x7681Click(const QString& caption) {
  QString text = caption;
  text.remove(u'&');
  const qsizetype x = text.indexOf(u'x');
  if (x < 0) return;
  const int width = IntegerOf(edWidth->GetText(), 0);
  const int height = IntegerOf(edHeight->GetText(), 0);
  edWidth->SetText(QString::number(IntegerOf(text.left(x), width)));
  edHeight->SetText(QString::number(IntegerOf(text.mid(x + 1), height)));
}

TTreemapImageChoice TfrmExportTreemap::Choice() const {
  TTreemapImageChoice choice;
  choice.Width = IntegerOf(edWidth->GetText(), 0);
  choice.Height = IntegerOf(edHeight->GetText(), 0);
  choice.Grey = cbShadesofGray->isChecked();
  return choice;
}

QString TfrmExportTreemap::SizeError() const {
  const TTreemapImageChoice choice = Choice();
  return treemap::CheckTreemapImageSize(choice.Width, choice.Height);
}

}  // namespace veltrum::mainwindow
