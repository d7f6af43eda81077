// Data connectors: a connector links one data-aware control to a field of an outside
// data source that it reaches only through IVlDataSource. It keeps two flags (active,
// modified), forwards the control's edits, reloads the control when the source reports a
// change and writes the control's value back when asked. It never touches the control:
// a control-specific subclass overrides LoadFromRecord and SaveToRecord.
// No component of the program supplies a data source, so the edits' connectors stay
// inactive and their calls return at once; calls without a source never crash.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace veltrum::components {

// The data source's opaque handle of a field; null when there is none.
using TVlFieldHandle = const void*;

class TVlDataConnector;

// What a data source offers the connectors. The per-field reads and writes default to
// the field's Value, so a source need only supply Value and the structure operations.
class IVlDataSource {
 public:
  virtual ~IVlDataSource() = default;
  virtual void Edit() = 0;
  virtual const void* GetDataLink() = 0;
  // Null when no data set is connected.
  virtual const void* GetDataSet() = 0;
  virtual TVlFieldHandle FieldByName(const QString& name) = 0;
  virtual TVlFieldHandle FindField(const QString& name) = 0;
  virtual int GetFieldCount() = 0;
  virtual TVlFieldHandle GetField(int index) = 0;
  virtual QString GetFieldName(TVlFieldHandle field) = 0;

  virtual int GetDataType(TVlFieldHandle) { return 0; }
  virtual int GetSize(TVlFieldHandle) { return 0; }
  virtual QString GetDisplayLabel(TVlFieldHandle field) { return GetFieldName(field); }
  virtual int GetDisplayWidth(TVlFieldHandle) { return 0; }
  virtual void SetDisplayWidth(TVlFieldHandle, int) {}
  virtual QString GetEditMask(TVlFieldHandle) { return {}; }
  virtual bool GetReadOnly(TVlFieldHandle) { return false; }
  virtual bool GetVisible(TVlFieldHandle) { return true; }
  virtual bool GetRequired(TVlFieldHandle) { return false; }
  virtual void Clear(TVlFieldHandle field) { SetValue(field, QVariant()); }
  virtual bool GetIsNull(TVlFieldHandle field) { return GetValue(field).isNull(); }
  virtual bool GetIsBlob(TVlFieldHandle) { return false; }
  virtual bool GetCanModify(TVlFieldHandle field) { return !GetReadOnly(field); }
  virtual QVariant GetOldValue(TVlFieldHandle field) { return GetValue(field); }
  virtual QVariant GetValue(TVlFieldHandle field) = 0;
  virtual void SetValue(TVlFieldHandle field, const QVariant& value) = 0;
  virtual QString GetAsString(TVlFieldHandle field) { return GetValue(field).toString(); }
  virtual void SetAsString(TVlFieldHandle field, const QString& value) { SetValue(field, value); }
  virtual QString GetAsWideString(TVlFieldHandle field) { return GetAsString(field); }
  virtual void SetAsWideString(TVlFieldHandle field, const QString& value) { SetAsString(field, value); }
  virtual int GetAsInteger(TVlFieldHandle field) { return GetValue(field).toInt(); }
  virtual void SetAsInteger(TVlFieldHandle field, int value) { SetValue(field, value); }
  virtual double GetAsFloat(TVlFieldHandle field) { return GetValue(field).toDouble(); }
  virtual void SetAsFloat(TVlFieldHandle field, double value) { SetValue(field, value); }
  // A date-time as a day count (days since 1899-12-30, the time of day as the fraction).
  virtual double GetAsDateTime(TVlFieldHandle field);
  virtual void SetAsDateTime(TVlFieldHandle field, double value) { SetValue(field, value); }
  virtual bool GetAsBoolean(TVlFieldHandle field) { return GetValue(field).toBool(); }
  virtual void SetAsBoolean(TVlFieldHandle field, bool value) { SetValue(field, value); }
};

// The second interface a data source must support: the connectors it notifies.
class IVlDataConnectorRegistry {
 public:
  virtual ~IVlDataConnectorRegistry() = default;
  virtual void AddConnector(TVlDataConnector* connector) = 0;
  virtual void RemoveConnector(TVlDataConnector* connector) = 0;
};

// Notification codes a connector handles.
enum : int { vdnActivationChanged = 100, vdnRecordChanged = 101, vdnUpdateRecord = 102, vdnLayoutChanged = 103 };

