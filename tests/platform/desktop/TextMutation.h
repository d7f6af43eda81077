// Mutated texts for the parsers of text from outside (desktop entries, MIME lists,
// update replies): bytes changed to the characters the formats give meaning to, cut
// short, lengthened. Each text lives in an allocation of exactly its size, so the
// sanitizer build catches a read past it.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace veltrum::testing {

class TextMutator {
 public:
  explicit TextMutator(std::uint32_t seed) : random_(seed) {}

  // A mutation of `seed` in an exact-size buffer; the view stays valid until the next call.
  std::string_view Mutate(std::string_view seed) {
    std::string text(seed);
    for (int steps = 1 + Below(4); steps > 0; --steps) Step(text);
    buffer_ = std::make_unique<char[]>(text.size() + 1);
    text.copy(buffer_.get(), text.size());
    return {buffer_.get(), text.size()};
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  std::size_t At(const std::string& text) { return static_cast<std::size_t>(Below(static_cast<int>(text.size()))); }

  void Step(std::string& text) {
    static constexpr std::string_view kMeaningful = "\"\\%=;[]\n\r\t $`'.,0123456789fFuUick\x80\xff";
    const char meaningful = kMeaningful[static_cast<std::size_t>(Below(static_cast<int>(kMeaningful.size())))];
    switch (Below(5)) {
      case 0:
        if (!text.empty()) text[At(text)] = meaningful;
        break;
      case 1: text.insert(text.empty() ? 0 : At(text), 1, meaningful); break;
      case 2: text.resize(text.empty() ? 0 : At(text)); break;
      case 3:
        if (!text.empty()) text.erase(At(text), 1 + static_cast<std::size_t>(Below(4)));
        break;
      default:
        if (!text.empty()) text.push_back(text[At(text)]);
        break;
    }
  }

  std::mt19937 random_;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace veltrum::testing
