#include "platform/pure/MessageText.h"

#include <new>

namespace veltrum::platform {

std::string FillTemplate(std::string_view text, std::size_t arguments,
                         const std::function<std::string(std::size_t)>& argument) {
  std::string filled;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool numbered = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
                          static_cast<std::size_t>(text[i + 1] - '0') <= arguments;
    if (!numbered) {
      filled += text[i];
      continue;
    }
    filled += argument(static_cast<std::size_t>(text[i + 1] - '1'));
    ++i;
  }
  return filled;
}

TMessageText::TMessageText(std::string english) : singular_(std::move(english)) {}

TMessageText Said(const char* english) { return TMessageText(english); }

TMessageText ExceptionText(std::string what) { return TMessageText(std::move(what)); }

TMessageText FailureMessageOf(const std::exception& error) {
  if (const auto* told = dynamic_cast<const TToldFailure*>(&error)) return told->Told();
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return Said("Out of memory");
  return ExceptionText(error.what());
}

TMessageText Counted(const char* singular, const char* plural, std::uint64_t count) {
  TMessageText message(singular);
  message.plural_ = plural;
  message.pluralCount_ = count;
  message.Count(count);
  return message;
}

TMessageText& TMessageText::Count(std::uint64_t count) {
  TMessageArgument& argument = arguments_.emplace_back();
  argument.Kind = TMessageArgument::TKind::Count;
  argument.Count = count;
  return *this;
}

TMessageText& TMessageText::Text(std::string text) {
  arguments_.emplace_back().Text = std::move(text);
  return *this;
}

TMessageText& TMessageText::Part(TMessageText part) {
  TMessageArgument& argument = arguments_.emplace_back();
  argument.Kind = TMessageArgument::TKind::Part;
  argument.Part.push_back(std::move(part));
  return *this;
}

TMessageText& TMessageText::List(const std::vector<std::string>& items, std::uint64_t more) {
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) joined += (i == 0 ? "" : ", ") + items[i];
  if (more == 0) return Text(std::move(joined));
  return Part(Counted("%2 and %1 more", "%2 and %1 more", more).Text(std::move(joined)));
}

std::string TMessageText::English() const {
  const std::string& text = plural_.empty() || pluralCount_ == 1 ? singular_ : plural_;
  return FillTemplate(text, arguments_.size(), [this](std::size_t i) {
    const TMessageArgument& argument = arguments_[i];
    switch (argument.Kind) {
      case TMessageArgument::TKind::Count: return std::to_string(argument.Count);
      case TMessageArgument::TKind::Part: return argument.Part.front().English();
      case TMessageArgument::TKind::Text: break;
    }
    return argument.Text;
  });
}

}  // namespace veltrum::platform
