// TVlCustomValidateEdit / TVlValidateEdit: an edit holding a value in one of twenty
// display formats. The value is kept as text (EditText) without prefix and suffix and
// shown formatted through QLocale (the process's default locale); only the characters
// the format allows get in, by any road (typing, paste, middle click, drop, input
// method); numbers stay within optional bounds; the value converts to and from
// integers, floats, currency and decimals; critical points colour the text; and
// OnValueChanged reports each committed change once.
//
// Every assignment runs one pipeline: filter, year expansion, bounds, display, change
// check. Typing edits the shown text directly and commits when the edit loses the focus;
// Esc returns to the last committed value.
#pragma once

#include <QVariant>
#include <cstdint>

#include "components/Bcd.h"
#include "components/ValidateEditRules.h"
#include "components/VlEdit.h"

namespace veltrum::components {

enum class TVlValidateEditCriticalPointsCheck : std::uint8_t { cpNone, cpMinValue, cpMaxValue, cpBoth };
using enum TVlValidateEditCriticalPointsCheck;

// Marks below and above which the edit shows its value in other colours.
class TVlValidateEditCriticalPoints {
 public:
  TVlValidateEditCriticalPoints();

  TVlValidateEditCriticalPointsCheck CheckPoints() const { return FCheckPoints; }
  void SetCheckPoints(TVlValidateEditCriticalPointsCheck value);
  TColor ColorAbove() const { return FColorAbove; }
  void SetColorAbove(TColor value);
  TColor ColorBelow() const { return FColorBelow; }
  void SetColorBelow(TColor value);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double value);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double value);
  bool MaxValueIncluded = false;
  bool MinValueIncluded = false;

  void SetDefaults(TVlValidateEditCriticalPointsCheck checkPoints, TColor colorAbove, TColor colorBelow);
  // The Included flags are not taken over.
  void Assign(const TVlValidateEditCriticalPoints& source);
  bool StoresCheckPoints() const { return FCheckPoints != FDefCheckPoints; }

  std::function<void()> OnChange;

 private:
  void Changed();

  TVlValidateEditCriticalPointsCheck FCheckPoints = cpNone;
  TColor FColorAbove = 0xFF0000;
  TColor FColorBelow = 0x0000FF;
  double FMaxValue = 0;
  double FMinValue = 0;
  TVlValidateEditCriticalPointsCheck FDefCheckPoints = cpNone;
  TColor FDefColorAbove = 0xFF0000;
  TColor FDefColorBelow = 0x0000FF;
};

class TVlCustomValidateEdit;

class TVlValidateEditDataConnector : public TVlCustomEditDataConnector {
 public:
  explicit TVlValidateEditDataConnector(TVlCustomValidateEdit* edit);

  const QVariant& NullValue() const { return FNullValue; }
  void SetNullValue(const QVariant& value);
  void Assign(const TVlDataConnector& source) override;

 protected:
  void LoadFromRecord() override;
  void SaveToRecord() override;

 private:
  TVlCustomValidateEdit* FValidateEdit;
  QVariant FNullValue;
};

class TVlCustomValidateEdit : public TVlCustomEdit {
  Q_OBJECT
  Q_PROPERTY(QString Text READ GetText WRITE SetText)
  Q_PROPERTY(QString EditText READ EditText WRITE SetEditText)

 public:
  using TVlCustomIsValidEvent = std::function<void(QObject* Sender, bool& IsValid)>;
  using TVlCustomDecimalRoundingEvent = std::function<void(QObject* Sender, double& DecimalRoundedValue, double Value)>;
  using TVlCustomTextValidateEvent =
      std::function<void(QObject* Sender, QChar Key, const QString& AText, int Pos, bool& IsValid)>;

  explicit TVlCustomValidateEdit(QWidget* parent = nullptr);

  void SetText(const QString& value) override;
  const QString& EditText() const { return FEditText; }
  void SetEditText(const QString& value);

