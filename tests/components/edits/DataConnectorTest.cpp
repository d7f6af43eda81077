#include <gtest/gtest.h>

#include <map>

#include "components/VlDataSourceIntf.h"
#include "components/VlValidateEdit.h"

namespace veltrum::components {
namespace {

// A data set of named fields in memory that counts what the connectors ask of it.
class FakeSource : public IVlDataSource, public IVlDataConnectorRegistry {
 public:
  std::map<QString, QVariant> values;
  bool connected = true;
  int edits = 0;
  int added = 0;
  int removed = 0;

  void Edit() override { ++edits; }
  const void* GetDataLink() override { return this; }
  const void* GetDataSet() override { return connected ? this : nullptr; }
  TVlFieldHandle FieldByName(const QString& name) override { return FindField(name); }
  TVlFieldHandle FindField(const QString& name) override {
    auto it = values.find(name);
    return it == values.end() ? nullptr : &it->first;
  }
  int GetFieldCount() override { return static_cast<int>(values.size()); }
  TVlFieldHandle GetField(int index) override { return &std::next(values.begin(), index)->first; }
  QString GetFieldName(TVlFieldHandle field) override { return *static_cast<const QString*>(field); }
  QVariant GetValue(TVlFieldHandle field) override { return values[GetFieldName(field)]; }
  void SetValue(TVlFieldHandle field, const QVariant& value) override { values[GetFieldName(field)] = value; }
  void AddConnector(TVlDataConnector*) override { ++added; }
  void RemoveConnector(TVlDataConnector*) override { ++removed; }
};

class PlainSource : public FakeSource {};  // no registry: refused

// A connector that counts its loads and saves.
class CountingConnector : public TVlFieldDataConnector {
 public:
  int loads = 0;
  int saves = 0;
  int dispatched = 0;
  int activationNotices = 0;
  void Dispatch(int code) override {
    ++dispatched;
    activationNotices += code == vdnActivationChanged;
    TVlFieldDataConnector::Dispatch(code);
  }

