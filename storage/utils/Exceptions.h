// The exception families of the settings store, the component library and the utility
// library. Every class carries one message: what it tells a person, as a message of the
// catalogue (platform/pure/MessageText.h) that the layer showing it puts into the reader's
// language (Told(), platform::FailureMessageOf), and its English words, held as UTF-16
// (Message(); what() gives them as UTF-8). A failure of the user's files, values or
// system is raised with its message (Said(...)); a text made while running is looked up
// whole, so a misuse by the program stays in English.
//
//   Exception ─┬─ EConvertError                 text that does not convert
//              ├─ EOSError                      an OS call failed (errno text)
//              ├─ EVLException ── EVLAppStorageError ── EVLAppStorageUnreadableFile
//              └─ EVcError ─┬─ EVcInternalError
//                           ├─ EVcWin32Error (errno + strerror) ── EVcMutexError
//                           ├─ EVcFileUtilsError, EVcRTTIError, EVcRegistryError,
//                           ├─ EVcFileVersionInfoError, EVcStringError
//                           └─ FormatException, ArgumentException ─┬─ ArgumentNullException
//                                                                  └─ ArgumentOutOfRangeException
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/pure/MessageText.h"

namespace veltrum::storage {

class Exception : public std::exception, public platform::TToldFailure {
 public:
  explicit Exception(std::u16string_view message);
  explicit Exception(std::string_view utf8Message);
  explicit Exception(platform::TMessageText message);
  const std::u16string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FWhat.c_str(); }
  const platform::TMessageText& Told() const noexcept override { return FTold; }

 protected:
  // English words of a form of their own (CR LF inside), told to a person as `told`.
  Exception(std::u16string_view english, platform::TMessageText told);

 private:
  std::u16string FMessage;
  std::string FWhat;
  platform::TMessageText FTold;
};

#define VELTRUM_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {                  \
   public:                                    \
    using Base::Base;                         \
  }

VELTRUM_DECLARE_EXCEPTION(EConvertError, Exception);
VELTRUM_DECLARE_EXCEPTION(EVLException, Exception);
VELTRUM_DECLARE_EXCEPTION(EVLAppStorageError, EVLException);
// A settings file that was read but holds no settings (binary data, text without a
// section): what it holds would be lost by the next save.
VELTRUM_DECLARE_EXCEPTION(EVLAppStorageUnreadableFile, EVLAppStorageError);
VELTRUM_DECLARE_EXCEPTION(EVcError, Exception);
VELTRUM_DECLARE_EXCEPTION(EVcInternalError, EVcError);
VELTRUM_DECLARE_EXCEPTION(EVcFileUtilsError, EVcError);
VELTRUM_DECLARE_EXCEPTION(EVcRTTIError, EVcError);
VELTRUM_DECLARE_EXCEPTION(EVcRegistryError, EVcError);
VELTRUM_DECLARE_EXCEPTION(EVcFileVersionInfoError, EVcError);
VELTRUM_DECLARE_EXCEPTION(EVcStringError, EVcError);
VELTRUM_DECLARE_EXCEPTION(FormatException, EVcError);
VELTRUM_DECLARE_EXCEPTION(ArgumentException, EVcError);
VELTRUM_DECLARE_EXCEPTION(ArgumentNullException, ArgumentException);
VELTRUM_DECLARE_EXCEPTION(ArgumentOutOfRangeException, ArgumentException);

// An OS call failed: the message is the system's text for the error code.
class EOSError : public Exception {
 public:
  explicit EOSError(int errorCode);
  int ErrorCode() const noexcept { return FErrorCode; }

 private:
  int FErrorCode;
};

// Carries the last OS error (errno) and its text. The message reads
// "Win32 error: <text> (<code>)" + CR LF + the caller's text; a person is told the
// caller's text and the system's, on one line.
class EVcWin32Error : public EVcError {
 public:
  // Takes errno as it is when the exception is created.
  explicit EVcWin32Error(std::u16string_view message);
  EVcWin32Error(int lastError, std::u16string_view message);
  explicit EVcWin32Error(platform::TMessageText message);
  EVcWin32Error(int lastError, platform::TMessageText message);
  std::uint32_t LastError() const noexcept { return FLastError; }
  const std::u16string& LastErrorMsg() const noexcept { return FLastErrorMsg; }

 private:
  std::uint32_t FLastError;
  std::u16string FLastErrorMsg;
};
using EVcOSError = EVcWin32Error;

VELTRUM_DECLARE_EXCEPTION(EVcMutexError, EVcWin32Error);

#undef VELTRUM_DECLARE_EXCEPTION

// The system's text for an errno code, as UTF-16.
std::u16string SystemErrorText(int errorCode);

// Text that does not convert to the value asked for ("'12x' is not a valid integer
// value"), the text shown as messages show input.
EConvertError NotAnInteger(std::u16string_view text);
EConvertError NotAFloat(std::u16string_view text);
EConvertError NotADateTime(std::u16string_view text);

}  // namespace veltrum::storage
