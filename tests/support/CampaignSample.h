// How much of a campaign of fixed count (a million mutated records, every mutation of an
// image) a test runs: all of it in a build at full speed (the test tree), one case in
// `share` under the sanitizers, which make each case ten times slower or more. The whole
// campaign in every build would leave a sanitized test's verdict to the machine's load: on
// two busy cores it ran past its time limit. The sample is the same cases in every run.
#pragma once

#include <cstddef>

namespace veltrum::testing {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

class TCampaignSample {
 public:
  constexpr explicit TCampaignSample(std::size_t share) : stride_(kSanitizedBuild && share > 1 ? share : 1) {}

  // How many cases of a campaign of `total` drawn from one seeded stream are run: the
  // stream's first ones.
  constexpr std::size_t Count(std::size_t total) const { return total / stride_; }

  // Whether case `index` of a listed campaign is run: every `share`-th from a fixed start,
  // so that a list made kind by kind keeps each kind it holds `share` times or more.
  constexpr bool Takes(std::size_t index) const { return index % stride_ == stride_ / 2; }

 private:
  std::size_t stride_;
};

}  // namespace veltrum::testing
