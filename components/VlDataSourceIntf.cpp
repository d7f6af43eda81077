#include "components/VlDataSourceIntf.h"

#include <QDateTime>
#include <utility>

#include "storage/utils/DayCountDateTime.h"

namespace veltrum::components {

// --- data source ---------------------------------------------------------------------

double IVlDataSource::GetAsDateTime(TVlFieldHandle field) {
  const QVariant value = GetValue(field);
  if (value.metaType().id() == QMetaType::QDateTime) return storage::DateTimeToDayCount(value.toDateTime());
  return value.toDouble();
}

// --- field wrapper ---------------------------------------------------------------------

void TVlDataConnectorField::SetFieldName(const QString& value) {
  if (value == FFieldName) return;
  FFieldName = value;
  Bind(FDataSource);
}

void TVlDataConnectorField::Bind(const std::shared_ptr<IVlDataSource>& source) {
  FDataSource = source;
  FField = FDataSource && FDataSource->GetDataSet() ? FDataSource->FindField(FFieldName) : nullptr;
}

void TVlDataConnectorField::SetDataSource(const std::shared_ptr<IVlDataSource>& source) {
  if (source != FDataSource) Bind(source);
}

bool TVlDataConnectorField::IsValid() {
  if (FDataSource && !FField) Bind(FDataSource);
  return FDataSource && FField;
}

bool TVlDataConnectorField::CanModify() { return IsValid() && FDataSource->GetCanModify(FField); }

namespace {
template <typename Result, typename Read>
Result ReadOr(const std::shared_ptr<IVlDataSource>& source, Read&& read, Result fallback = Result()) {
  return source ? read(*source) : fallback;
}
}  // namespace

int TVlDataConnectorField::DataType() const {
  return ReadOr<int>(FDataSource, [&](IVlDataSource& s) { return s.GetDataType(FField); });
}
int TVlDataConnectorField::Size() const {
  return ReadOr<int>(FDataSource, [&](IVlDataSource& s) { return s.GetSize(FField); });
}
QString TVlDataConnectorField::DisplayLabel() const {
  return ReadOr<QString>(FDataSource, [&](IVlDataSource& s) { return s.GetDisplayLabel(FField); });
}
int TVlDataConnectorField::DisplayWidth() const {
  return ReadOr<int>(FDataSource, [&](IVlDataSource& s) { return s.GetDisplayWidth(FField); });
}
void TVlDataConnectorField::SetDisplayWidth(int value) {
  if (FDataSource) FDataSource->SetDisplayWidth(FField, value);
}
QString TVlDataConnectorField::EditMask() const {
  return ReadOr<QString>(FDataSource, [&](IVlDataSource& s) { return s.GetEditMask(FField); });
}
bool TVlDataConnectorField::ReadOnly() const {
  return ReadOr<bool>(FDataSource, [&](IVlDataSource& s) { return s.GetReadOnly(FField); });
}
bool TVlDataConnectorField::Visible() const {
  return ReadOr<bool>(FDataSource, [&](IVlDataSource& s) { return s.GetVisible(FField); });
}
bool TVlDataConnectorField::Required() const {
  return ReadOr<bool>(FDataSource, [&](IVlDataSource& s) { return s.GetRequired(FField); });
}
bool TVlDataConnectorField::IsNull() const {
  return ReadOr<bool>(
      FDataSource, [&](IVlDataSource& s) { return s.GetIsNull(FField); }, true);
}
bool TVlDataConnectorField::IsBlob() const {
  return ReadOr<bool>(FDataSource, [&](IVlDataSource& s) { return s.GetIsBlob(FField); });
}
void TVlDataConnectorField::Clear() {
  if (FDataSource) FDataSource->Clear(FField);
}
QVariant TVlDataConnectorField::OldValue() const {
  return ReadOr<QVariant>(FDataSource, [&](IVlDataSource& s) { return s.GetOldValue(FField); });
}
QVariant TVlDataConnectorField::Value() const {
  return ReadOr<QVariant>(FDataSource, [&](IVlDataSource& s) { return s.GetValue(FField); });
}
void TVlDataConnectorField::SetValue(const QVariant& value) {
  if (FDataSource) FDataSource->SetValue(FField, value);
}
QString TVlDataConnectorField::AsString() const {
  return ReadOr<QString>(FDataSource, [&](IVlDataSource& s) { return s.GetAsString(FField); });
}
void TVlDataConnectorField::SetAsString(const QString& value) {
  if (FDataSource) FDataSource->SetAsString(FField, value);
}
QString TVlDataConnectorField::AsWideString() const {
  return ReadOr<QString>(FDataSource, [&](IVlDataSource& s) { return s.GetAsWideString(FField); });
}
void TVlDataConnectorField::SetAsWideString(const QString& value) {
  if (FDataSource) FDataSource->SetAsWideString(FField, value);
}
int TVlDataConnectorField::AsInteger() const {
  return ReadOr<int>(FDataSource, [&](IVlDataSource& s) { return s.GetAsInteger(FField); });
}
void TVlDataConnectorField::SetAsInteger(int value) {
  if (FDataSource) FDataSource->SetAsInteger(FField, value);
}
double TVlDataConnectorField::AsFloat() const {
  return ReadOr<double>(FDataSource, [&](IVlDataSource& s) { return s.GetAsFloat(FField); });
}
void TVlDataConnectorField::SetAsFloat(double value) {
  if (FDataSource) FDataSource->SetAsFloat(FField, value);
}
double TVlDataConnectorField::AsDateTime() const {
  return ReadOr<double>(FDataSource, [&](IVlDataSource& s) { return s.GetAsDateTime(FField); });
}
void TVlDataConnectorField::SetAsDateTime(double value) {
  if (FDataSource) FDataSource->SetAsDateTime(FField, value);
}
bool TVlDataConnectorField::AsBoolean() const {
  return ReadOr<bool>(FDataSource, [&](IVlDataSource& s) { return s.GetAsBoolean(FField); });
}
void TVlDataConnectorField::SetAsBoolean(bool value) {
  if (FDataSource) FDataSource->SetAsBoolean(FField, value);
}

std::int64_t TVlDataConnectorField::AsInt64() const {
  bool ok = false;
  const qlonglong value = AsString().toLongLong(&ok, 10);
  return ok ? value : 0;
}

void TVlDataConnectorField::SetAsInt64(std::int64_t value) { SetAsString(QString::number(value)); }

// --- connector -------------------------------------------------------------------------

TVlDataConnector::~TVlDataConnector() {
  if (auto* registry = dynamic_cast<IVlDataConnectorRegistry*>(FDataSource.get())) registry->RemoveConnector(this);
}

template <typename Call>
void TVlDataConnector::Locked(Call&& call) {
  ++FLockRecordChange;
  try {
    call();
  } catch (...) {
    --FLockRecordChange;
    throw;
  }
  --FLockRecordChange;
}

void TVlDataConnector::SetDataSource(const std::shared_ptr<IVlDataSource>& value) {
  if (value == FDataSource) return;
  if (auto* registry = dynamic_cast<IVlDataConnectorRegistry*>(FDataSource.get())) registry->RemoveConnector(this);
  FDataSource.reset();
  auto connect = [&] {
    FDataSource = value;
    if (auto* registry = dynamic_cast<IVlDataConnectorRegistry*>(FDataSource.get())) {
      registry->AddConnector(this);
      Activate();
    } else {
      FDataSource.reset();
    }
  };
  try {
    Deactivate();
  } catch (...) {
    connect();
    throw;
  }
  connect();
}

int TVlDataConnector::FieldCount() const { return FDataSource ? FDataSource->GetFieldCount() : 0; }

bool TVlDataConnector::DataSetConnected() const { return FDataSource && FDataSource->GetDataSet(); }

void TVlDataConnector::Assign(const TVlDataConnector& source) { SetDataSource(source.FDataSource); }

const void* TVlDataConnector::GetDataLink() const { return FDataSource ? FDataSource->GetDataLink() : nullptr; }

TVlDataConnectorField* TVlDataConnector::GetConnectorField(TVlFieldHandle handle) {
  if (!handle) return nullptr;
  for (const auto& field : FFields)
    if (field->Field() == handle) return field.get();
  FFields.push_back(std::make_unique<TVlDataConnectorField>());
  TVlDataConnectorField* field = FFields.back().get();
  field->SetDataSource(FDataSource);
  field->SetFieldName(FDataSource ? FDataSource->GetFieldName(handle) : QString());
  return field;
}

TVlDataConnectorField* TVlDataConnector::FieldByName(const QString& name) {
  return FDataSource ? GetConnectorField(FDataSource->FieldByName(name)) : nullptr;
}

TVlDataConnectorField* TVlDataConnector::FindField(const QString& name) {
  return FDataSource ? GetConnectorField(FDataSource->FindField(name)) : nullptr;
}

TVlDataConnectorField* TVlDataConnector::GetField(int index) {
  return FDataSource ? GetConnectorField(FDataSource->GetField(index)) : nullptr;
}

void TVlDataConnector::Edit() {
  if (!IsEditable() || FLockRecordChange != 0) return;
  Locked([&] { FDataSource->Edit(); });
}

void TVlDataConnector::Modify() {
  if (!FActive || FLockRecordChange != 0) return;
  Edit();
  FModified = true;
}

void TVlDataConnector::Reset() {
  if (!DataSetConnected() || !FActive) return;
  // The control reloads while the connector reads as inactive, so its own change
  // events cannot reach Modify.
  FActive = false;
  try {
    Notify(vdnRecordChanged);
  } catch (...) {
    FActive = true;
    throw;
  }
  FActive = true;
  FModified = false;
}

void TVlDataConnector::UpdateRecord() {
  if (!DataSetConnected() || !FModified || !FActive) return;
  Locked([&] { SaveToRecord(); });
  FModified = false;
}

void TVlDataConnector::Dispatch(int code) {
  switch (code) {
    case vdnActivationChanged:
      if (FLockRecordChange == 0) {
        ActivationChanged();
        FModified = false;
      }
      break;
    case vdnRecordChanged:
      if (FLockRecordChange == 0) {
        Locked([&] { LoadFromRecord(); });
        FModified = false;
      }
      break;
    case vdnUpdateRecord:
      if (FActive) {
        Locked([&] { SaveToRecord(); });
        FModified = false;
      }
      break;
    case vdnLayoutChanged:
      FreeFields();
      if (FLockRecordChange == 0) {
        LayoutChanged();
        FModified = false;
      }
      break;
    default:
      return;
  }
  if (FMaster) FMaster->Dispatch(code);
}

void TVlDataConnector::Activate() {
  FModified = false;
  FActive = true;
  Notify(vdnActivationChanged);
}

void TVlDataConnector::Deactivate() {
  Notify(vdnActivationChanged);
  FActive = false;
  FModified = false;
  FreeFields();
}

void TVlDataConnector::ActivationChanged() { Notify(vdnRecordChanged); }

void TVlDataConnector::LayoutChanged() { Notify(vdnRecordChanged); }

bool TVlDataConnector::IsEditable() const { return FActive && FDataSource; }

// --- field connector -------------------------------------------------------------------

void TVlFieldDataConnector::SetDataField(const QString& value) {
  FField.SetFieldName(value);
  Notify(vdnRecordChanged);
}

void TVlFieldDataConnector::Assign(const TVlDataConnector& source) {
  TVlDataConnector::Assign(source);
  if (const auto* field = dynamic_cast<const TVlFieldDataConnector*>(&source)) SetDataField(field->DataField());
}

void TVlFieldDataConnector::BindField() { FField.Bind(DataSource()); }

void TVlFieldDataConnector::Activate() {
  BindField();
  TVlDataConnector::Activate();
}

void TVlFieldDataConnector::Deactivate() {
  BindField();
  TVlDataConnector::Deactivate();
}

void TVlFieldDataConnector::ActivationChanged() {
  BindField();
  TVlDataConnector::ActivationChanged();
}

void TVlFieldDataConnector::LayoutChanged() {
  BindField();
  TVlDataConnector::LayoutChanged();
}

bool TVlFieldDataConnector::IsEditable() const { return TVlDataConnector::IsEditable() && FField.CanModify(); }

}  // namespace veltrum::components
