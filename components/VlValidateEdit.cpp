// The validating edit's pipeline, display and input paths. Conversions, the format
// change and the critical points are in VlValidateEditValues.cpp.
#include "components/VlValidateEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include "storage/utils/VcBase.h"
#include "storage/utils/VlVcUtils.h"

namespace veltrum::components {

namespace {

// Sets a flag for the lifetime of the guard, also when the body raises.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : FFlag(flag), FOld(flag) { flag = true; }
  ~FlagGuard() { FFlag = FOld; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

// QLineEdit's "no limit".
constexpr int kNoMaxLength = 32767;

}  // namespace

TVlCustomValidateEdit::TVlCustomValidateEdit(QWidget* parent) : TVlCustomEdit(parent) {
  SetDataConnectorObject(std::make_unique<TVlValidateEditDataConnector>(this));
  FCriticalPoints.OnChange = [this] { SetFontColorByCriticalPoints(); };
  SetAlignment(TAlignment::taRightJustify);
  FStandardFontColor = FontColor();
  // The keypad's decimal key types "." here; where the locale's separator differs, the
  // key is made to type the separator.
  FForceDecimalSeparatorInput = storage::GetDecimalSeparator() != u'.';
}

QString TVlCustomValidateEdit::StripPrefixSuffix(const QString& text) const {
  QString result = text;
  if (FKeepPrefixSuffixIntact) return result;
  if (!FDisplaySuffix.isEmpty() && result.endsWith(FDisplaySuffix)) result.chop(FDisplaySuffix.size());
  if (!FDisplayPrefix.isEmpty() && result.startsWith(FDisplayPrefix)) result.remove(0, FDisplayPrefix.size());
  const QString currency = QLocale().currencySymbol();
  if (!currency.isEmpty() && result.endsWith(currency)) result.chop(currency.size());
  if (!currency.isEmpty() && result.startsWith(currency)) result.remove(0, currency.size());
  return result;
}

QString TVlCustomValidateEdit::StrippedDisplay() const { return StripPrefixSuffix(QLineEdit::text()); }

bool TVlCustomValidateEdit::IsEmpty() const { return TVlCustomEdit::IsEmpty() || StrippedDisplay().isEmpty(); }

// --- the pipeline ----------------------------------------------------------------------

void TVlCustomValidateEdit::SetEditText(const QString& value) {
  FEditText = MakeValid(StripPrefixSuffix(value));
  if (FDisplayFormat == dfYear) {
    const int window = storage::GetTwoDigitYearCenturyWindow();
    const int length = maxLength() == kNoMaxLength ? 0 : maxLength();
    if ((!FHasMaxValue || FMaxValue > window + 2000) && (length == 0 || length > 3)) {
      bool ok = false;
      const int year = FEditText.toInt(&ok);
      FEditText = QString::number(storage::MakeYear4Digit(ok ? year : 0, window));
    }
  }
  if (IsNumericFormat(FDisplayFormat)) EnforceBounds();
  DisplayText();
  ValueChangedCheck();
}

void TVlCustomValidateEdit::ValueChangedCheck() {
  const bool fire = OnValueChanged && !IsLoading() && FEnterText != FEditText;
  try {
    if (fire) OnValueChanged(this);
  } catch (...) {
    FEnterText = FEditText;
    throw;
  }
  FEnterText = FEditText;
}

void TVlCustomValidateEdit::EnforceBounds() {
  if (FEnforcingMinMaxValue) return;
  auto enforce = [&](double bound) {
    if (FAllowEmpty && IsEmpty()) return;
    FlagGuard guard(FEnforcingMinMaxValue);
    SetAsFloat(bound);
  };
  if (FHasMaxValue && FloatOfEditText() > FMaxValue) enforce(FMaxValue);
  if (FHasMinValue && FloatOfEditText() < FMinValue) enforce(FMinValue);
}

double TVlCustomValidateEdit::Rounded(double value) {
  if (!OnDecimalRounding) return value;
  double rounded = 0;
  OnDecimalRounding(this, rounded, value);
  return rounded;
}

void TVlCustomValidateEdit::DisplayText() {
  if (FAllowEmpty && FEditText.isEmpty()) {
    ChangeText({});
    return;
  }
  const QLocale locale;
  QString text;
  if (FZeroEmpty && IsNumericFormat(FDisplayFormat) && (FDisplayFormat == dfBcd ? AsBcd().IsZero() : AsFloat() == 0)) {
    text.clear();
  } else {
    switch (FDisplayFormat) {
      case dfCurrency:
        text = FormatCurrencyText(AsCurrency() / 10000.0, FDecimalPlaces, locale);
        break;
      case dfFloat:
        text = FormatNumberText(Rounded(AsFloat()), FDecimalPlaces, locale);
        break;
      case dfPercent:
        text = FormatNumberText(Rounded(AsFloat()), FDecimalPlaces, locale) + QLatin1Char('%');
        break;
      case dfFloatGeneral:
        text = FormatGeneralText(Rounded(AsFloat()), FDecimalPlaces, locale);
        break;
      case dfScientific:
        text = FormatExponentText(Rounded(AsFloat()), FDecimalPlaces, locale);
        break;
      case dfFloatFixed:
        text = FormatFixedText(Rounded(AsFloat()), FDecimalPlaces, locale);
        break;
      case dfInteger:
        text = QString::number(AsInteger());
        break;
      case dfBcd:
        text = AsBcd().Format(std::min(FDecimalPlaces, 64), locale);
        break;
      default:
        text = FEditText;
        break;
    }
  }
  ChangeText(text);
  if (FCriticalPoints.CheckPoints() != cpNone && IsNumericFormat(FDisplayFormat)) SetFontColorByCriticalPoints();
}

void TVlCustomValidateEdit::ChangeText(const QString& text) {
  FlagGuard guard(FSelfChange);
  QString mantissa = text;
  QString exponent;
  if (FTrimDecimals) {
    const qsizetype e =
        FDisplayFormat == dfScientific ? mantissa.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive) : -1;
    if (e >= 0) {
      exponent = mantissa.mid(e);
      mantissa.truncate(e);
    }
    const QString separator = QLocale().decimalPoint();
    const qsizetype point = mantissa.indexOf(separator);
    if (point >= 0) {
      while (mantissa.size() > point + separator.size() && mantissa.endsWith(QLatin1Char('0'))) mantissa.chop(1);
      if (mantissa.size() == point + separator.size()) mantissa.truncate(point);
    }
  }
  QString shown = FDisplayPrefix + mantissa + exponent + FDisplaySuffix;
  if (FHidePrefixSuffixIfEmpty && mantissa.isEmpty() && exponent.isEmpty()) shown.clear();
  if (shown != QLineEdit::text()) TVlCustomEdit::SetText(shown);
}

void TVlCustomValidateEdit::SetText(const QString& value) {
  if (FSelfChange) return;
  SetEditText(value);
  ValueChangedCheck();
}

void TVlCustomValidateEdit::Change() {
  if (!FSelfChange) FEditText = StrippedDisplay();
  TVlCustomEdit::Change();
}

void TVlCustomValidateEdit::Loaded() {
  TVlFieldDataConnector& connector = DataConnector();
  const bool active = connector.Active();
  connector.SetActive(false);
  SetEditText(FEditText);
  connector.SetActive(active);
  TVlCustomEdit::Loaded();
}

// --- input -----------------------------------------------------------------------------

TCharRules TVlCustomValidateEdit::CharRules() {
  TCharRules rules;
  rules.format = FDisplayFormat;
  rules.checkChars = FCheckChars;
  rules.decimalSeparator = QChar(storage::GetDecimalSeparator());
  rules.negCurrFormat = storage::GetNegCurrFormat();
  rules.hasSelection = hasSelectedText();
  rules.keypadDecimalForced = FKeypadDecimalDown && FForceDecimalSeparatorInput;
  if (OnCustomValidate) {
    rules.customValidate = [this](QChar key, const QString& text, int position) {
      bool valid = true;
      OnCustomValidate(this, key, text, position, valid);
      return valid;
    };
  }
  return rules;
}

// Typed text replaces the selection, so it lands where the selection starts, whichever
// end the cursor is at (1-based, as the character rules count).
int TVlCustomValidateEdit::TypingPosition() const { return SelStart() + 1; }

bool TVlCustomValidateEdit::IsValidChar(const QString& text, QChar& key, int position) {
  return IsValidCharFor(CharRules(), text, key, position);
}

QString TVlCustomValidateEdit::MakeValid(const QString& text) {
  QString result;
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar key = text[i];
    if (IsValidChar(text.left(i), key, static_cast<int>(i) + 1)) result += key;
  }
  return result;
}

