// Random letters for names the program makes in shared folders, so that two runs never
// pick one name and no other user can tell a name before it exists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrum::platform {

// The letters the random parts are made of.
inline constexpr std::string_view kRandomLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// `count` letters drawn from the system's random source.
std::string RandomLetters(std::size_t count);

}  // namespace veltrum::platform
