// The options every settings store owns: how booleans, floats and date-times are
// written and how missing or unreadable values are answered. The file-backed and INI
// stores add their own fields in descendants.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace veltrum::storage {

class TVlCustomAppStorageOptions {
 public:
  TVlCustomAppStorageOptions();
  virtual ~TVlCustomAppStorageOptions() = default;
  TVlCustomAppStorageOptions(const TVlCustomAppStorageOptions&) = delete;
  TVlCustomAppStorageOptions& operator=(const TVlCustomAppStorageOptions&) = delete;

  // Copies every option through its writer: the word lists first, then the flags.
  virtual void Assign(const TVlCustomAppStorageOptions& source);

  bool BooleanAsString() const { return FBooleanAsString; }
  const std::u16string& BooleanStringTrueValues() const { return FBooleanStringTrueValues; }
  const std::u16string& BooleanStringFalseValues() const { return FBooleanStringFalseValues; }
  bool EnumerationAsString() const { return FEnumAsStr; }
  bool TypedIntegerAsString() const { return FIntAsStr; }
  bool SetAsString() const { return FSetAsStr; }
  bool DateTimeAsString() const { return FDateTimeAsString; }
  bool FloatAsString() const { return FFloatAsString; }
  bool DefaultIfReadConvertError() const { return FDefaultIfReadConvertError; }
  bool DefaultIfValueNotExists() const { return FDefaultIfValueNotExists; }
  bool StoreDefaultValues() const { return FStoreDefaultValues; }
  bool StoreStringListAsSingleString() const { return FStoreStringListAsSingleString; }
  bool UseOldItemNameFormat() const { return FUseOldItemNameFormat; }
  bool UseTranslateStringEngineDateTimeFormats() const {
    return FUseTranslateStringEngineDateTimeFormats;
  }

  // True is kept only while the first word of both lists is non-empty.
  void SetBooleanAsString(bool value);
  // Storing a list can turn BooleanAsString off, never on.
  void SetBooleanStringTrueValues(std::u16string_view value);
  void SetBooleanStringFalseValues(std::u16string_view value);
  void SetEnumerationAsString(bool value) { FEnumAsStr = value; }
  void SetTypedIntegerAsString(bool value) { FIntAsStr = value; }
  void SetSetAsString(bool value) { FSetAsStr = value; }
  void SetDateTimeAsString(bool value) { FDateTimeAsString = value; }
  void SetFloatAsString(bool value) { FFloatAsString = value; }
  void SetDefaultIfReadConvertError(bool value) { FDefaultIfReadConvertError = value; }
  void SetDefaultIfValueNotExists(bool value) { FDefaultIfValueNotExists = value; }
  void SetStoreDefaultValues(bool value) { FStoreDefaultValues = value; }
  void SetStoreStringListAsSingleString(bool value) { FStoreStringListAsSingleString = value; }
  void SetUseOldItemNameFormat(bool value) { FUseOldItemNameFormat = value; }
  void SetUseTranslateStringEngineDateTimeFormats(bool value) {
    FUseTranslateStringEngineDateTimeFormats = value;
  }

  // The first word of each list, blanks trimmed: "TRUE" and "FALSE" by default.
  std::u16string DefaultTrueString() const;
  std::u16string DefaultFalseString() const;
  bool IsValueTrueString(std::u16string_view value) const;
  bool IsValueFalseString(std::u16string_view value) const;
  // Whether Value is one of the words of the comma list, without regard to case.
  virtual bool IsValueListString(std::u16string_view value, std::u16string_view list) const;

 private:
  bool FBooleanAsString = false;
  std::u16string FBooleanStringTrueValues;
  std::u16string FBooleanStringFalseValues;
  bool FEnumAsStr = true;
  bool FIntAsStr = true;
  bool FSetAsStr = false;
  bool FDateTimeAsString = true;
  bool FFloatAsString = false;
  bool FDefaultIfReadConvertError = false;
  bool FDefaultIfValueNotExists = true;
  bool FStoreDefaultValues = true;
  bool FStoreStringListAsSingleString = false;
  bool FUseOldItemNameFormat = true;
  bool FUseTranslateStringEngineDateTimeFormats = false;
};

// The options a plain store creates.
class TVlAppStorageOptions : public TVlCustomAppStorageOptions {};

enum class TVlAppFileStorageBackupType : uint8_t { afsbtNone, afsbtCreateBefore, afsbtRenameAfter };

enum class TVlAppFileStorageBackupHistoryType : uint8_t {
  afsbhtNone,
  afsbhtAllways,
  afsbht1Minute,
  afsbht15Minute,
  afsbht1Hour,
  afsbht4Hour,
  afsbht12Hour,
  afsbht1Day,
  afsbht3Day,
  afsbht1Week,
  afsbht1Month
};

// Options of the file-backed stores: backup copies made when the file is written.
class TVlAppFileStorageOptions : public TVlCustomAppStorageOptions {
 public:
  void Assign(const TVlCustomAppStorageOptions& source) override;

  int32_t BackupHistoryCount() const { return FBackupHistoryCount; }
  TVlAppFileStorageBackupHistoryType BackupHistoryType() const { return FBackupHistoryType; }
  TVlAppFileStorageBackupType BackupType() const { return FBackupType; }
  bool BackupKeepFileAfterFlush() const { return FBackupKeepFileAfterFlush; }
  void SetBackupHistoryCount(int32_t value) { FBackupHistoryCount = value; }
  void SetBackupHistoryType(TVlAppFileStorageBackupHistoryType value) { FBackupHistoryType = value; }
  void SetBackupType(TVlAppFileStorageBackupType value) { FBackupType = value; }
  void SetBackupKeepFileAfterFlush(bool value) { FBackupKeepFileAfterFlush = value; }

 private:
  int32_t FBackupHistoryCount = 0;
  TVlAppFileStorageBackupHistoryType FBackupHistoryType =
      TVlAppFileStorageBackupHistoryType::afsbhtNone;
  TVlAppFileStorageBackupType FBackupType = TVlAppFileStorageBackupType::afsbtNone;
  bool FBackupKeepFileAfterFlush = false;
};

// Options of the INI store: line-break escaping and quoting of values.
class TVlAppIniStorageOptions : public TVlAppFileStorageOptions {
 public:
  void Assign(const TVlCustomAppStorageOptions& source) override;

  bool ReplaceCRLF() const { return FReplaceCRLF; }
  bool PreserveLeadingTrailingBlanks() const { return FPreserveLeadingTrailingBlanks; }
  void SetReplaceCRLF(bool value) { FReplaceCRLF = value; }
  void SetPreserveLeadingTrailingBlanks(bool value) { FPreserveLeadingTrailingBlanks = value; }

 private:
  bool FReplaceCRLF = false;
  bool FPreserveLeadingTrailingBlanks = false;
};

}  // namespace veltrum::storage