void TVlCustomValidateEdit::CommitPastedText() { SetEditText(MakeValid(StrippedDisplay())); }

void TVlCustomValidateEdit::RunClipboardCommand(TVlClipboardCommand command) {
  TVlCustomEdit::RunClipboardCommand(command);
  if (command == caPaste && !isReadOnly()) CommitPastedText();
}

void TVlCustomValidateEdit::InsertExternalText(const QString& text) {
  if (isReadOnly() || !(ClipboardCommands() & caPaste)) return;
  TVlCustomEdit::InsertExternalText(text);
  CommitPastedText();
}

void TVlCustomValidateEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Committed input-method text passes the same character filter as typed keys.
  if (event->commitString().isEmpty()) {
    TVlCustomEdit::inputMethodEvent(event);
    return;
  }
  QString text = StrippedDisplay();
  int position = TypingPosition();
  QString accepted;
  for (QChar key : event->commitString()) {
    if (!IsValidChar(text, key, position)) continue;
    accepted += key;
    text.insert(position - 1, key);
    ++position;
  }
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  filtered.setCommitString(accepted, event->replacementStart(), event->replacementLength());
  TVlCustomEdit::inputMethodEvent(&filtered);
}

void TVlCustomValidateEdit::keyPressEvent(QKeyEvent* event) {
  FKeypadDecimalDown =
      (event->modifiers() & Qt::KeypadModifier) && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma);
  if (event->key() == Qt::Key_Escape) {
    // With nothing to take back the key is the dialog's, which closes on it.
    if (FEditText == FEnterText) {
      event->ignore();
      return;
    }
    SetEditText(FEnterText);
    setSelection(0, static_cast<int>(FEditText.size()));
    event->accept();
    return;
  }
  const QString typed = event->text();
  const bool character =
      typed.size() == 1 && typed[0].unicode() >= 32 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (character) {
    QChar key = typed[0];
    if (!IsValidChar(StrippedDisplay(), key, TypingPosition())) {
      event->accept();
      return;
    }
    if (key != typed[0]) {
      UpdateGroup();
      insert(QString(key));
      event->accept();
      return;
    }
  }
  TVlCustomEdit::keyPressEvent(event);
}

void TVlCustomValidateEdit::keyReleaseEvent(QKeyEvent* event) {
  FKeypadDecimalDown = false;
  TVlCustomEdit::keyReleaseEvent(event);
}

void TVlCustomValidateEdit::DoSetFocus() {
  DisplayText();
  TVlCustomEdit::DoSetFocus();
}

void TVlCustomValidateEdit::DoKillFocus() {
  SetEditText(StrippedDisplay());
  TVlCustomEdit::DoKillFocus();
}

}  // namespace veltrum::components
