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
