// The validating edit's values: reading and writing in each format, the bounds, the
// format change and its carrying over of the value, the critical points, and the edit's
// data connector.
#include <algorithm>
#include <cmath>

#include "components/VlValidateEdit.h"
#include "components/pickers/ColorMath.h"
#include "storage/utils/VcBase.h"
#include "storage/utils/VlVcUtils.h"

namespace veltrum::components {

namespace {

std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

// The separator of the process's format settings is passed in: the edit formats with the
// default locale, whichever locale the system has.
double FilteredFloat(const QString& text) {
  return storage::StrToFloatDefFiltered(ToU16(text), 0, storage::GetDecimalSeparator());
}

// Mantissa before the first "E", exponent after it with further "E"s dropped.
double ScientificValue(const QString& text) {
  const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
  if (e < 0) return FilteredFloat(text);
  QString exponent = text.mid(e + 1);
  exponent.remove(QLatin1Char('e'), Qt::CaseInsensitive);
  return FilteredFloat(text.left(e)) * std::pow(10.0, FilteredFloat(exponent));
}

// Towards zero, held inside the 64-bit range (a bound may be any double).
std::int64_t Truncated(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int64_t>(std::clamp(value, -9.2e18, 9.2e18));
}

// A currency amount as text: the shortest decimals, the locale's separator.
QString CurrencyAsText(std::int64_t amount) {
  return TBcd::FromCurrency(amount).ToPlainText().replace(QLatin1Char('.'), QLocale().decimalPoint());
}

}  // namespace

// --- clamping --------------------------------------------------------------------------

double TVlCustomValidateEdit::ClampFloat(double value) const {
  if (FHasMaxValue && value > FMaxValue) return FMaxValue;
  if (FHasMinValue && value < FMinValue) return FMinValue;
  return value;
}

std::int64_t TVlCustomValidateEdit::ClampInteger(std::int64_t value) const {
  if (FHasMaxValue && static_cast<double>(value) > FMaxValue) return Truncated(FMaxValue);
  if (FHasMinValue && static_cast<double>(value) < FMinValue) return Truncated(FMinValue);
  return value;
}

namespace {
std::int64_t ClampCurrency(std::int64_t value, bool hasMax, double max, bool hasMin, double min) {
  if (hasMax && static_cast<double>(value) > max * 10000) return Truncated(RoundHalfEvenWide(max * 10000));
  if (hasMin && static_cast<double>(value) < min * 10000) return Truncated(RoundHalfEvenWide(min * 10000));
  return value;
}
}  // namespace

// --- reading ---------------------------------------------------------------------------

std::int64_t TVlCustomValidateEdit::ReadBase() const {
  return storage::BaseToInt(ToU16(FEditText), components::FormatBase(FDisplayFormat));
}

QString TVlCustomValidateEdit::FormatBase(std::int64_t value) const {
  return QString::fromStdU16String(
      storage::IntToBase(static_cast<std::uint64_t>(value), 0, components::FormatBase(FDisplayFormat)));
}

double TVlCustomValidateEdit::FloatOfEditText() const {
  if (components::FormatBase(FDisplayFormat) != 0) return static_cast<double>(ReadBase());
  switch (FDisplayFormat) {
    case dfCurrency: {
      bool ok = false;
      const double value = QLocale().toDouble(FEditText, &ok);
      return ok ? value : 0;
    }
    case dfScientific:
      return ScientificValue(FEditText);
    case dfBcd:
      return AsBcd().ToDouble();
    default:
      return FilteredFloat(FEditText);
  }
}

std::int64_t TVlCustomValidateEdit::AsInteger() const {
  if (components::FormatBase(FDisplayFormat) != 0) return ClampInteger(ReadBase());
  bool ok = false;
  const qlonglong value = FEditText.toLongLong(&ok, 10);
  return ClampInteger(ok ? value : 0);
}

double TVlCustomValidateEdit::AsFloat() const { return ClampFloat(FloatOfEditText()); }

std::int64_t TVlCustomValidateEdit::AsCurrency() const {
  const std::int64_t amount = components::FormatBase(FDisplayFormat) != 0
                                  ? ReadBase() * 10000
                                  : storage::StrToCurrDefFiltered(ToU16(FEditText), 0);
  return ClampCurrency(amount, FHasMaxValue, FMaxValue, FHasMinValue, FMinValue);
}

TBcd TVlCustomValidateEdit::AsBcd() const {
  TBcd value;
  if (components::FormatBase(FDisplayFormat) != 0)
    value = TBcd::FromInt64(AsInteger());
  else if (FDisplayFormat == dfCurrency)
    value = TBcd::FromCurrency(AsCurrency());
  else if (FDisplayFormat == dfScientific)
    value = TBcd::FromDouble(ScientificValue(FEditText));
  else if (FDisplayFormat == dfFloat || FDisplayFormat == dfFloatGeneral || FDisplayFormat == dfFloatFixed)
    value = TBcd::FromDouble(AsFloat());
  else
    value = TBcd::FromText(FEditText, QChar(storage::GetDecimalSeparator())).value_or(TBcd());
  if (FHasMaxValue && value.ToDouble() > FMaxValue) return TBcd::FromDouble(FMaxValue);
  if (FHasMinValue && value.ToDouble() < FMinValue) return TBcd::FromDouble(FMinValue);
  return value;
}

QVariant TVlCustomValidateEdit::Value() const {
  switch (FDisplayFormat) {
    case dfCurrency: {
      bool ok = false;
      const double value = QLocale().toDouble(FEditText, &ok);
      return ClampFloat(ok ? value : 0);
    }
    case dfFloat:
    case dfFloatGeneral:
    case dfPercent:
    case dfScientific:
    case dfDecimal:
    case dfFloatFixed:
      return ClampFloat(FilteredFloat(FEditText));
    case dfHex: {
      bool ok = false;
      const uint value = FEditText.toUInt(&ok, 16);
      return QVariant::fromValue<qint64>(ClampInteger(ok ? value : 0));
    }
    case dfBinary:
    case dfOctal:
      return QVariant::fromValue<qint64>(ClampInteger(ReadBase()));
    case dfInteger:
    case dfYear: {
      bool ok = false;
      const int value = FEditText.toInt(&ok, 10);
      return QVariant::fromValue<qint64>(ClampInteger(ok ? value : 0));
    }
    case dfBcd:
      return QVariant::fromValue(TBcd::FromText(FEditText, QChar(storage::GetDecimalSeparator())).value_or(TBcd()));
    default: {
      QString text = QLineEdit::text();
      if (!FDisplaySuffix.isEmpty() && text.endsWith(FDisplaySuffix)) text.chop(FDisplaySuffix.size());
      if (!FDisplayPrefix.isEmpty() && text.startsWith(FDisplayPrefix)) text.remove(0, FDisplayPrefix.size());
      return text;
    }
  }
}

// --- writing ---------------------------------------------------------------------------

void TVlCustomValidateEdit::SetAsInteger(std::int64_t value) {
  if (IsTextFormat(FDisplayFormat))
    SetEditText(QString::number(value));
  else if (components::FormatBase(FDisplayFormat) != 0)
    SetEditText(FormatBase(value));
  else
    SetEditText(QString::number(ClampInteger(value)));
}

void TVlCustomValidateEdit::SetAsCurrency(std::int64_t value) {
  if (IsTextFormat(FDisplayFormat))
    SetEditText(CurrencyAsText(value));
  else if (components::FormatBase(FDisplayFormat) != 0)
    SetEditText(FormatBase(value / 10000));
  else
    SetEditText(CurrencyAsText(ClampCurrency(value, FHasMaxValue, FMaxValue, FHasMinValue, FMinValue)));
}

void TVlCustomValidateEdit::SetAsFloat(double value) {
  const QLocale locale;
  if (IsTextFormat(FDisplayFormat)) {
    SetEditText(ShortestFloatText(value, locale));
    return;
  }
  if (components::FormatBase(FDisplayFormat) != 0) {
    SetEditText(FormatBase(Truncated(value)));
    return;
  }
  const double x = ClampFloat(value);
  switch (FDisplayFormat) {
    case dfInteger:
    case dfYear:
      SetEditText(QString::number(Truncated(x)));
      break;
    case dfCurrency:
      SetEditText(FormatCurrencyText(x, FDecimalPlaces, locale));
      break;
    case dfFloat:
    case dfPercent:
      SetEditText(FormatNumberText(x, FDecimalPlaces, locale));
      break;
    case dfFloatGeneral:
      SetEditText(FormatGeneralText(x, FDecimalPlaces, locale));
      break;
    case dfScientific:
      SetEditText(FormatExponentText(x, 15, locale));
      break;
    case dfDecimal:
      SetEditText(ShortestFloatText(x, locale));
      break;
    case dfFloatFixed:
      SetEditText(FormatFixedText(x, FDecimalPlaces, locale));
      break;
    case dfBcd:
      SetEditText(TBcd::FromDouble(x).Format(FDecimalPlaces, locale));
      break;
    default:
      break;
  }
}

void TVlCustomValidateEdit::SetAsBcd(const TBcd& value) {
  const QLocale locale;
  const bool integral =
      components::FormatBase(FDisplayFormat) != 0 || FDisplayFormat == dfInteger || FDisplayFormat == dfYear;
  if (IsTextFormat(FDisplayFormat)) {
    SetEditText(value.Format(FDecimalPlaces, locale));
  } else if (integral) {
    std::int64_t whole = 0;
    if (value.HasFraction() || !value.ToInt64(whole))
      throw storage::NotAnInteger(value.ToPlainText().toStdU16String());
    SetAsInteger(whole);
  } else if (FDisplayFormat == dfBcd) {
    TBcd clamped = value;
    if (FHasMaxValue && value.ToDouble() > FMaxValue)
      clamped = TBcd::FromDouble(FMaxValue);
    else if (FHasMinValue && value.ToDouble() < FMinValue)
      clamped = TBcd::FromDouble(FMinValue);
    SetEditText(clamped.Format(FDecimalPlaces, locale));
  } else {
    SetAsFloat(value.ToDouble());
  }
}

void TVlCustomValidateEdit::SetValue(const QVariant& value) {
  if (FAllowEmpty && (value.isNull() || !value.isValid())) {
    clear();
    return;
  }
  if (IsTextFormat(FDisplayFormat))
    SetEditText(value.toString());
  else if (components::FormatBase(FDisplayFormat) != 0 || FDisplayFormat == dfInteger || FDisplayFormat == dfYear)
    SetAsInteger(value.toLongLong());
  else if (FDisplayFormat == dfBcd)
    SetAsBcd(value.canConvert<TBcd>() && value.metaType() == QMetaType::fromType<TBcd>()
                 ? value.value<TBcd>()
                 : TBcd::FromText(value.toString(), QChar(storage::GetDecimalSeparator())).value_or(TBcd()));
  else
    SetAsFloat(value.toDouble());
}

// --- properties ------------------------------------------------------------------------

void TVlCustomValidateEdit::RecalcCheckChars() {
  FCheckChars = CheckCharsFor(FDisplayFormat, QChar(storage::GetDecimalSeparator()), FCheckChars, IsLoading());
}

void TVlCustomValidateEdit::SetCheckChars(const QString& value) {
  const bool keeps = FDisplayFormat == dfCheckChars || FDisplayFormat == dfNonCheckChars || FDisplayFormat == dfNone;
  if (!IsLoading() && (!keeps || value == FCheckChars)) return;
  FCheckChars = value;
  SetEditText(MakeValid(FEditText));
}

void TVlCustomValidateEdit::SetDisplayFormat(TVlValidateEditDisplayFormat value) {
  if (value == FDisplayFormat) return;
  const TVlValidateEditDisplayFormat old = FDisplayFormat;
  FDisplayFormat = value;
  RecalcCheckChars();
  if (FAutoAlignment) {
    SetAlignment(IsTextFormat(value) ? TAlignment::taLeftJustify : TAlignment::taRightJustify);
    if (value == dfCurrency && FDecimalPlaces == 0 && !IsLoading()) FDecimalPlaces = storage::GetCurrencyDecimals();
  }
  if (value == dfYear)
    setMaxLength(4);
  else if (old == dfYear)
    setMaxLength(32767);
  if (IsEmpty()) return;
  CarryOverFormat(old);
}

void TVlCustomValidateEdit::CarryOverFormat(TVlValidateEditDisplayFormat old) {
  const bool toNumeric = IsNumericFormat(FDisplayFormat);
  const bool toBase = components::FormatBase(FDisplayFormat) != 0;
  if (old == dfBinary && toNumeric) {
    SetAsInteger(storage::BaseToInt(ToU16(FEditText), 2));
  } else if (IsFloatFormat(old) && toBase) {
    SetAsFloat(FilteredFloat(FEditText));
  } else if (old == dfHex && toNumeric) {
    SetAsInteger(storage::BaseToInt(ToU16(FEditText), 16));
  } else if ((old == dfInteger || old == dfYear) && toBase) {
    bool ok = false;
    const int value = FEditText.toInt(&ok, 10);
    SetAsInteger(ok ? value : 0);
  } else if (old == dfOctal && toNumeric) {
    SetAsInteger(storage::BaseToInt(ToU16(FEditText), 8));
  } else if (!IsLoading()) {
    SetEditText(FEditText);
  }
}

void TVlCustomValidateEdit::SetDecimalPlaces(int value) {
  if (UsesDecimalPlaces(FDisplayFormat) || IsLoading()) FDecimalPlaces = std::max(0, value);
  if (!IsLoading()) SetEditText(FEditText);
}

void TVlCustomValidateEdit::SetDisplayPrefix(const QString& value) {
  FDisplayPrefix = value;
  DisplayText();
}

void TVlCustomValidateEdit::SetDisplaySuffix(const QString& value) {
  FDisplaySuffix = value;
  DisplayText();
}

void TVlCustomValidateEdit::SetHidePrefixSuffixIfEmpty(bool value) {
  FHidePrefixSuffixIfEmpty = value;
  DisplayText();
}

void TVlCustomValidateEdit::SetZeroEmpty(bool value) {
  if (value == FZeroEmpty) return;
  FZeroEmpty = value;
  if (!IsLoading()) SetEditText(FEditText);
}

void TVlCustomValidateEdit::SetTrimDecimals(bool value) {
  if (value == FTrimDecimals) return;
  FTrimDecimals = value;
  if (!IsLoading()) SetEditText(FEditText);
}

void TVlCustomValidateEdit::SetHasMaxValue(bool value) {
  if (value == FHasMaxValue) return;
  FHasMaxValue = value;
  if (!IsLoading() && IsNumericFormat(FDisplayFormat)) EnforceBounds();
}

void TVlCustomValidateEdit::SetHasMinValue(bool value) {
  if (value == FHasMinValue) return;
  FHasMinValue = value;
  if (!IsLoading() && IsNumericFormat(FDisplayFormat)) EnforceBounds();
}

void TVlCustomValidateEdit::SetMaxValue(double value) {
  if (value == FMaxValue) return;
  FMaxValue = value;
  if (FMinValue > value) FMinValue = value;
  if (!IsLoading() && IsNumericFormat(FDisplayFormat)) EnforceBounds();
}

void TVlCustomValidateEdit::SetMinValue(double value) {
  if (value == FMinValue) return;
  FMinValue = value;
  if (FMaxValue < value) FMaxValue = value;
  if (!IsLoading() && IsNumericFormat(FDisplayFormat)) EnforceBounds();
}

void TVlCustomValidateEdit::Assign(const TVlCustomValidateEdit& source) {
  FCriticalPoints.Assign(source.FCriticalPoints);
  SetDisplayFormat(source.FDisplayFormat);
  SetDecimalPlaces(source.FDecimalPlaces);
  SetMinValue(source.FMinValue);
  SetMaxValue(source.FMaxValue);
  SetHasMinValue(source.FHasMinValue);
  SetHasMaxValue(source.FHasMaxValue);
  SetZeroEmpty(source.FZeroEmpty);
  FAllowEmpty = source.FAllowEmpty;
}

// --- critical points -------------------------------------------------------------------

void TVlCustomValidateEdit::SetFontColor(TColor value) {
  FStandardFontColor = value;
  TVlCustomEdit::SetFontColor(value);
}

void TVlCustomValidateEdit::SetFontColorByCriticalPoints() {
  if (!IsLoading()) {
    const double value = AsFloat();
    const bool above = value > FCriticalPoints.MaxValue() ||
                       (!FCriticalPoints.MaxValueIncluded && value == FCriticalPoints.MaxValue());
    const bool below = value < FCriticalPoints.MinValue() ||
                       (!FCriticalPoints.MinValueIncluded && value == FCriticalPoints.MinValue());
    TColor colour = FStandardFontColor;
    switch (FCriticalPoints.CheckPoints()) {
      case cpNone:
        break;
      case cpMinValue:
        if (below) colour = FCriticalPoints.ColorBelow();
        break;
      case cpMaxValue:
        if (above) colour = FCriticalPoints.ColorAbove();
        break;
      case cpBoth:
        if (above)
          colour = FCriticalPoints.ColorAbove();
        else if (below)
          colour = FCriticalPoints.ColorBelow();
        break;
    }
    ApplyFontColor(colour);  // not the standard colour: the font's own change is not recorded
  }
  update();
}

bool TVlCustomValidateEdit::IsValid() {
  const double value = AsFloat();
  const bool aboveMin =
      FCriticalPoints.MinValueIncluded ? value >= FCriticalPoints.MinValue() : value > FCriticalPoints.MinValue();
  const bool belowMax =
      FCriticalPoints.MaxValueIncluded ? value <= FCriticalPoints.MaxValue() : value < FCriticalPoints.MaxValue();
  bool result = true;
  switch (FCriticalPoints.CheckPoints()) {
    case cpNone:
      break;
    case cpMinValue:
      result = aboveMin;
      break;
    case cpMaxValue:
      result = belowMax;
      break;
    case cpBoth:
      result = aboveMin && belowMax;
      break;
  }
  if (OnIsValid) OnIsValid(this, result);
  return result;
}

TVlValidateEditCriticalPoints::TVlValidateEditCriticalPoints() { SetDefaults(cpNone, 0xFF0000, 0x0000FF); }

void TVlValidateEditCriticalPoints::Changed() {
  if (OnChange) OnChange();
}

void TVlValidateEditCriticalPoints::SetDefaults(TVlValidateEditCriticalPointsCheck checkPoints, TColor colorAbove,
                                                TColor colorBelow) {
  FCheckPoints = FDefCheckPoints = checkPoints;
  FColorAbove = FDefColorAbove = colorAbove;
  FColorBelow = FDefColorBelow = colorBelow;
}

void TVlValidateEditCriticalPoints::SetCheckPoints(TVlValidateEditCriticalPointsCheck value) {
  if (value == FCheckPoints) return;
  FCheckPoints = value;
  Changed();
}

void TVlValidateEditCriticalPoints::SetColorAbove(TColor value) {
  if (value == FColorAbove) return;
  FColorAbove = value;
  Changed();
}

void TVlValidateEditCriticalPoints::SetColorBelow(TColor value) {
  if (value == FColorBelow) return;
  FColorBelow = value;
  Changed();
}

void TVlValidateEditCriticalPoints::SetMaxValue(double value) {
  if (value == FMaxValue) return;
  FMaxValue = value;
  Changed();
}

void TVlValidateEditCriticalPoints::SetMinValue(double value) {
  if (value == FMinValue) return;
  FMinValue = value;
  Changed();
}

void TVlValidateEditCriticalPoints::Assign(const TVlValidateEditCriticalPoints& source) {
  SetCheckPoints(source.FCheckPoints);
  SetColorAbove(source.FColorAbove);
  SetColorBelow(source.FColorBelow);
  SetMaxValue(source.FMaxValue);
  SetMinValue(source.FMinValue);
}

// --- data connector --------------------------------------------------------------------

TVlValidateEditDataConnector::TVlValidateEditDataConnector(TVlCustomValidateEdit* edit)
    : TVlCustomEditDataConnector(edit), FValidateEdit(edit) {}

void TVlValidateEditDataConnector::SetNullValue(const QVariant& value) {
  if (value == FNullValue) return;
  FNullValue = value;
  Reset();
}

void TVlValidateEditDataConnector::Assign(const TVlDataConnector& source) {
  TVlCustomEditDataConnector::Assign(source);
  if (const auto* other = dynamic_cast<const TVlValidateEditDataConnector*>(&source)) FNullValue = other->FNullValue;
}

void TVlValidateEditDataConnector::LoadFromRecord() {
  if (!Field().IsValid()) {
    FValidateEdit->SetText(QString());
    FValidateEdit->setReadOnly(false);
    return;
  }
  FValidateEdit->setReadOnly(!Field().CanModify());
  if (Field().IsNull()) {
    if (!FNullValue.isNull())
      FValidateEdit->SetValue(FNullValue);
    else
      FValidateEdit->SetText(QString());
  } else {
    FValidateEdit->SetValue(Field().Value());
  }
}

void TVlValidateEditDataConnector::SaveToRecord() {
  if (!Field().CanModify() || !Field().IsValid()) return;
  const QVariant value = FValidateEdit->Value();
  if (!value.isNull())
    Field().SetValue(value);
  else if (!FNullValue.isNull())
    Field().SetValue(FNullValue);
  else
    LoadFromRecord();
}

}  // namespace veltrum::components
