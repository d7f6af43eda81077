#include "scan/detail/RecordNames.h"

#include <string>
#include <string_view>

#include "scan/detail/AttributeValues.h"
#include "scan/detail/FileNameRules.h"

namespace veltrum::scan::detail {
namespace {

constexpr std::uint8_t kWin32Namespace = 1;
constexpr std::uint8_t kDosNamespace = 2;

// A further name of the file: a copy of the record under that name and parent.
void AddNameCopy(const TMFT_RECORD& target, std::uint64_t parent, std::u16string_view name, THardLinkList& links,
                 const TMFT_RECORD* base) {
  PMFT_RECORD copy = NewMFTRecord();
  CopyMFTRecord(&target, copy);
  copy->Filename = nullptr;
  copy->ParentRec = parent;
  try {
    SetRecordName(*copy, name);
  } catch (...) {
    DisposeMFTRecord(copy);
    throw;
  }
  if (target.BaseFileRec != 0 && base != nullptr) {
    copy->DOSAttrib = base->DOSAttrib;
    copy->FileSize = base->FileSize;
    copy->AllocSize = base->AllocSize;
    TakeDatesAboveZero(*copy, *base);
  }
  copy->DoNotCountFlag = true;
  try {
    links.Add(parent, copy);
  } catch (...) {
    FreeMFTRecordData(copy);
    DisposeMFTRecord(copy);
    throw;
  }
}

}  // namespace

const char* TakeFileName(const RecordBytes& bytes, const AttributeView& attribute, TMFT_RECORD& target,
                         THardLinkList& links, const TMFT_RECORD* base, std::uint32_t& looseShortNames) {
  if (attribute.nonResident) return "it holds a name outside the record";
  if (!attribute.valueInside) return "a name it holds runs out of its attribute";
  const std::uint64_t value = attribute.valueStart;
  const std::uint64_t valueEnd = attribute.valueEnd;
  if (valueEnd < value || valueEnd - value < 0x42) return "a name it holds runs out of its attribute";
  const std::uint8_t nameLength = bytes.U8(value + 0x40);
  const std::uint8_t nameSpace = bytes.U8(value + 0x41);
  if (nameLength == 0) return nameSpace == kDosNamespace ? nullptr : "it holds a name of no characters";
  if (valueEnd - value - 0x42 < 2ull * nameLength) return "a name it holds runs out of its attribute";
  char16_t name[256];
  bytes.Units(value + 0x42, nameLength, name);
  name[nameLength] = 0;
  std::u16string_view nameView(name, nameLength);
  if (nameSpace == kDosNamespace) {
    if (!IsShortName(nameView)) ++looseShortNames;
    return nullptr;
  }
  if (const char* impossible = ImpossibleName(nameView, target.RecNo)) return impossible;
  const std::uint64_t parent = bytes.U64(value) & kRecordNumberMask;
  if (parent == 0) return "it holds a name whose folder is record 0, the table's own";
  // A legal name whose lone surrogates would be written as another name's bytes is
  // shown in a form of its own: no damage.
  thread_local std::u16string escaped;
  if (EscapeLoneSurrogateBytes(nameView, escaped)) nameView = escaped;
  const std::uint64_t ownParent = target.ParentRec & kRecordNumberMask;
  const bool different = CompareNamesUpcase(nameView.data(), target.Filename) != 0;
  const bool otherFolder = parent != ownParent && target.ParentRec != 0;
  const bool furtherName = otherFolder || (target.BaseFileRec != 0 && (parent != ownParent || different)) ||
                           (target.BaseFileRec == 0 && different && target.Filename != nullptr);
  if (furtherName && !links.Contains(parent, nameView)) {
    if (target.ParentRec == 0) target.ParentRec = parent;
    AddNameCopy(target, parent, nameView, links, base);
  }
  if (target.Filename == nullptr) SetRecordName(target, nameView);
  if (target.ParentRec == 0) target.ParentRec = parent;
  return nullptr;
}

std::vector<TNameFolder> NameFoldersOfRecord(const RecordBytes& bytes) {
  std::vector<TNameFolder> folders;
  for (std::uint64_t position = bytes.U16(0x14); bytes.Has(position, 0x10);) {
    const std::uint32_t type = bytes.U32(position);
    const std::uint64_t length = bytes.U32(position + 4);
    if (type == kEndMarker || length < kMinAttributeLength || position + length >= bytes.Size()) break;
    const AttributeView attribute = ReadAttributeHeader(bytes, position, position + length);
    position += length;
    if (type != kFileName || !attribute.valueInside || attribute.valueLength < 0x42) continue;
    const std::uint64_t value = attribute.valueStart;
    const std::uint8_t nameLength = bytes.U8(value + 0x40);
    const std::uint8_t nameSpace = bytes.U8(value + 0x41);
    if (attribute.valueLength - 0x42 < 2ull * nameLength) continue;
    const std::uint64_t folder = bytes.U64(value) & kRecordNumberMask;
    if (nameSpace == kWin32Namespace) {
      folders.push_back({0, folder, 0, TNameKind::Win32});
    } else if (nameSpace == kDosNamespace && nameLength > 0) {
      char16_t name[256];
      bytes.Units(value + 0x42, nameLength, name);
      if (!IsShortName(std::u16string_view(name, nameLength)))
        folders.push_back({0, folder, 0, TNameKind::LooseShort});
    }
  }
  return folders;
}

}  // namespace veltrum::scan::detail