class TVlDataConnectorField {
 public:
  TVlFieldHandle Field() const { return FField; }
  const QString& FieldName() const { return FFieldName; }
  void SetFieldName(const QString& value);
  // A field that appeared since binding is picked up here.
  bool IsValid();
  bool CanModify();
  void Bind(const std::shared_ptr<IVlDataSource>& source);
  void SetDataSource(const std::shared_ptr<IVlDataSource>& source);

  // Without a data source these read empty values and write nothing.
  int DataType() const;
  int Size() const;
  QString DisplayLabel() const;
  int DisplayWidth() const;
  void SetDisplayWidth(int value);
  QString EditMask() const;
  bool ReadOnly() const;
  bool Visible() const;
  bool Required() const;
  bool IsNull() const;
  bool IsBlob() const;
  void Clear();
  QVariant OldValue() const;
  QVariant Value() const;
  void SetValue(const QVariant& value);
  QString AsString() const;
  void SetAsString(const QString& value);
  QString AsWideString() const;
  void SetAsWideString(const QString& value);
  int AsInteger() const;
  void SetAsInteger(int value);
  double AsFloat() const;
  void SetAsFloat(double value);
  double AsDateTime() const;
  void SetAsDateTime(double value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  // Through AsString: decimal text, 0 when the text is not a decimal integer.
  std::int64_t AsInt64() const;
  void SetAsInt64(std::int64_t value);

 private:
  std::shared_ptr<IVlDataSource> FDataSource;
  TVlFieldHandle FField = nullptr;
  QString FFieldName;
};

class TVlDataConnector {
 public:
  TVlDataConnector() = default;
  virtual ~TVlDataConnector();
  TVlDataConnector(const TVlDataConnector&) = delete;
  TVlDataConnector& operator=(const TVlDataConnector&) = delete;

  const std::shared_ptr<IVlDataSource>& DataSource() const { return FDataSource; }
  // A source without the registry interface is refused: DataSource stays empty.
  void SetDataSource(const std::shared_ptr<IVlDataSource>& value);
  int FieldCount() const;
  bool DataSetConnected() const;
  bool Modified() const { return FModified; }
  bool Active() const { return FActive; }
  void SetActive(bool value) { FActive = value; }
  void SetMaster(TVlDataConnector* master) { FMaster = master; }
  virtual void Assign(const TVlDataConnector& source);

  const void* GetDataLink() const;
  // Null without a data source (or for a missing field).
  TVlDataConnectorField* FieldByName(const QString& name);
  TVlDataConnectorField* FindField(const QString& name);
  TVlDataConnectorField* GetField(int index);

  void Edit();
  void Modify();
  void Reset();
  void UpdateRecord();
  virtual void Dispatch(int code);

 protected:
  virtual void Activate();
  virtual void Deactivate();
  virtual void ActivationChanged();
  virtual void LoadFromRecord() {}
  virtual void SaveToRecord() {}
  virtual void LayoutChanged();
  void Notify(int code) { Dispatch(code); }
  virtual bool IsEditable() const;
  TVlDataConnectorField* GetConnectorField(TVlFieldHandle handle);
  void FreeFields() { FFields.clear(); }

 private:
  // Raises the lock for the duration of a call into the source or a hook.
  template <typename Call>
  void Locked(Call&& call);

  std::shared_ptr<IVlDataSource> FDataSource;
  int FLockRecordChange = 0;
  bool FModified = false;
  bool FActive = false;
  TVlDataConnector* FMaster = nullptr;
  std::vector<std::unique_ptr<TVlDataConnectorField>> FFields;
};

class TVlFieldDataConnector : public TVlDataConnector {
 public:
  TVlFieldDataConnector() = default;

  QString DataField() const { return FField.FieldName(); }
  void SetDataField(const QString& value);
  TVlDataConnectorField& Field() { return FField; }
  void Assign(const TVlDataConnector& source) override;

 protected:
  virtual void BindField();
  void Activate() override;
  void Deactivate() override;
  void ActivationChanged() override;
  void LayoutChanged() override;
  bool IsEditable() const override;

 private:
  // Resolving a field that appeared since binding is not a change of the connector.
  mutable TVlDataConnectorField FField;
};

}  // namespace veltrum::components
