// The shared temporary folder and whole-file helpers, with paths in UTF-16 as the
// storage library's file routines take them.
#pragma once

#include <string>
#include <string_view>

#include "storage/utils/VcStrings.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::storage::test {

class TempFolder : public testing::TempFolder {
 public:
  std::u16string operator/(std::string_view name) const { return FromUtf8(testing::TempFolder::operator/(name)); }
};

inline void WriteFile(const std::u16string& name, std::string_view content) { testing::WriteFile(ToUtf8(name), content); }

inline std::string ReadFile(const std::u16string& name) { return testing::ReadFile(ToUtf8(name)); }

}  // namespace veltrum::storage::test