 protected:
  void LoadFromRecord() override { ++loads; }
  void SaveToRecord() override { ++saves; }
};

TEST(DataConnectorTest, WithoutASourceEverythingIsInertAndSafe) {
  CountingConnector connector;
  EXPECT_EQ(connector.FindField("x"), nullptr);
  EXPECT_EQ(connector.FieldByName("x"), nullptr);
  EXPECT_EQ(connector.GetField(0), nullptr);
  EXPECT_EQ(connector.FieldCount(), 0);
  EXPECT_EQ(connector.GetDataLink(), nullptr);
  connector.Modify();
  connector.UpdateRecord();
  connector.Reset();
  EXPECT_FALSE(connector.Modified());
  EXPECT_EQ(connector.saves, 0);
  EXPECT_FALSE(connector.Field().IsValid());
  EXPECT_EQ(connector.Field().AsString(), "");
  connector.Field().SetAsString("ignored");
}

TEST(DataConnectorTest, ConnectingActivatesAndLoads) {
  auto source = std::make_shared<FakeSource>();
  source->values["width"] = 1920;
  CountingConnector connector;
  connector.SetDataField("width");
  connector.SetDataSource(source);
  EXPECT_TRUE(connector.Active());
  EXPECT_EQ(source->added, 1);
  EXPECT_GE(connector.loads, 1);
  EXPECT_TRUE(connector.Field().IsValid());
  EXPECT_EQ(connector.Field().AsInt64(), 1920);
  const int dispatched = connector.dispatched;
  connector.SetDataSource(source);
  EXPECT_EQ(connector.dispatched, dispatched) << "the same source again sends nothing";
  EXPECT_EQ(source->added, 1);
  // Every way to a field gives the one object the connector keeps for it; a name the
  // source does not hold gives none.
  TVlDataConnectorField* width = connector.FieldByName("width");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->FieldName(), "width");
  EXPECT_EQ(width->AsInt64(), 1920);
  EXPECT_EQ(connector.FieldByName("width"), width);
  EXPECT_EQ(connector.FindField("width"), width);
  EXPECT_EQ(connector.GetField(0), width);
  EXPECT_EQ(connector.FieldByName("height"), nullptr);
}

TEST(DataConnectorTest, ModifyThenUpdateRecordWritesBackOnce) {
  auto source = std::make_shared<FakeSource>();
  source->values["w"] = 1;
  CountingConnector connector;
  connector.SetDataField("w");
  connector.UpdateRecord();
  EXPECT_EQ(connector.saves, 0);
  connector.SetDataSource(source);
  connector.UpdateRecord();
  EXPECT_EQ(connector.saves, 0) << "nothing modified";
  connector.Modify();
  EXPECT_TRUE(connector.Modified());
  EXPECT_EQ(source->edits, 1);
  connector.UpdateRecord();
  EXPECT_EQ(connector.saves, 1);
  EXPECT_FALSE(connector.Modified());
  source->connected = false;
  const int loads = connector.loads;
  connector.Reset();
  EXPECT_EQ(connector.loads, loads) << "no data set: Reset does nothing";
}

TEST(DataConnectorTest, SourceWithoutRegistryIsRefused) {
  struct NoRegistry : IVlDataSource {
    void Edit() override {}
    const void* GetDataLink() override { return nullptr; }
    const void* GetDataSet() override { return this; }
    TVlFieldHandle FieldByName(const QString&) override { return nullptr; }
    TVlFieldHandle FindField(const QString&) override { return nullptr; }
    int GetFieldCount() override { return 0; }
    TVlFieldHandle GetField(int) override { return nullptr; }
    QString GetFieldName(TVlFieldHandle) override { return {}; }
    QVariant GetValue(TVlFieldHandle) override { return {}; }
    void SetValue(TVlFieldHandle, const QVariant&) override {}
  };
  CountingConnector connector;
  connector.SetDataSource(std::make_shared<NoRegistry>());
  EXPECT_EQ(connector.DataSource(), nullptr);
  EXPECT_FALSE(connector.Active());
  EXPECT_EQ(connector.activationNotices, 1) << "the deactivation's notification only";
}

TEST(DataConnectorTest, AsInt64GoesThroughText) {
  auto source = std::make_shared<FakeSource>();
  source->values["n"] = "7x";
  TVlFieldDataConnector connector;
  connector.SetDataField("n");
  connector.SetDataSource(source);
  EXPECT_EQ(connector.Field().AsInt64(), 0);
  connector.Field().SetAsInt64(-42);
  EXPECT_EQ(source->values["n"].toString(), "-42");
}

// A date-time field reads as a day count, whether the source holds a date-time or a number.
TEST(DataConnectorTest, DateTimesAndWideStringsReachTheirField) {
  auto source = std::make_shared<FakeSource>();
  source->values["when"] = QDateTime(QDate(1900, 1, 1), QTime(12, 0));
  source->values["text"] = "";
  TVlFieldDataConnector when, text;
  when.SetDataField("when");
  when.SetDataSource(source);
  text.SetDataField("text");
  text.SetDataSource(source);
  EXPECT_DOUBLE_EQ(when.Field().AsDateTime(), 2.5);
  when.Field().SetAsDateTime(45678.25);
  EXPECT_DOUBLE_EQ(when.Field().AsDateTime(), 45678.25);
  text.Field().SetAsWideString(u"\u00e9t\u00e9"_qs);
  EXPECT_EQ(text.Field().AsWideString(), u"\u00e9t\u00e9"_qs);
  EXPECT_EQ(TVlFieldDataConnector().Field().AsDateTime(), 0) << "no source: the empty value";
}

TEST(DataConnectorTest, AFieldThatAppearsLaterBecomesValid) {
  auto source = std::make_shared<FakeSource>();
  TVlFieldDataConnector connector;
  connector.SetDataField("late");
  connector.SetDataSource(source);
  EXPECT_FALSE(connector.Field().IsValid());
  source->values["late"] = 3;
  EXPECT_TRUE(connector.Field().IsValid());
}

TEST(DataConnectorTest, ValidatingEditLoadsFromAndWritesToItsField) {
  auto source = std::make_shared<FakeSource>();
  source->values["width"] = 1920;
  TVlValidateEdit edit;
  edit.DataConnector().SetDataField("width");
  edit.DataConnector().SetDataSource(source);
  EXPECT_EQ(edit.AsInteger(), 1920);
  edit.SetAsInteger(1280);
  EXPECT_TRUE(edit.DataConnector().Modified());
  edit.DataConnector().UpdateRecord();
  EXPECT_EQ(source->values["width"].toLongLong(), 1280);
}

}  // namespace
}  // namespace veltrum::components
