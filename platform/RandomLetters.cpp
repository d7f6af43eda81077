#include "platform/RandomLetters.h"

#include <sys/random.h>

#include <random>

namespace veltrum::platform {

// getrandom needs no descriptor, so a name can still be drawn where the process has
// used up its open files; the generator is the fallback where the call is missing.
std::string RandomLetters(std::size_t count) {
  std::string letters;
  letters.reserve(count);
  // Bytes at or above the largest multiple of the alphabet are drawn again: no letter is
  // likelier than another.
  constexpr unsigned kFair = 256 / kRandomLetters.size() * kRandomLetters.size();
  while (letters.size() < count) {
    unsigned char bytes[32];
    const ssize_t got = ::getrandom(bytes, sizeof bytes, 0);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got && letters.size() < count; ++i) {
      if (bytes[i] < kFair) letters += kRandomLetters[bytes[i] % kRandomLetters.size()];
    }
  }
  if (letters.size() < count) {
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, kRandomLetters.size() - 1);
    while (letters.size() < count) letters += kRandomLetters[pick(source)];
  }
  return letters;
}

}  // namespace veltrum::platform
