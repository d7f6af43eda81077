// The localisation library's exception family. Messages are user-facing English text.
#pragma once

#include <stdexcept>
#include <string>

namespace veltrum::l10n {

// Root of the family; never raised itself.
class ETextCatalog : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A catalogue that cannot be opened, mapped or recognised.
class ETCIOError : public ETextCatalog {
 public:
  using ETextCatalog::ETextCatalog;
};

// A catalogue the limit of open files kept from being opened: the machine's limit, not a
// fault of the translation.
class ETCLimitError : public ETCIOError {
 public:
  using ETCIOError::ETCIOError;
};

// Misuse of the component-translation interface.
class ETCProgrammingError : public ETextCatalog {
 public:
  using ETextCatalog::ETextCatalog;
};

// A component property that cannot be translated.
class ETCComponentError : public ETextCatalog {
 public:
  using ETextCatalog::ETextCatalog;
};

}  // namespace veltrum::l10n
