// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "storage/utils/VcStrings.h"

namespace veltrum::storage::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrum-utils-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  const std::string& Path() const { return path_; }
  std::u16string operator/(std::string_view name) const { return FromUtf8(path_ + "/" + std::string(name)); }

 private:
  std::string path_;
};

inline void WriteFile(const std::u16string& name, const std::string& content) {
  std::ofstream(ToUtf8(name), std::ios::binary) << content;
}

inline std::string ReadFile(const std::u16string& name) {
  std::ifstream in(ToUtf8(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace veltrum::storage::test
