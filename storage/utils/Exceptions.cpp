#include "storage/utils/Exceptions.h"

#include <cerrno>

#include "platform/pure/FileNames.h"
#include "platform/ErrorText.h"

namespace veltrum::storage {

Exception::Exception(std::u16string_view message)
    : FMessage(message), FWhat(platform::EncodeFileName(FMessage)) {}

Exception::Exception(std::string_view utf8Message)
    : FMessage(platform::DecodeFileName(utf8Message)), FWhat(utf8Message) {}

std::u16string SystemErrorText(int errorCode) {
  return platform::DecodeFileName(platform::ErrorText(errorCode));
}

EOSError::EOSError(int errorCode) : Exception(SystemErrorText(errorCode)), FErrorCode(errorCode) {}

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
    : EVcError(Win32ErrorMessage(lastError, message)),
      FLastError(static_cast<std::uint32_t>(lastError)),
      FLastErrorMsg(SystemErrorText(lastError)) {}

}  // namespace veltrum::storage
