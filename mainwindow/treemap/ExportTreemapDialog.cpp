#include "mainwindow/treemap/ExportTreemapDialog.h"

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
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/treemap/core/TreemapDrawing.h"
#include "platform/toolkit/StoredControls.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlFormStorage.h"

namespace veltrum::mainwindow {

namespace {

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
  sizePresetsButton = new QPushButton(QStringLiteral("..."), this);
  sizePresetsButton->setObjectName(QStringLiteral("Button1"));
  sizePresetsButton->setFixedWidth(32);
  sizePresetsMenu = new QMenu(this);
  for (const QString& preset : Presets()) {
    QAction* item = sizePresetsMenu->addAction(preset);
    connect(item, &QAction::triggered, this, [this, item] { onTreemapSizePreset(item->text()); });
  }
  connect(sizePresetsButton, &QPushButton::clicked, this, [this] { sizePresetsMenu->popup(QCursor::pos()); });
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
  grid->addWidget(sizePresetsButton, 0, 2, 2, 1);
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
  formStorage = new storage::TVlFormStorage(this);
  formStorage->setObjectName(QStringLiteral("VlFormStorage1"));
  formStorage->SetAppStorage(&settings);
  formStorage->SetAppStoragePath(u"%FORM_NAME%\\");
  formStorage->SetOptions(0);
  formStorage->SetStoredProps({u"cbShadesofGray.Checked", u"edWidth.Text", u"edHeight.Text"});
  formStorage->Loaded();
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

void TfrmExportTreemap::onTreemapSizePreset(const QString& caption) {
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
