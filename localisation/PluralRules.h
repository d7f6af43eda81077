// The plural rules of the supported languages: each maps a count to the index of the
// plural form in a catalogue's translation.
#pragma once

#include <QString>

namespace veltrum::l10n {

using TGetPluralForm = int (*)(int Number);

int PluralOneOrOther(int Number);
int PluralSingleForm(int Number);
int PluralZeroOneOrOther(int Number);
int PluralLatvian(int Number);
int PluralIrish(int Number);
int PluralLithuanian(int Number);
int PluralSlavic(int Number);
int PluralCzechSlovak(int Number);
int PluralPolish(int Number);
int PluralSlovenian(int Number);

// The rule of a language code, from its first two letters (and "pt_br" as a whole).
TGetPluralForm PluralRuleForLanguage(const QString& code);

}  // namespace veltrum::l10n
