// The hint formats: placeholders for the components of a colour, expanded in a fixed
// order so that longer placeholders win over their prefixes ("%hex" before "%h").
#include <functional>
#include <utility>

#include "components/pickers/ColorConversions.h"
#include "components/pickers/ColorMath.h"

namespace veltrum::components {

QString DefaultPickerHintFormat() {
  return QStringLiteral(
      "Hex #%hex\n\rRGB[%r, %g, %b]\n\rHSL[%hslH, %hslS, %hslL]\n\rHSV[%hsvH, %hsvS, %hsvV]\n\r"
      "CMYK[%c, %m, %y, %k]\n\rL*a*b*[%cieL, %cieA, %cieB]\n\rXYZ[%cieX, %cieY, %cieZ]");
}

QString FormatColorHint(const QString& format, TColor color) {
  using Value = std::function<int(TColor)>;
  auto rounded = [](double (*of)(TColor)) { return Value([of](TColor c) { return RoundHalfEven(of(c)); }); };
  static const std::pair<const char*, Value> kPlaceholders[] = {
      {"%cieL", rounded(CIELOf)},
      {"%cieA", rounded(CIEaOf)},
      {"%cieB", rounded(CIEbOf)},
      {"%cieX", rounded(CIEXOf)},
      {"%cieY", rounded(CIEYOf)},
      {"%cieZ", rounded(CIEZOf)},
      {"%cieC", rounded(CIEChromaOf)},
      {"%cieH", rounded(CIEHueOf)},
      {"%hslH", HSLHueOf},
      {"%hslS", HSLSaturationOf},
      {"%hslL", HSLLightnessOf},
      {"%hsvH", HSVHueOf},
      {"%hsvS", HSVSaturationOf},
      {"%hsvV", HSVValueOf},
      {"%r", toolkit::GetRValue},
      {"%g", toolkit::GetGValue},
      {"%b", toolkit::GetBValue},
      {"%c", CyanOf},
      {"%m", MagentaOf},
      {"%y", YellowOf},
      {"%k", BlackOf},
      {"%h", HSLHueOf},
      {"%s", HSLSaturationOf},
      {"%l", HSLLightnessOf},
      {"%v", HSVValueOf},
  };
  QString result = format;
  result.replace(QStringLiteral("%hex"), ColorToHexText(color), Qt::CaseInsensitive);
  for (const auto& [placeholder, value] : kPlaceholders) {
    const QString name = QString::fromLatin1(placeholder);
    if (result.contains(name, Qt::CaseInsensitive))
      result.replace(name, QString::number(value(color)), Qt::CaseInsensitive);
  }
  return result;
}

QString ReplaceTokensByNumber(const QString& format, const QStringList& tokens, int number) {
  QString result = format;
  const QString text = QString::number(number);
  for (const QString& token : tokens) {
    const qsizetype at = result.indexOf(token);
    if (at >= 0) result.replace(at, token.size(), text);
  }
  return result;
}

const QStringList& BarHintTokens() {
  static const QStringList kTokens = {"%value", "%h", "%s", "%l", "%v", "%c", "%m", "%y", "%k", "%r", "%g", "%b"};
  return kTokens;
}

}  // namespace veltrum::components
