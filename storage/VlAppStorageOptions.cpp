// The store options and the invariant of the boolean group.
#include "storage/VlAppStorageOptions.h"

#include "storage/VlAppStoragePaths.h"

namespace veltrum::storage {
namespace {

std::u16string FirstWord(std::u16string_view list) {
  const size_t comma = list.find(u',');
  if (comma != std::u16string_view::npos) list = list.substr(0, comma);
  return std::u16string(TrimBlanks(list));
}

}  // namespace

TVlCustomAppStorageOptions::TVlCustomAppStorageOptions() {
  // The lists come first so that the invariant lets BooleanAsString become True.
  SetBooleanStringTrueValues(u"TRUE, YES, Y");
  SetBooleanStringFalseValues(u"FALSE, NO, N");
  SetBooleanAsString(true);
}

void TVlCustomAppStorageOptions::Assign(const TVlCustomAppStorageOptions& source) {
  if (&source == this) return;
  SetBooleanStringTrueValues(source.FBooleanStringTrueValues);
  SetBooleanStringFalseValues(source.FBooleanStringFalseValues);
  SetBooleanAsString(source.FBooleanAsString);
  SetEnumerationAsString(source.FEnumAsStr);
  SetTypedIntegerAsString(source.FIntAsStr);
  SetSetAsString(source.FSetAsStr);
  SetDateTimeAsString(source.FDateTimeAsString);
  SetFloatAsString(source.FFloatAsString);
  SetDefaultIfReadConvertError(source.FDefaultIfReadConvertError);
  SetDefaultIfValueNotExists(source.FDefaultIfValueNotExists);
  SetStoreDefaultValues(source.FStoreDefaultValues);
  SetStoreStringListAsSingleString(source.FStoreStringListAsSingleString);
  SetUseOldItemNameFormat(source.FUseOldItemNameFormat);
  SetUseTranslateStringEngineDateTimeFormats(source.FUseTranslateStringEngineDateTimeFormats);
}

void TVlCustomAppStorageOptions::SetBooleanAsString(bool value) {
  FBooleanAsString = value && !DefaultTrueString().empty() && !DefaultFalseString().empty();
}

void TVlCustomAppStorageOptions::SetBooleanStringTrueValues(std::u16string_view value) {
  FBooleanStringTrueValues.assign(value);
  FBooleanAsString = FBooleanAsString && !DefaultTrueString().empty();
}

void TVlCustomAppStorageOptions::SetBooleanStringFalseValues(std::u16string_view value) {
  FBooleanStringFalseValues.assign(value);
  FBooleanAsString = FBooleanAsString && !DefaultFalseString().empty();
}

std::u16string TVlCustomAppStorageOptions::DefaultTrueString() const {
  return FirstWord(FBooleanStringTrueValues);
}

std::u16string TVlCustomAppStorageOptions::DefaultFalseString() const {
  return FirstWord(FBooleanStringFalseValues);
}

bool TVlCustomAppStorageOptions::IsValueTrueString(std::u16string_view value) const {
  return IsValueListString(value, FBooleanStringTrueValues);
}

bool TVlCustomAppStorageOptions::IsValueFalseString(std::u16string_view value) const {
  return IsValueListString(value, FBooleanStringFalseValues);
}

bool TVlCustomAppStorageOptions::IsValueListString(std::u16string_view value,
                                                   std::u16string_view list) const {
  for (const std::u16string& word : SplitCommaText(list)) {
    if (SameText(word, value)) return true;
  }
  return false;
}

void TVlAppFileStorageOptions::Assign(const TVlCustomAppStorageOptions& source) {
  if (const auto* file = dynamic_cast<const TVlAppFileStorageOptions*>(&source)) {
    FBackupHistoryCount = file->FBackupHistoryCount;
    FBackupHistoryType = file->FBackupHistoryType;
    FBackupType = file->FBackupType;
    FBackupKeepFileAfterFlush = file->FBackupKeepFileAfterFlush;
  }
  TVlCustomAppStorageOptions::Assign(source);
}

void TVlAppIniStorageOptions::Assign(const TVlCustomAppStorageOptions& source) {
  if (const auto* ini = dynamic_cast<const TVlAppIniStorageOptions*>(&source)) {
    SetReplaceCRLF(ini->FReplaceCRLF);
    SetPreserveLeadingTrailingBlanks(ini->FPreserveLeadingTrailingBlanks);
  }
  TVlAppFileStorageOptions::Assign(source);
}

}  // namespace veltrum::storage
