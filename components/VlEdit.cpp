#include "components/VlEdit.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtDebug>

#include "components/PaintEdit.h"
#include "components/VlFixedEditPopUp.h"
#include "components/detail/EditStyle.h"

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
  FCaret.OnChanged = [this] {
    ApplyOwnStyle();
    CaretChanged();
  };
  FMaxPixel.OnChanged = [this] { CutToMaxPixel(true); };
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

TVlCustomEdit::~TVlCustomEdit() {
  // The connector may call back into the edit while it goes; it goes first.
  FDataConnector.reset();
  if (FOwnStyle) setStyle(nullptr);  // the style of its own goes before the edit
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

void TVlCustomEdit::SetDisabledColor(TColor value) {
  if (value == FDisabledColor) return;
  FDisabledColor = value;
  if (!isEnabled()) update();
}

void TVlCustomEdit::SetDisabledTextColor(TColor value) {
  if (value == FDisabledTextColor) return;
  FDisabledTextColor = value;
  if (!isEnabled()) update();
}

bool TVlCustomEdit::DoEraseBackground(QPainter& canvas) {
  if (isEnabled()) return TVlExCustomEdit::DoEraseBackground(canvas);
  canvas.fillRect(EditClientRect(*this), toolkit::ToQColor(FDisabledColor, &palette()));
  return true;
}

bool TVlCustomEdit::PaintsDisabledItself() const {
  if (isEnabled()) return false;
  // The default colours, compared as the colours they are, leave the desktop's look.
  const QPalette& colours = palette();
  return toolkit::ToQColor(FDisabledTextColor, &colours) != toolkit::ToQColor(toolkit::clGrayText, &colours) ||
         toolkit::ToQColor(FDisabledColor, &colours) != toolkit::ToQColor(toolkit::clWindow, &colours);
}

void TVlCustomEdit::SetThemedPassword(bool value) {
  FThemedPassword = value;
  setEchoMode(!FPasswordChar.isNull() || FThemedPassword ? QLineEdit::Password : QLineEdit::Normal);
  ApplyOwnStyle();
  ApplyThemedFont();
}

QChar TVlCustomEdit::PasswordChar() const {
  if (echoMode() == QLineEdit::Normal) return {};
  // What the edit draws: its own style answers with the chosen character, any other
  // style with its themed one.
  QStyleOptionFrame option;
  initStyleOption(&option);
  return QChar(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, this));
}

void TVlCustomEdit::ApplyThemedFont() {
  if (!FThemedPassword && !FOwnFont) return;
  FApplyingThemedFont = true;
  if (FThemedPassword) {
    if (!FOwnFont) {
      FOwnFont = font();
      FOwnFontSet = testAttribute(Qt::WA_SetFont);
    }
    FThemedFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (FOwnFont->pixelSize() > 0) {
      FThemedFont.setPixelSize(FOwnFont->pixelSize());
    } else {
      FThemedFont.setPointSizeF(FOwnFont->pointSizeF());
    }
    setFont(FThemedFont);
  } else {
    setFont(FOwnFontSet ? *FOwnFont : QFont());  // an empty font takes the parent's again
    FOwnFont.reset();
  }
  FApplyingThemedFont = false;
}

void TVlCustomEdit::FontChanged() {
  TVlExCustomEdit::FontChanged();
  // A font given while the password is themed is the edit's font: the themed one follows
  // its size.
  if (FApplyingThemedFont || !FThemedPassword || font() == FThemedFont) return;
  FOwnFont = font();
  FOwnFontSet = testAttribute(Qt::WA_SetFont);
  ApplyThemedFont();
}

void TVlCustomEdit::SetPasswordChar(QChar value) {
  FPasswordChar = value;
  SetThemedPassword(FThemedPassword);
}

void TVlCustomEdit::ApplyOwnStyle() {
  // A themed password shows the style's own character; otherwise the chosen one shows.
  const QChar ownPasswordChar = FThemedPassword ? QChar() : FPasswordChar;
  const bool needed = !ownPasswordChar.isNull() || !FCaret.IsDefault();
  // The edit reads the password character when it is given a style: a new one is given
  // for a new character.
  if (needed == bool(FOwnStyle) && (!FOwnStyle || FOwnStyle->PasswordChar() == ownPasswordChar)) return;
  std::unique_ptr<detail::TEditStyle> own;
  if (needed) own = std::make_unique<detail::TEditStyle>(ownPasswordChar);
  setStyle(own.get());  // the edit lets go of the previous style before it goes
  FOwnStyle = std::move(own);
}

QRect TVlCustomEdit::PlatformCaretRect() const {
  // Qt's cursor rectangle is the caret widened for repainting: 5 pixels to its left, 4
  // to its right and one row below it.
  const QRect around = cursorRect();
  return {around.left() + 5, around.top(), 1, around.height() - 1};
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
  if (FAutoHint && PasswordChar().isNull() &&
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

void TVlCustomEdit::showEvent(QShowEvent* event) {
  TVlExCustomEdit::showEvent(event);
  if (FWindowCreated) return;
  FWindowCreated = true;
  if (hasFocus()) {
    DoEmptyValueEnter();
  } else {
    DoEmptyValueExit();
  }
}

void TVlCustomEdit::paintEvent(QPaintEvent* event) {
  if (PaintsDisabledItself()) {
    const QChar passwordChar = PasswordChar();
    const QString text = passwordChar.isNull() ? QLineEdit::text() : QString(QLineEdit::text().size(), passwordChar);
    std::unique_ptr<QPainter> canvas;
    const Qt::Alignment alignment = this->alignment();
    if (PaintEdit(*this, text, alignment, false, FDisabledTextColor, hasFocus(), canvas)) return;
  }
  PaintStandard(event);
}

void TVlCustomEdit::PaintStandard(QPaintEvent* event) {
  if (FOwnStyle) FOwnStyle->SetPlatformCaretHidden(FCaret.Created());
  TVlExCustomEdit::paintEvent(event);
  if (!FCaret.Created()) return;
  QPainter painter(this);
  FCaret.Paint(painter, PlatformCaretRect());
}

}  // namespace veltrum::components
