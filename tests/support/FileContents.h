// Whole files read and written as bytes by tests. Each throws std::runtime_error
// (naming the path and the reason) when it cannot do its job, so a fixture that was not
// written, or a file that is not there, fails the test instead of passing as empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace veltrum::testing {

std::string ReadFile(const std::filesystem::path& path);

// Replaces the file's content (making it, and the folders above it, when missing).
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// A file of `size` bytes of filler, where only the size counts.
void WriteFileOfSize(const std::filesystem::path& path, std::size_t size);

// A file of `size` bytes with no block written (a hole): its size is what counts, and
// it takes next to no room.
void WriteSparseFile(const std::filesystem::path& path, std::uint64_t size);

}  // namespace veltrum::testing
