#include "storage/utils/detail/RegistryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>

#include "platform/DataFile.h"
#include "platform/DebugLog.h"
#include "platform/replacement/FileReplace.h"
#include "platform/Folders.h"
#include "storage/utils/VcStrings.h"
#include "platform/pure/PathParts.h"

namespace veltrum::storage::detail {
namespace {

std::u16string Fold(std::u16string_view text) { return StrUpper(text); }

std::string Escape(std::u16string_view text) {
  std::u16string escaped;
  for (const char16_t c : text) {
    if (c == u']' || c == u'"' || c < u' ' || c == u'%') {
      char code[8];
      std::snprintf(code, sizeof code, "%%%04X", static_cast<unsigned>(c));
      escaped += FromAscii(code);
    } else {
      escaped += c;
    }
  }
  return ToUtf8(escaped);
}

std::u16string Unescape(std::string_view text) {
  const std::u16string decoded = FromUtf8(text);
  std::u16string result;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    if (decoded[i] == u'%' && i + 4 < decoded.size()) {
      unsigned value = 0;
      bool valid = true;
      for (std::size_t k = 1; k <= 4; ++k) {
        const char16_t d = decoded[i + k];
        const int digit = d >= u'0' && d <= u'9' ? d - u'0' : d >= u'A' && d <= u'F' ? d - u'A' + 10 : -1;
        valid = valid && digit >= 0;
        value = value * 16 + static_cast<unsigned>(std::max(digit, 0));
      }
      if (valid) {
        result += static_cast<char16_t>(value);
        i += 4;
        continue;
      }
    }
    result += decoded[i];
  }
  return result;
}

bool IsParentOf(std::u16string_view parent, std::u16string_view child) {
  return child.size() > parent.size() + 1 && child[parent.size()] == u'\\' &&
         SameTextIgnoreCase(child.substr(0, parent.size()), parent);
}

}  // namespace

std::string RegistryFile::FileName() {
  return platform::JoinPath(platform::JoinPath(platform::UserConfigFolder(), "Veltrum3"), "registry.txt");
}

namespace {

constexpr std::uint64_t kMaxRegistryFileBytes = std::uint64_t(16) << 20;

}  // namespace

std::u16string RegistryFile::LockName() { return u"RegistryFile:" + FromUtf8(FileName()); }

RegistryFile::RegistryFile()
    : FLock(LockName(), u"Registry store: the lock of \"" + FromUtf8(FileName()) + u"\"") {
  FLock.LogWhenNewlyWithout();
  Load();
}

void RegistryFile::Load() {
  std::string bytes;
  const platform::DataFileFailure failure =
      platform::ReadDataFile(FileName(), bytes, kMaxRegistryFileBytes, platform::LinksFollowed::Trusted);
  if (failure != platform::DataFileFailure::None && failure != platform::DataFileFailure::Missing) {
    FUnreadable = true;
    platform::DebugLog("Registry store: cannot read " + FileName() + ": " +
                       platform::DescribeDataFileFailure(failure, errno));
    return;
  }
  std::istringstream in(bytes);
  std::string line;
  RegistryKey* key = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      key = &Create(Unescape(std::string_view(line).substr(1, line.size() - 2)));
      continue;
    }
    // "Name"=type:hex
    const auto close = line.find("\"=");
    if (key == nullptr || line.empty() || line.front() != '"' || close == std::string::npos) continue;
    const auto colon = line.find(':', close + 2);
    if (colon == std::string::npos) continue;
    RegistryValue value;
    value.Name = Unescape(std::string_view(line).substr(1, close - 1));
    try {
      value.Type = static_cast<std::uint32_t>(std::stoul(line.substr(close + 2, colon - close - 2)));
    } catch (const std::exception&) {
      continue;
    }
    const std::string_view hex = std::string_view(line).substr(colon + 1);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
      unsigned byte = 0;
      if (std::sscanf(std::string(hex.substr(i, 2)).c_str(), "%2x", &byte) != 1) break;
      value.Data.push_back(static_cast<std::uint8_t>(byte));
    }
    key->Values[Fold(value.Name)] = std::move(value);
  }
}

RegistryKey* RegistryFile::Find(const std::u16string& fullPath) {
  for (RegistryKey& key : FKeys)
    if (SameTextIgnoreCase(key.Path, fullPath)) return &key;
  return nullptr;
}

RegistryKey& RegistryFile::Create(const std::u16string& fullPath) {
  if (RegistryKey* key = Find(fullPath)) return *key;
  const auto slash = fullPath.rfind(u'\\');
  if (slash != std::u16string::npos && slash > 0) Create(fullPath.substr(0, slash));
  FKeys.push_back(RegistryKey{fullPath, {}});
  return FKeys.back();
}

std::vector<std::u16string> RegistryFile::SubKeys(const std::u16string& fullPath) const {
  std::vector<std::u16string> names;
  for (const RegistryKey& key : FKeys) {
    if (!IsParentOf(fullPath, key.Path)) continue;
    const std::u16string rest = key.Path.substr(fullPath.size() + 1);
    if (rest.find(u'\\') == std::u16string::npos) names.push_back(rest);
  }
  return names;
}

bool RegistryFile::Erase(const std::u16string& fullPath) {
  const auto before = FKeys.size();
  std::erase_if(FKeys, [&](const RegistryKey& key) { return SameTextIgnoreCase(key.Path, fullPath); });
  return FKeys.size() != before;
}

bool RegistryFile::Save() {
  if (FUnreadable) {
    platform::DebugLog("Registry store: not written, since it could not be read: " + FileName());
    return false;
  }
  std::ostringstream out;
  for (const RegistryKey& key : FKeys) {
    out << '[' << Escape(key.Path) << "]\n";
    for (const auto& [folded, value] : key.Values) {
      out << '"' << Escape(value.Name) << "\"=" << value.Type << ':';
      char hex[3];
      for (const std::uint8_t byte : value.Data) {
        std::snprintf(hex, sizeof hex, "%02X", byte);
        out << hex;
      }
      out << '\n';
    }
  }
  const std::string name = FileName();
  platform::MakeFolders(platform::FolderOf(name));
  if (const platform::ReplaceFailure failure = platform::ReplaceFileContents(name, out.str())) {
    platform::DebugLog("Registry store: " + failure.action + " " + failure.path + ": " + failure.reason);
    return false;
  }
  return true;
}

}  // namespace veltrum::storage::detail
