#include "storage/utils/Exceptions.h"

#include <cerrno>

#include "platform/pure/FileNames.h"
#include "platform/ErrorText.h"
#include "platform/pure/ShownInput.h"

namespace veltrum::storage {

Exception::Exception(std::u16string_view message)
    : FMessage(message), FWhat(platform::EncodeFileName(FMessage)), FTold(platform::ExceptionText(FWhat)) {}

Exception::Exception(std::string_view utf8Message)
    : FMessage(platform::DecodeFileName(utf8Message)), FWhat(utf8Message), FTold(platform::ExceptionText(FWhat)) {}

Exception::Exception(platform::TMessageText message)
    : FMessage(platform::DecodeFileName(message.English())),
      FWhat(message.English()),
      FTold(std::move(message)) {}

Exception::Exception(std::u16string_view english, platform::TMessageText told)
    : FMessage(english), FWhat(platform::EncodeFileName(FMessage)), FTold(std::move(told)) {}

std::u16string SystemErrorText(int errorCode) {
  return platform::DecodeFileName(platform::ErrorText(errorCode));
}

EOSError::EOSError(int errorCode) : Exception(platform::ErrorReason(errorCode)), FErrorCode(errorCode) {}

namespace {

std::u16string Win32ErrorMessage(int lastError, std::u16string_view message) {
  std::u16string text = u"Win32 error: " + SystemErrorText(lastError) + u" (";
  const std::string code = std::to_string(static_cast<std::uint32_t>(lastError));
  text.append(code.begin(), code.end());
  text += u")\r\n";
  text += message;
  return text;
}

}  // namespace

EVcWin32Error::EVcWin32Error(std::u16string_view message) : EVcWin32Error(errno, message) {}

EVcWin32Error::EVcWin32Error(int lastError, std::u16string_view message)
    : EVcWin32Error(lastError, platform::ExceptionText(platform::EncodeFileName(message))) {}

EVcWin32Error::EVcWin32Error(platform::TMessageText message) : EVcWin32Error(errno, std::move(message)) {}

EVcWin32Error::EVcWin32Error(int lastError, platform::TMessageText message)
    : EVcError(Win32ErrorMessage(lastError, platform::DecodeFileName(message.English())),
               platform::Said("%1: %2").Part(message).Part(platform::ErrorReason(lastError))),
      FLastError(static_cast<std::uint32_t>(lastError)),
      FLastErrorMsg(SystemErrorText(lastError)) {}

namespace {

std::string ShownValue(std::u16string_view text) { return platform::ShownInput(platform::EncodeFileName(text)); }

}  // namespace

EConvertError NotAnInteger(std::u16string_view text) {
  return EConvertError(platform::Said("'%1' is not a valid integer value").Text(ShownValue(text)));
}

EConvertError NotAFloat(std::u16string_view text) {
  return EConvertError(platform::Said("'%1' is not a valid floating point value").Text(ShownValue(text)));
}

EConvertError NotADateTime(std::u16string_view text) {
  return EConvertError(platform::Said("'%1' is not a valid date and time").Text(ShownValue(text)));
}

}  // namespace veltrum::storage
