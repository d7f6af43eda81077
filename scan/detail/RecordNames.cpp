#include "scan/detail/RecordNames.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/PerThread.h"
#include "scan/detail/AttributeValues.h"
#include "scan/detail/FileNameRules.h"

namespace veltrum::scan::detail {
namespace {

constexpr std::uint8_t kDosNamespace = 2;
// POSIX 0, Win32 1, DOS 2, Win32 and DOS 3: a higher byte names no namespace.
constexpr std::uint8_t kLastNamespace = 3;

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

// Whether the record holds the name in that folder already, unit for unit: as its own
// name or as a further one.
bool HoldsName(const TMFT_RECORD& target, const THardLinkList& links, std::uint64_t folder,
               std::u16string_view name) {
  if (target.Filename != nullptr && (target.ParentRec & kRecordNumberMask) == folder && RecordName(target) == name)
    return true;
  return std::any_of(links.Items().begin(), links.Items().end(),
                     [&](const THardLink& link) { return link.Parent == folder && RecordName(*link.Copy) == name; });
}

}  // namespace

TNameTaken TakeFileName(const RecordBytes& bytes, const AttributeView& attribute, TMFT_RECORD& target,
                        THardLinkList& links, const TMFT_RECORD* base) {
  const auto refused = [](const char* why) { return TNameTaken{.damage = why}; };
  constexpr TNameTaken kShortName{.shortName = true};
  if (attribute.nonResident) return refused("it holds a name outside the record");
  if (!attribute.valueInside) return refused("a name it holds runs out of its attribute");
  const std::uint64_t value = attribute.valueStart;
  const std::uint64_t valueEnd = attribute.valueEnd;
  if (valueEnd < value || valueEnd - value < 0x42) return refused("a name it holds runs out of its attribute");
  const std::uint8_t nameLength = bytes.U8(value + 0x40);
  const std::uint8_t nameSpace = bytes.U8(value + 0x41);
  if (nameLength == 0) return nameSpace == kDosNamespace ? kShortName : refused("it holds a name of no characters");
  if (valueEnd - value - 0x42 < 2ull * nameLength) return refused("a name it holds runs out of its attribute");
  char16_t name[256];
  bytes.Units(value + 0x42, nameLength, name);
  name[nameLength] = 0;
  std::u16string_view nameView(name, nameLength);
  const char* noNamespace = nullptr;
  if (nameSpace >= kDosNamespace) {
    // A short name is never shown; one that is no short name is a long name whose kind is
    // damaged, and would be lost without a word.
    if (nameSpace == kDosNamespace)
      return IsShortName(nameView) ? kShortName : refused("it holds a short name that is no short name");
    // A name in no namespace may be the short alias, if it has a short name's form, which
    // is never shown; any other is a long name, shown and told.
    if (nameSpace > kLastNamespace) {
      noNamespace = "it holds a name in no namespace";
      if (IsShortName(nameView)) return refused(noNamespace);
    }
  }
  if (const char* impossible = ImpossibleName(nameView, target.RecNo)) return refused(impossible);
  const std::uint64_t parent = bytes.U64(value) & kRecordNumberMask;
  if (parent == 0) return refused("it holds a name whose folder is record 0, the table's own");
  // A legal name whose lone surrogates would be written as another name's bytes is
  // shown in a form of its own: no damage.
  std::u16string& escaped = platform::ThisThreads<std::u16string, struct EscapedNameTag>();
  if (EscapeLoneSurrogateBytes(nameView, escaped)) nameView = escaped;
  // A file holds each name once: the same name again in one folder is no name of its own.
  if (HoldsName(target, links, parent, nameView)) return refused("it holds one name twice");
  // So every name but a base record's first is another name of the file, in the same
  // folder or another: a further name. An extension record's names all are; its first
  // also names the record.
  if (target.Filename != nullptr || target.BaseFileRec != 0) {
    if (target.ParentRec == 0) target.ParentRec = parent;
    AddNameCopy(target, parent, nameView, links, base);
  }
  if (target.Filename == nullptr) SetRecordName(target, nameView);
  if (target.ParentRec == 0) target.ParentRec = parent;
  return TNameTaken{.damage = noNamespace, .shown = noNamespace != nullptr};
}

}  // namespace veltrum::scan::detail
