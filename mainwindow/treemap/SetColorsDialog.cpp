#include "mainwindow/treemap/SetColorsDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "components/ComponentArt.h"
#include "components/PngGlyphButton.h"
#include "components/pickers/ColorList.h"
#include "components/pickers/SatLumHuePicker.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"

namespace veltrum::mainwindow {

namespace {

constexpr int kColorItemHeight = 36;
constexpr int kClientWidth = 804, kClientHeight = 580;

components::TPngGlyphButton* GlyphButton(QWidget* parent, const char* glyph) {
  auto* button = new components::TPngGlyphButton(parent);
  button->SetPngImage(components::ArtImage(QString::fromLatin1(glyph)));
  button->setMinimumSize(130, 30);  // glyph and caption side by side, translations included
  return button;
}
}  // namespace

TfrmSetColors::TfrmSetColors(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSetColors"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  BuildControls();
  SetCaptions();
  setFixedSize(kClientWidth, kClientHeight);
}

void TfrmSetColors::BuildControls() {
  cbTheme = new QComboBox(this);
  cbTheme->setObjectName(QStringLiteral("cbTheme"));
  cbTheme->addItems({QString(), QString(), QString()});
  rbSize = new QRadioButton(this);
  rbSize->setChecked(true);
  rbExtension = new QRadioButton(this);
  clPalette = new components::TcpColorList(this);
  clPalette->SetItemHeight(kColorItemHeight);
  slh = new components::TSatLumHuePicker(this);
  btnDefault = GlyphButton(this, "glyph-default");
  btnColorBlind = GlyphButton(this, "glyph-color-blind");
  btnColorBlind->setObjectName(QStringLiteral("btnColorBlind"));
  btnOK = new QPushButton(this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(this);

  auto* top = new QHBoxLayout;
  auto* lblTheme = new QLabel(this);
  lblTheme->setObjectName(QStringLiteral("lblTheme"));
  auto* lblColorBy = new QLabel(this);
  lblColorBy->setObjectName(QStringLiteral("lblColorBy"));
  top->addWidget(lblTheme);
  top->addWidget(cbTheme);
  top->addSpacing(24);
  top->addWidget(lblColorBy);
  top->addWidget(rbSize);
  top->addWidget(rbExtension);
  top->addStretch(1);

  auto* right = new QVBoxLayout;
  right->addWidget(slh, 1);
  auto* presets = new QHBoxLayout;
  presets->addWidget(btnDefault);
  presets->addWidget(btnColorBlind);
  presets->addStretch(1);
  right->addLayout(presets);

  auto* middle = new QHBoxLayout;
  middle->addLayout(BuildPaletteColumn(), 3);
  middle->addLayout(right, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);

  connect(cbTheme, &QComboBox::activated, this, [this](int index) {
    if (OnThemeChange) OnThemeChange(index);
  });
  connect(rbSize, &QRadioButton::clicked, this, &TfrmSetColors::onColourModeChanged);
  connect(rbExtension, &QRadioButton::clicked, this, &TfrmSetColors::onColourModeChanged);
  connect(clPalette, &QListWidget::currentRowChanged, this, &TfrmSetColors::SyncPicker);
  slh->OnChange = [this](QObject*) { onPickerColourChanged(); };
  connect(btnDefault, &QAbstractButton::clicked, this, &TfrmSetColors::restoreDefaultPalette);
  connect(btnColorBlind, &QAbstractButton::clicked, this, &TfrmSetColors::useColourBlindPalette);
  connect(btnDefaultExt, &QPushButton::clicked, this, &TfrmSetColors::restoreDefaultExtensions);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The colour list beside one extension edit per entry.
QLayout* TfrmSetColors::BuildPaletteColumn() {
  auto* lblColor = new QLabel(this);
  lblColor->setObjectName(QStringLiteral("lblColor"));
  lblExtensions = new QLabel(this);
  btnDefaultExt = new QPushButton(this);
  auto* edits = new QVBoxLayout;
  edits->setSpacing(0);
  for (std::size_t i = 0; i < edExt.size(); ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("edExt%1").arg(i + 1));
    edit->setFixedHeight(kColorItemHeight);
    edits->addWidget(edit);
    edExt[i] = edit;
    edit->installEventFilter(this);
  }
  edExt.back()->setVisible(false);
  edits->addStretch(1);
  auto* grid = new QGridLayout;
  grid->addWidget(lblColor, 0, 0);
  auto* head = new QHBoxLayout;
  head->addWidget(lblExtensions);
  head->addStretch(1);
  head->addWidget(btnDefaultExt);
  grid->addLayout(head, 0, 1);
  clPalette->setFixedWidth(110);
  grid->addWidget(clPalette, 1, 0);
  grid->addLayout(edits, 1, 1);
  return grid;
}

void TfrmSetColors::SetCaptions() {
  setWindowTitle(T("Colors"));
  btnOK->setText(T("OK"));
  btnCancel->setText(T("Cancel"));
  btnDefault->setText(T("Default"));
  btnDefaultExt->setText(T("Default"));
  btnColorBlind->setText(T("Color Blind"));
  findChild<QLabel*>(QStringLiteral("lblColorBy"))->setText(T("Color By") + u':');
  rbSize->setText(T("Size"));
  rbExtension->setText(T("Extension"));
  findChild<QLabel*>(QStringLiteral("lblColor"))->setText(T("Color") + u':');
  lblExtensions->setText(T("File Extension(s)") + u':');
  findChild<QLabel*>(QStringLiteral("lblTheme"))->setText(T("UI Theme:"));
  cbTheme->setItemText(0, T("Auto"));
  cbTheme->setItemText(1, T("Light"));
  cbTheme->setItemText(2, T("Dark"));
}

void TfrmSetColors::Load(const treemap::TTreemapColors& colors, int uiTheme) {
  rbSize->setChecked(colors.bColorBySize);
  rbExtension->setChecked(!colors.bColorBySize);
  cbTheme->setCurrentIndex(uiTheme);
  clPalette->ClearColors();
  for (int i = 0; i < treemap::kTreemapPaletteSize; ++i) {
    clPalette->AddColor(QString::number(i + 1), colors.tm_pallete[static_cast<std::size_t>(i)]);
    edExt[static_cast<std::size_t>(i)]->setText(colors.tm_fileextensions[static_cast<std::size_t>(i)]);
  }
  onColourModeChanged();
}

void TfrmSetColors::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  clPalette->setCurrentRow(0);
  SyncPicker();
  onColourModeChanged();
}

bool TfrmSetColors::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (std::size_t i = 0; i < edExt.size(); ++i) {
      if (watched == edExt[i]) selectPaletteEntryOfExtension(static_cast<int>(i) + 1);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSetColors::onColourModeChanged() {
  const bool byExtension = rbExtension->isChecked();
  for (QLineEdit* edit : edExt) edit->setEnabled(byExtension);
  lblExtensions->setEnabled(byExtension);
  btnDefaultExt->setEnabled(byExtension);
}

void TfrmSetColors::selectPaletteEntryOfExtension(int n) {
  if (n > 0 && clPalette->currentRow() != n - 1) clPalette->setCurrentRow(n - 1);
}

void TfrmSetColors::SyncPicker() {
  const int index = clPalette->currentRow();
  if (index < 0 || index >= clPalette->ColorCount() || index == pickerEntry_) return;
  syncing_ = true;
  pickerEntry_ = index;
  slh->SetSelectedColor(clPalette->Colors[static_cast<std::size_t>(index)].value);
  QLineEdit* edit = edExt[static_cast<std::size_t>(index)];
  if (edit->isVisible() && edit->isEnabled()) edit->setFocus();
  syncing_ = false;
}

void TfrmSetColors::onPickerColourChanged() {
  if (syncing_ || pickerEntry_ < 0 || pickerEntry_ >= clPalette->ColorCount()) return;
  clPalette->Colors[static_cast<std::size_t>(pickerEntry_)].value = slh->SelectedColor();
  clPalette->viewport()->update();
}

void TfrmSetColors::SetPalette(const treemap::TTM_PALLETE& palette) {
  for (int i = 0; i < clPalette->ColorCount() && i < treemap::kTreemapPaletteSize; ++i)
    clPalette->Colors[static_cast<std::size_t>(i)].value = palette[static_cast<std::size_t>(i)];
  pickerEntry_ = -1;  // the picker re-syncs to the selected entry's new colour
  SyncPicker();
  clPalette->viewport()->update();
}

void TfrmSetColors::restoreDefaultPalette() { SetPalette(treemap::DefaultTreemapPalette()); }
void TfrmSetColors::useColourBlindPalette() { SetPalette(ColorBlindPalette()); }

void TfrmSetColors::restoreDefaultExtensions() {
  for (int n = 1; n <= treemap::kTreemapPaletteSize; ++n)
    edExt[static_cast<std::size_t>(n - 1)]->setText(treemap::DefaultTreemapExtensionList(n));
}

treemap::TTM_PALLETE TfrmSetColors::ColorBlindPalette() {
  return {0xEECC88, 0x99AA44, 0x882233, 0x337711, 0x339999, 0x77CCDD, 0x7766CC,
          0x9944AA, 0x552288, 0x202020, 0x202020, 0x202020, 0x202020};
}

treemap::TTM_PALLETE TfrmSetColors::Palette() const {
  treemap::TTM_PALLETE palette{};
  for (int i = 0; i < clPalette->ColorCount() && i < treemap::kTreemapPaletteSize; ++i)
    palette[static_cast<std::size_t>(i)] = clPalette->Colors[static_cast<std::size_t>(i)].value;
  return palette;
}

treemap::TTM_FILEEXTENSIONS TfrmSetColors::ExtensionLists() const {
  treemap::TTM_FILEEXTENSIONS lists;
  for (std::size_t i = 0; i + 1 < lists.size(); ++i) lists[i] = edExt[i]->text();
  return lists;  // the 13th stays empty
}

bool TfrmSetColors::ColorBySize() const { return rbSize->isChecked(); }

int TfrmSetColors::Theme() const { return std::max(0, cbTheme->currentIndex()); }

}  // namespace veltrum::mainwindow
