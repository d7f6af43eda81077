// Plural rules: n is the count's absolute value, u = n mod 10, h = n mod 100.
#include "localisation/PluralRules.h"

#include <cstdint>
#include <cstdlib>

namespace veltrum::l10n {
namespace {

std::int64_t Abs(int number) { return std::llabs(static_cast<std::int64_t>(number)); }
bool NotTeen(std::int64_t h) { return h < 10 || h >= 20; }

}  // namespace

int PluralOneOrOther(int Number) { return Abs(Number) == 1 ? 0 : 1; }

int PluralSingleForm(int) { return 0; }

int PluralZeroOneOrOther(int Number) { return Abs(Number) <= 1 ? 0 : 1; }

int PluralLatvian(int Number) {
  const std::int64_t n = Abs(Number);
  if (n % 10 == 1 && n % 100 != 11) return 0;
  return n != 0 ? 1 : 2;
}

int PluralIrish(int Number) {
  const std::int64_t n = Abs(Number);
  return n == 1 ? 0 : n == 2 ? 1 : 2;
}

int PluralLithuanian(int Number) {
  const std::int64_t n = Abs(Number), u = n % 10, h = n % 100;
  if (u == 1 && h != 11) return 0;
  return u >= 2 && NotTeen(h) ? 1 : 2;
}

int PluralSlavic(int Number) {
  const std::int64_t n = Abs(Number), u = n % 10, h = n % 100;
  if (u == 1 && h != 11) return 0;
  return u >= 2 && u <= 4 && NotTeen(h) ? 1 : 2;
}

int PluralCzechSlovak(int Number) {
  const std::int64_t n = Abs(Number);
  return n == 1 ? 0 : (n >= 2 && n <= 4) ? 1 : 2;
}

int PluralPolish(int Number) {
  const std::int64_t n = Abs(Number), u = n % 10, h = n % 100;
  if (n == 1) return 0;
  return u >= 2 && u <= 4 && NotTeen(h) ? 1 : 2;
}

int PluralSlovenian(int Number) {
  const std::int64_t h = Abs(Number) % 100;
  return h == 1 ? 0 : h == 2 ? 1 : (h == 3 || h == 4) ? 2 : 3;
}

TGetPluralForm PluralRuleForLanguage(const QString& code) {
  const QString p2 = code.left(2).toLower();
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (p2 == QLatin1String(name)) return true;
    return false;
  };
  if (is({"en", "de"})) return PluralOneOrOther;
  if (is({"hu", "ko", "zh", "ja", "tr"})) return PluralSingleForm;
  if (is({"fr", "fa"}) || code.toLower() == QLatin1String("pt_br")) return PluralZeroOneOrOther;
  if (is({"lv"})) return PluralLatvian;
  if (is({"ga"})) return PluralIrish;
  if (is({"lt"})) return PluralLithuanian;
  if (is({"ru", "uk", "hr"})) return PluralSlavic;
  if (is({"cs", "sk"})) return PluralCzechSlovak;
  if (is({"pl"})) return PluralPolish;
  if (is({"sl"})) return PluralSlovenian;
  return PluralOneOrOther;
}

}  // namespace veltrum::l10n
