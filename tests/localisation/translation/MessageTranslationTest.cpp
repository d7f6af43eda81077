// Messages kept as their English template, count and arguments, put into words: the
// plural form the language's rule picks (also for counts past 32 bits), counts in the
// language's digits, arguments put in once, parts translated on their own, and English
// where a catalogue lacks the text.
#include <gtest/gtest.h>

#include <QLocale>

#include <functional>
#include <string>

#include "LocaleFixture.h"
#include "localisation/MessageTranslation.h"
#include "localisation/TextCatalog.h"
#include "platform/pure/MessageText.h"

namespace veltrum::l10n {
namespace {

using platform::Counted;
using platform::Said;
using platform::TMessageText;

class MessageTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LANG", "C", 1);
    InitLocalisation({test::LocaleRoot() + "/program", {}});
  }
  void TearDown() override {
    FinishLocalisation();
    QLocale::setDefault(QLocale::c());
  }
};

// What a message takes as a text it shows as it is: an exception's what() or a literal
// handed in would be English inside a translated frame, so neither compiles; a reason
// goes in as a part, translated on its own.
template <typename T>
concept TakenAsText = requires(TMessageText message, T text) { message.Text(text); };
static_assert(!TakenAsText<const char*>);
static_assert(!TakenAsText<char*>);
static_assert(TakenAsText<std::string>);

TMessageText Damaged(std::uint64_t count) {
  return Counted("%1 record is damaged", "%1 records are damaged", count);
}

TEST_F(MessageTranslation, PutsTheMessageIntoTheChosenLanguage) {
  struct Case {
    const char* language;
    std::function<TMessageText()> message;
    const char* shown;
    const char* english;
  };
  const Case cases[] = {
      {"de", [] { return Damaged(1); }, "1 Datensatz ist beschädigt", "1 record is damaged"},
      {"de", [] { return Damaged(1234); }, "1.234 Datensätze sind beschädigt", "1234 records are damaged"},
      {"de", [] { return Damaged(0); }, "0 Datensätze sind beschädigt", "0 records are damaged"},
      {"pl", [] { return Damaged(22); }, "22 rekordy uszkodzone", "22 records are damaged"},
      {"pl", [] { return Damaged(25); }, "25 rekordów uszkodzonych", "25 records are damaged"},
      // Past 32 bits the last digits still pick the form.
      {"pl", [] { return Damaged(5'000'000'022); }, "5000000022 rekordy uszkodzone", "5000000022 records are damaged"},
      {"pl", [] { return Damaged(5'000'000'001); }, "5000000001 rekordów uszkodzonych",
       "5000000001 records are damaged"},
      // An argument is put in once: a "%2" in a path is part of the path.
      {"de", [] { return Said("the path %1 is not absolute").Text(std::string("\"/a%2b%1\"")); },
       "der Pfad \"/a%2b%1\" ist nicht absolut", "the path \"/a%2b%1\" is not absolute"},
      {"de",
       [] { return Said("line %1 was left out: %2").Text(std::string("7")).Part(Said("the path %1 is not absolute").Text(std::string("x"))); },
       "Zeile 7 wurde ausgelassen: der Pfad x ist nicht absolut", "line 7 was left out: the path x is not absolute"},
      {"de", [] { return Said("line %1 was left out: %2").Text(std::string("7")).List({"a", "b"}, 3); },
       "Zeile 7 wurde ausgelassen: a, b und 3 weitere", "line 7 was left out: a, b and 3 more"},
      // A text the catalogue lacks, a language without one, a text made while running.
      {"de", [] { return Counted("%1 line", "%1 lines", 2).Text(std::string("x")); }, "2 lines", "2 lines"},
      {"xx", [] { return Damaged(1); }, "1 record is damaged", "1 record is damaged"},
      {"de", [] { return TMessageText("Out of memory %1"); }, "Out of memory %1", "Out of memory %1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    SwitchLanguage(QString::fromLatin1(c.language));
    // The window sets the language's formats as its default locale; Polish here keeps its
    // digits plain for the comparison.
    QLocale::setDefault(QLocale(QString::fromLatin1(c.language) == u"de" ? QLocale::German : QLocale::C));
    const TMessageText message = c.message();
    EXPECT_EQ(TranslateMessage(message), QString::fromUtf8(c.shown));
    EXPECT_EQ(message.English(), c.english);
  }
}

}  // namespace
}  // namespace veltrum::l10n
