// Ending the process without its teardown, and whether this build may do so.
#pragma once

namespace veltrum::platform {

// Ends the process at once with exit code `code`, after flushing the C and C++ standard
// streams: no destructor and no exit handler runs, and the kernel takes the whole address
// space back in one go. For a run whose outputs are all written and closed, where
// releasing hundreds of megabytes object by object would only delay the exit.
[[noreturn]] void EndProcessNow(int code) noexcept;

// Whether this build checks for leaks when the process exits (AddressSanitizer): such a
// build releases everything before it ends, so that the check sees what a release missed.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kLeakCheckedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kLeakCheckedBuild = true;
#else
inline constexpr bool kLeakCheckedBuild = false;
#endif
#else
inline constexpr bool kLeakCheckedBuild = false;
#endif

}  // namespace veltrum::platform
