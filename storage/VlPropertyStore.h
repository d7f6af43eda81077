// TVlCustomPropertyStore: the base of components that keep their own properties in a
// settings store. A descendant declares what it keeps as Q_PROPERTYs; LoadProperties and
// StoreProperties read and write all of them below AppStoragePath, recursing into
// properties that hold further property stores (child stores, kept below the parent's
// path plus the property's name). The store's own settings are never stored.
//
// Storing is refused when another instance saved ("LastSaveTime") after this one
// loaded, unless IgnoreLastLoadTime is set. Loading and storing can be serialised
// across processes with a lock named after the path.
#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>

#include "storage/VlAppStorage.h"

namespace veltrum::storage {

class TVlCustomPropertyStore : public TVlComponent {
 public:
  using TNotifyEvent = std::function<void(TVlCustomPropertyStore& sender)>;

  explicit TVlCustomPropertyStore(QObject* owner = nullptr);
  ~TVlCustomPropertyStore() override;

  // Stands for the end of streaming in: loads when AutoLoad is on.
  virtual void Loaded();

  TVlCustomAppStorage* AppStorage() const { return FAppStorage.data(); }
  virtual void SetAppStorage(TVlCustomAppStorage* value);
  const std::u16string& AppStoragePath() const { return FAppStoragePath; }
  virtual void SetAppStoragePath(std::u16string_view value);

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool DeleteBeforeStore() const { return FDeleteBeforeStore; }
  void SetDeleteBeforeStore(bool value) { FDeleteBeforeStore = value; }
  bool ClearBeforeLoad() const { return FClearBeforeLoad; }
  void SetClearBeforeLoad(bool value) { FClearBeforeLoad = value; }
  bool IgnoreLastLoadTime() const { return FIgnoreLastLoadTime; }
  void SetIgnoreLastLoadTime(bool value) { FIgnoreLastLoadTime = value; }
  bool AutoLoad() const { return FAutoLoad; }
  // No effect without an owner; a store owned by another property store never loads
  // automatically.
  void SetAutoLoad(bool value);
  // Loads and stores under a lock of this user's processes named after AppStoragePath,
  // waited for a few seconds at most (storage/utils/BoundedLock.h).
  bool SynchronizeStoreProperties() const { return FSynchronizeStoreProperties; }
  void SetSynchronizeStoreProperties(bool value) { FSynchronizeStoreProperties = value; }
  bool SynchronizeLoadProperties() const { return FSynchronizeLoadProperties; }
  void SetSynchronizeLoadProperties(bool value) { FSynchronizeLoadProperties = value; }

  // The user's ignore list (names compared without regard to case).
  const QStringList& IgnoreProperties() const { return FIgnoreProperties; }
  void SetIgnoreProperties(const QStringList& value);
  // Adds the name, or removes it with Delete.
  void IgnorePropertiesAddDelete(const QString& name, bool remove);
  // The internal and the user's list together, rebuilt on every call.
  QStringList CombinedIgnoreProperties() const;
  bool IgnoreProperty(const QString& name) const;

  void SetOnBeforeLoadProperties(TNotifyEvent value) { FOnBeforeLoadProperties = std::move(value); }
  void SetOnAfterLoadProperties(TNotifyEvent value) { FOnAfterLoadProperties = std::move(value); }
  void SetOnBeforeStoreProperties(TNotifyEvent value) { FOnBeforeStoreProperties = std::move(value); }
  void SetOnAfterStoreProperties(TNotifyEvent value) { FOnAfterStoreProperties = std::move(value); }

  virtual void LoadProperties();
  virtual void StoreProperties();
  virtual void Clear() {}
  virtual bool StorePropertiesNow() { return true; }
  virtual std::u16string TranslatePropertyName(std::u16string_view name) { return std::u16string(name); }
  // True unless a child store answers False.
  virtual bool ValidateData();

  int PropertyCount() const { return TVlCustomAppStorage::PropertyCount(this); }
  std::u16string GetPropertyName(int index) const { return TVlCustomAppStorage::PropertyNameAt(this, index); }
  // The child store held by the named property, or nullptr.
  TVlCustomPropertyStore* PropertyStoreOf(std::u16string_view name) const;

  // Copies the properties of a store of the same class (or a descendant); raises
  // EConvertError "Cannot assign a %s to a %s" otherwise.
  virtual void Assign(const TVlCustomPropertyStore& source);

  // A new store of the same class with that owner (through a Q_INVOKABLE constructor
  // taking the owner; nullptr for a class without one), assigned from this one.
  virtual TVlCustomPropertyStore* Clone(QObject* owner) const;

  // The display form of a property name: "IgnoreLastLoadTime" -> "Ignore Last Load Time".
  static std::u16string EditIntf_TranslatePropertyName(std::u16string_view name);
  bool EditIntf_DisplayProperty(const QString& name) const { return !IgnoreProperty(name); }
  // A property editor's captions and hints: none of the store's own.
  std::u16string EditIntf_GetVisibleObjectName() const { return {}; }
  std::u16string EditIntf_GetObjectHint() const { return {}; }
  std::u16string EditIntf_GetPropertyHint(std::u16string_view name) const {
    (void)name;
    return {};
  }
  // Whether a property (or, for the empty name, the whole store) is edited as a plain
  // value: no child store below it, and no list store.
  virtual bool EditIntf_IsPropertySimple(std::u16string_view name) const;
  virtual bool IsListStore() const { return false; }

 protected:
  virtual void UpdateChildPaths(std::u16string_view oldPath);
  virtual void LoadData() {}
  virtual void StoreData() {}
  virtual void PrepareStore() {}
  static void CopyPublishedProperties(const QObject& source, QObject& destination);
  // With AutoLoad, stores once before destruction; the most derived destructor calls
  // it so that the descendant's data is still there.
  void StoreOnDestroy() noexcept;
  void AddInternalIgnoreProperty(const QString& name) { FIntIgnoreProperties.append(name); }

 private:
  TDateTime ReadLastSaveTime();
  void DisableChildAutoLoad();
  void LoadPropertiesUnlocked();
  void StorePropertiesUnlocked();
  template <class Child>
  void ForEachChild(Child&& child) const;

  std::u16string FAppStoragePath;
  QPointer<TVlCustomAppStorage> FAppStorage;
  bool FEnabled = true;
  bool FReadOnly = false;
  bool FDeleteBeforeStore = false;
  bool FClearBeforeLoad = false;
  QStringList FIntIgnoreProperties;
  QStringList FIgnoreProperties;
  bool FAutoLoad = false;
  TDateTime FLastLoadTime = 0;
  bool FIgnoreLastLoadTime = false;
  TNotifyEvent FOnBeforeLoadProperties;
  TNotifyEvent FOnAfterLoadProperties;
  TNotifyEvent FOnBeforeStoreProperties;
  TNotifyEvent FOnAfterStoreProperties;
  bool FSynchronizeStoreProperties = false;
  bool FSynchronizeLoadProperties = false;
  bool FStoredOnDestroy = false;
};

}  // namespace veltrum::storage
