// A text the program tells a person (a warning, why a scan failed), kept as what it says
// rather than as finished words: its English template with %1..%9 where its arguments
// go, the count that picks its plural form, and the arguments themselves. The layers
// below the window compose no sentence in English: they hand this over, and the layer
// that shows it translates the template into the chosen language and puts the arguments
// in (l10n::TranslateMessage, for the window and the unattended run alike). The debug log
// and the tests read English().
//
// To tell something new: build it with Said("...") or Counted("one ...", "many ...", n),
// append its arguments in the order of their numbers, and hand it on. The message
// template (po/veltrum.pot) takes its texts from these two calls, which is why their
// templates must be string literals: `cmake --build build --target veltrum_pot` adds the
// new ones, and the catalogue tests fail until po/de.po translates them.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::platform {

class TMessageText;

// One argument: a count (shown with the language's digit grouping), a text as it is
// shown (a path or a field from the input, already escaped and shortened; a line
// number), or a part that is a message of its own, translated on its own (a list of
// differences, "… and 3 more").
struct TMessageArgument {
  enum class TKind : std::uint8_t { Count, Text, Part };
  TKind Kind = TKind::Text;
  std::uint64_t Count = 0;
  std::string Text;
  std::vector<TMessageText> Part;  // the part, for TKind::Part: one message
};

class TMessageText {
 public:
  // No message.
  TMessageText() = default;
  // A text made while the program runs (an exception's), looked up whole in the
  // catalogue, as its English words are its template.
  explicit TMessageText(std::string english);

  bool Empty() const { return singular_.empty(); }

  // The arguments, %1 first (for a counted text %1 is its count, so these are %2 on).
  TMessageText& Count(std::uint64_t count);
  TMessageText& Text(std::string text);
  // A C string handed in as a text is an exception's what() or a literal: English words
  // that the translated template would show as they are. Hand such a reason on as a part
  // (Part(FailureMessage(e)), Part(Said("..."))), so it is translated on its own.
  template <typename T>
    requires std::same_as<T, const char*> || std::same_as<T, char*>
  TMessageText& Text(T) = delete;
  TMessageText& Part(TMessageText part);
  // A list: the items as shown, joined by ", ", then, when `more` were left out of it,
  // "and 3 more" in the words of the language.
  TMessageText& List(const std::vector<std::string>& items, std::uint64_t more);

  const std::string& Singular() const { return singular_; }
  const std::string& Plural() const { return plural_; }  // empty: the text has no count
  std::uint64_t PluralCount() const { return pluralCount_; }
  const std::vector<TMessageArgument>& Arguments() const { return arguments_; }

  // The text in English, numbers without grouping.
  std::string English() const;

  friend TMessageText Said(const char* english);
  friend TMessageText Counted(const char* singular, const char* plural, std::uint64_t count);

 private:
  std::string singular_;
  std::string plural_;
  std::uint64_t pluralCount_ = 0;
  std::vector<TMessageArgument> arguments_;
};

// A text without a count.
TMessageText Said(const char* english);
// The text of an exception, which the program did not word (a library's, the system's):
// looked up whole in the catalogue.
TMessageText ExceptionText(std::string what);
// A text whose words follow a count: the singular and the plural in English, the count
// as its first argument (%1).
TMessageText Counted(const char* singular, const char* plural, std::uint64_t count);

// An exception that carries what it tells a person as a message. The program's exception
// classes derive from it besides std::exception, so that whoever shows a failure puts it
// into words (FailureMessageOf) whichever layer raised it; what() stays its English, for
// the debug log.
class TToldFailure {
 public:
  virtual const TMessageText& Told() const noexcept = 0;

 protected:
  TToldFailure() = default;
  TToldFailure(const TToldFailure&) = default;
  TToldFailure& operator=(const TToldFailure&) = default;
  ~TToldFailure() = default;
};

// What a failure tells a person: a told failure's message, "Out of memory" for memory
// that ran out, else the exception's what() looked up whole (a library's, the system's).
TMessageText FailureMessageOf(const std::exception& error);

// The arguments put into a template: each %N whose argument is given is replaced by what
// `argument(N - 1)` makes of it, once (a "%2" inside an argument stays as it is); any
// other "%" stays. The one rule for the English text and the translated one (UTF-8).
std::string FillTemplate(std::string_view text, std::size_t arguments,
                         const std::function<std::string(std::size_t)>& argument);

}  // namespace veltrum::platform
