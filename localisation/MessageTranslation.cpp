#include "localisation/MessageTranslation.h"

#include <QLocale>

#include <limits>

#include "localisation/TextCatalog.h"

namespace veltrum::l10n {
namespace {

// The rules take a 32-bit count and look at its last two digits and whether it is 0, 1
// or small: a larger count is given as one of the same last digits past every small one.
int PluralRuleNumber(std::uint64_t count) {
  constexpr std::uint64_t kBillion = 1'000'000'000;
  if (count <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(count);
  return static_cast<int>(kBillion + count % kBillion);
}

QString TranslatedTemplate(const platform::TMessageText& message) {
  const QString singular = QString::fromStdString(message.Singular());
  if (message.Plural().empty()) return Translate(singular);
  const QString plural = QString::fromStdString(message.Plural());
  const int number = PluralRuleNumber(message.PluralCount());
  TTextCatalogInstance* instance = DefaultCatalogInstance();
  if (instance == nullptr) return PluralOneOrOther(number) == 0 ? singular : plural;
  return instance->ngettext(singular, plural, number);
}

}  // namespace

QString TranslateMessage(const platform::TMessageText& message) {
  const std::vector<platform::TMessageArgument>& arguments = message.Arguments();
  return QString::fromStdString(platform::FillTemplate(
      TranslatedTemplate(message).toStdString(), arguments.size(), [&](std::size_t i) {
        const platform::TMessageArgument& argument = arguments[i];
        switch (argument.Kind) {
          case platform::TMessageArgument::TKind::Count:
            return QLocale().toString(static_cast<qulonglong>(argument.Count)).toStdString();
          case platform::TMessageArgument::TKind::Part:
            return TranslateMessage(argument.Part.front()).toStdString();
          case platform::TMessageArgument::TKind::Text:
            break;
        }
        return argument.Text;
      }));
}

}  // namespace veltrum::l10n
