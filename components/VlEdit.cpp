#include "components/VlEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtDebug>

#include "components/VlFixedEditPopUp.h"

namespace veltrum::components {

void TVlCustomEditDataConnector::LoadFromRecord() {
  if (Field().IsValid()) {
    FEdit->setReadOnly(!Field().CanModify());
    FEdit->SetText(Field().AsString());
  } else {
    FEdit->SetText(QString());
    FEdit->setReadOnly(false);
  }
}

void TVlCustomEditDataConnector::SaveToRecord() {
  Field().SetAsString(FEdit->GetText());
  FEdit->SetText(Field().AsString());  // the edit shows what the field accepted
}

TVlCustomEdit::TVlCustomEdit(QWidget* parent)
    : TVlExCustomEdit(parent), FDataConnector(std::make_unique<TVlCustomEditDataConnector>(this)) {
  FOldFontColor = FontColor();
  FCaret.OnChanged = [this] { FCaret.CreateCaret(); };
  FMaxPixel.OnChanged = [this] { CutToMaxPixel(true); };
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

TVlCustomEdit::~TVlCustomEdit() {
  // The connector may call back into the edit while it goes; it goes first.
  FDataConnector.reset();
  if (FPasswordStyle) setStyle(nullptr);  // the style of its own goes before the edit
}

void TVlCustomEdit::SetDataConnectorObject(std::unique_ptr<TVlFieldDataConnector> connector) {
  FDataConnector = std::move(connector);
}

void TVlCustomEdit::BeginLoading() {
  FLoading = true;
  FIsLoaded = false;
}

void TVlCustomEdit::Loaded() {
  FLoading = false;
  FIsLoaded = true;
  FOldFontColor = FontColor();
  SetSelStart(FStreamedSelStart);
  SetSelLength(FStreamedSelLength);
  FDataConnector->Reset();
}

int TVlCustomEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void TVlCustomEdit::SetSelStart(int value) {
  if (FLoading) {
    FStreamedSelStart = value;
    return;
  }
  setCursorPosition(value);
}

int TVlCustomEdit::SelLength() const { return selectionLength(); }

void TVlCustomEdit::SetSelLength(int value) {
  if (FLoading) {
    FStreamedSelLength = value;
    return;
  }
  setSelection(SelStart(), value);
}

QString TVlCustomEdit::GetText() const {
  const QString text = QLineEdit::text();
  if (!FEmptyValue.isEmpty() && text == FEmptyValue) return {};
  return text;
}

void TVlCustomEdit::SetWindowText(const QString& value) {
  if (QLineEdit::text() != value) QLineEdit::setText(value);
}

void TVlCustomEdit::SetText(const QString& value) {
  if (!FIsLoaded || FLoading) {
    SetWindowText(value);
    return;
  }
  if (value.isEmpty() && !FEmptyValue.isEmpty() && !hasFocus()) {
    FIsEmptyValue = true;
    ApplyFontColor(FEmptyFontColor);
    SetWindowText(FEmptyValue);
    return;
  }
  FIsEmptyValue = false;
  ApplyFontColor(FOldFontColor);
  SetWindowText(value);
}

void TVlCustomEdit::SetEmptyValue(const QString& value) {
  FEmptyValue = value;
  if (!hasFocus()) DoEmptyValueExit();
}

bool TVlCustomEdit::IsEmpty() const { return GetText().isEmpty(); }

void TVlCustomEdit::DoEmptyValueEnter() {
  if (!FIsLoaded || FEmptyValue.isEmpty()) return;
  if (QLineEdit::text() == FEmptyValue) {
    SetWindowText(QString());
    FIsEmptyValue = false;
    ApplyFontColor(FOldFontColor);
  }
}

void TVlCustomEdit::DoEmptyValueExit() {
  if (!FIsLoaded || FEmptyValue.isEmpty() || !GetText().isEmpty()) return;
  SetText(FEmptyValue);
  FIsEmptyValue = true;
  FOldFontColor = FontColor();
  ApplyFontColor(FEmptyFontColor);
}

void TVlCustomEdit::SetAlignment(TAlignment value) {
  FAlignment = value;
  switch (value) {
    case TAlignment::taLeftJustify:
      setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      break;
    case TAlignment::taRightJustify:
      setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      break;
    case TAlignment::taCenter:
      setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      break;
  }
}

TColor TVlCustomEdit::FontColor() const {
  return toolkit::FromQColor(palette().color(QPalette::Active, QPalette::Text));
}

void TVlCustomEdit::ApplyFontColor(TColor value) {
  QPalette colours = palette();
  const QColor colour = toolkit::ToQColor(value, &colours);
  colours.setColor(QPalette::Active, QPalette::Text, colour);
  colours.setColor(QPalette::Inactive, QPalette::Text, colour);
  setPalette(colours);
}

void TVlCustomEdit::SetFontColor(TColor value) { ApplyFontColor(value); }

void TVlCustomEdit::ApplyDisabledColors() {
  QPalette colours = palette();
  colours.setColor(QPalette::Disabled, QPalette::Base, toolkit::ToQColor(FDisabledColor, &colours));
  colours.setColor(QPalette::Disabled, QPalette::Text, toolkit::ToQColor(FDisabledTextColor, &colours));
  setPalette(colours);
}

void TVlCustomEdit::SetDisabledColor(TColor value) {
  if (value == FDisabledColor) return;
  FDisabledColor = value;
  ApplyDisabledColors();
}

void TVlCustomEdit::SetDisabledTextColor(TColor value) {
  if (value == FDisabledTextColor) return;
  FDisabledTextColor = value;
  ApplyDisabledColors();
}

namespace {

// The application's style with the edit's own password character.
class TPasswordCharStyle : public QProxyStyle {
 public:
  explicit TPasswordCharStyle(QChar passwordChar)
      : QProxyStyle(QApplication::style()->name()), FPasswordChar(passwordChar) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return FPasswordChar.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  QChar FPasswordChar;
};

}  // namespace

void TVlCustomEdit::SetThemedPassword(bool value) {
  FThemedPassword = value;
  ApplyPasswordEcho();
}

void TVlCustomEdit::SetPasswordChar(QChar value) {
  FPasswordChar = value;
  ApplyPasswordEcho();
}

void TVlCustomEdit::ApplyPasswordEcho() {
  setEchoMode(!FPasswordChar.isNull() || FThemedPassword ? QLineEdit::Password : QLineEdit::Normal);
  // A themed password shows the style's own character; otherwise the chosen one shows.
  std::unique_ptr<QStyle> own;
  if (!FPasswordChar.isNull() && !FThemedPassword) own = std::make_unique<TPasswordCharStyle>(FPasswordChar);
  setStyle(own.get());  // the edit lets go of the previous style before it goes
  FPasswordStyle = std::move(own);
}

void TVlCustomEdit::SetClipboardCommands(TVlClipboardCommands value) {
  if (value == ClipboardCommands()) return;
  TVlExCustomEdit::SetClipboardCommands(value);
  // Without cut, paste, clear and undo the edit is read-only; any other set makes it writable.
  setReadOnly((value & ~caCopy) == 0);
}

void TVlCustomEdit::RunClipboardCommand(TVlClipboardCommand command) {
  if (FProtectPassword && (command == caCopy || command == caCut)) return;
  if (command != caCopy && isReadOnly()) return;
  TVlExCustomEdit::RunClipboardCommand(command);
  if (command == caPaste) UpdateGroup();
}

void TVlCustomEdit::UpdateGroup() {
  if (FGroupIndex == -1 || !parentWidget()) return;
  for (QObject* sibling : parentWidget()->children())
    if (auto* edit = dynamic_cast<TVlCustomEdit*>(sibling); edit && edit != this && edit->FGroupIndex == FGroupIndex)
      edit->clear();
}

void TVlCustomEdit::CutToMaxPixel(bool positionAfterSetting) {
  QString text = QLineEdit::text();
  if (!FMaxPixel.Test(text, font())) return;
  int position = cursorPosition();
  QLineEdit::setText(text);
  if (positionAfterSetting) position = cursorPosition();
  setCursorPosition(std::min(position, static_cast<int>(text.size())));
}

void TVlCustomEdit::Change() {
  Fire(OnChange, this);
  if (parentWidget()) CutToMaxPixel(false);
  if (!FLoading) FDataConnector->Modify();
}

void TVlCustomEdit::EnabledChanged() {
  TVlExCustomEdit::EnabledChanged();
  update();
}

void TVlCustomEdit::DoSetFocus() {
  DoEmptyValueEnter();
  TVlExCustomEdit::DoSetFocus();
  FCaret.CreateCaret();
}

void TVlCustomEdit::DoKillFocus() {
  FCaret.DestroyCaret();
  try {
    FDataConnector->UpdateRecord();
  } catch (const std::exception& error) {
    // An event handler cannot pass an exception on: the edit keeps the focus instead
    // and the write-back error is logged.
    qWarning("Veltrum: the edit's value was not written back: %s", error.what());
    setFocus();
    return;
  }
  TVlExCustomEdit::DoKillFocus();
  DoEmptyValueExit();
}

void TVlCustomEdit::ReapplySelection() {
  if (!FHotTrack) return;
  const int start = selectionStart();
  const int length = selectionLength();
  if (start >= 0) setSelection(start, length);
}

void TVlCustomEdit::DoMouseEnter() {
  if (MouseOver()) return;
  ReapplySelection();
  TVlExCustomEdit::DoMouseEnter();
}

void TVlCustomEdit::DoMouseLeave() {
  if (!MouseOver()) return;
  ReapplySelection();
  TVlExCustomEdit::DoMouseLeave();
}

bool TVlCustomEdit::HintShow(const QPoint& globalPos) {
  if (FAutoHint && FPasswordChar.isNull() && echoMode() == QLineEdit::Normal &&
      fontMetrics().horizontalAdvance(QLineEdit::text()) >= contentsRect().width()) {
    ShowHintText(mapToGlobal(QPoint(-2, height() - 2)), QLineEdit::text(), this, ResolveHintColor(HintColor(), this));
    return true;
  }
  return TVlExCustomEdit::HintShow(globalPos);
}

void TVlCustomEdit::keyPressEvent(QKeyEvent* event) {
  UpdateGroup();
  if (event->key() == Qt::Key_Escape && FDataConnector->Active() && FDataConnector->Field().CanModify()) {
    FDataConnector->Reset();
    selectAll();
    event->accept();
    return;
  }
  TVlExCustomEdit::keyPressEvent(event);
}

void TVlCustomEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = FPopupMenu ? FPopupMenu : (FUseFixedPopup ? GetFixedEditPopup(this, true) : nullptr);
  if (!menu) return TVlExCustomEdit::contextMenuEvent(event);
  ShowPopupMenu(menu, event->globalPos());
  event->accept();
}

void TVlCustomEdit::paintEvent(QPaintEvent* event) {
  TVlExCustomEdit::paintEvent(event);
  if (!FCaret.Created()) return;
  QPainter painter(this);
  FCaret.Paint(painter, cursorRect());
}

}  // namespace veltrum::components