  TVlValidateEditDisplayFormat DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(TVlValidateEditDisplayFormat value);
  int DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(int value);
  const QString& DisplayPrefix() const { return FDisplayPrefix; }
  void SetDisplayPrefix(const QString& value);
  const QString& DisplaySuffix() const { return FDisplaySuffix; }
  void SetDisplaySuffix(const QString& value);
  bool HasMaxValue() const { return FHasMaxValue; }
  void SetHasMaxValue(bool value);
  bool HasMinValue() const { return FHasMinValue; }
  void SetHasMinValue(bool value);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double value);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double value);
  bool ZeroEmpty() const { return FZeroEmpty; }
  void SetZeroEmpty(bool value);
  bool TrimDecimals() const { return FTrimDecimals; }
  void SetTrimDecimals(bool value);
  bool AllowEmpty() const { return FAllowEmpty; }
  void SetAllowEmpty(bool value) { FAllowEmpty = value; }
  bool AutoAlignment() const { return FAutoAlignment; }
  void SetAutoAlignment(bool value) { FAutoAlignment = value; }
  bool KeepPrefixSuffixIntact() const { return FKeepPrefixSuffixIntact; }
  void SetKeepPrefixSuffixIntact(bool value) { FKeepPrefixSuffixIntact = value; }
  bool HidePrefixSuffixIfEmpty() const { return FHidePrefixSuffixIfEmpty; }
  void SetHidePrefixSuffixIfEmpty(bool value);
  bool ForceDecimalSeparatorInput() const { return FForceDecimalSeparatorInput; }
  void SetForceDecimalSeparatorInput(bool value) { FForceDecimalSeparatorInput = value; }
  const QString& CheckChars() const { return FCheckChars; }
  void SetCheckChars(const QString& value);
  void RecalcCheckChars();
  TVlValidateEditCriticalPoints& CriticalPoints() { return FCriticalPoints; }

  std::int64_t AsInteger() const;
  void SetAsInteger(std::int64_t value);
  double AsFloat() const;
  void SetAsFloat(double value);
  // Ten-thousandths.
  std::int64_t AsCurrency() const;
  void SetAsCurrency(std::int64_t value);
  TBcd AsBcd() const;
  // A fractional value in a base, integer or year format raises EConvertError.
  void SetAsBcd(const TBcd& value);
  QVariant Value() const;
  void SetValue(const QVariant& value);

  bool IsEmpty() const override;
  void SetFontColor(TColor value) override;
  void Assign(const TVlCustomValidateEdit& source);
  void Loaded() override;

  virtual bool IsValidChar(const QString& text, QChar& key, int position);
  virtual QString MakeValid(const QString& text);
  virtual bool IsValid();

  TNotifyEvent OnValueChanged;
  TVlCustomTextValidateEvent OnCustomValidate;
  TVlCustomIsValidEvent OnIsValid;
  TVlCustomDecimalRoundingEvent OnDecimalRounding;

 protected:
  void Change() override;
  void RunClipboardCommand(TVlClipboardCommand command) override;
  void InsertExternalText(const QString& text) override;
  void DoSetFocus() override;
  void DoKillFocus() override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  QString StripPrefixSuffix(const QString& text) const;
  QString StrippedDisplay() const;
  // Where typed or committed text goes, as IsValidChar counts positions.
  int TypingPosition() const;
  TCharRules CharRules();
  void DisplayText();
  void ChangeText(const QString& text);
  void ValueChangedCheck();
  void EnforceBounds();
  void SetFontColorByCriticalPoints();
  double FloatOfEditText() const;
  double ClampFloat(double value) const;
  std::int64_t ClampInteger(std::int64_t value) const;
  double Rounded(double value);
  QString FormatBase(std::int64_t value) const;
  std::int64_t ReadBase() const;
  void CarryOverFormat(TVlValidateEditDisplayFormat oldFormat);
  // Commits the shown text after a paste or a drop.
  void CommitPastedText();

  bool FSelfChange = false;
  QString FCheckChars = QStringLiteral("01234567890");
  int FDecimalPlaces = 0;
  TVlValidateEditDisplayFormat FDisplayFormat = dfInteger;
  QString FEditText;
  bool FHasMaxValue = false;
  bool FHasMinValue = false;
  double FMaxValue = 0;
  double FMinValue = 0;
  bool FZeroEmpty = false;
  QString FEnterText;
  QString FDisplayPrefix;
  QString FDisplaySuffix;
  TVlValidateEditCriticalPoints FCriticalPoints;
  TColor FStandardFontColor = toolkit::clWindowText;
  bool FAutoAlignment = true;
  bool FTrimDecimals = false;
  bool FAllowEmpty = false;
  bool FEnforcingMinMaxValue = false;
  bool FForceDecimalSeparatorInput = false;
  bool FKeepPrefixSuffixIntact = false;
  bool FHidePrefixSuffixIfEmpty = true;
  bool FKeypadDecimalDown = false;
};

// The published form; it adds nothing.
class TVlValidateEdit : public TVlCustomValidateEdit {
 public:
  using TVlCustomValidateEdit::TVlCustomValidateEdit;
};

}  // namespace veltrum::components
