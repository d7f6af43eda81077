// Placement values, the placement component and the form storage on offscreen forms.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "FormFixture.h"
#include "platform/toolkit/ScreenCursors.h"
#include "storage/VlWndProcHook.h"

namespace veltrum::storage::testing {
namespace {

namespace fs = std::filesystem;

class FormPlacement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Application(false); }
  void SetUp() override { store_ = OpenStore(dir_ / "Veltrum3.ini"); }
  void Store(const std::u16string& section) { store_->SetAsString(section); }
  std::u16string Content() const { return store_->AsString(); }

  TempFolder dir_;
  std::unique_ptr<TVlAppIniFileStorage> store_;
};

// A plain form with a placement component on the test store.
struct PlainForm {
  explicit PlainForm(TVlCustomAppStorage* store, TPlacementOptions options) {
    form.setObjectName("frmPlain");
    form.setGeometry(100, 100, 300, 200);
    placement = new TVlFormPlacement(&form);
    placement->SetAppStoragePath(u"P");
    placement->SetOptions(options);
    placement->SetAppStorage(store);
    placement->Loaded();
  }
  toolkit::TVlForm form;
  TVlFormPlacement* placement;
};

TEST_F(FormPlacement, RestoresThePositionOnlyWhenItIsUsable) {
  struct Case {
    const char* name;
    std::u16string stored;
    QPoint expectedTopLeft;
    TPlacementOptions options = PlacementOptions({fpState, fpLocation});
  };
  const Case cases[] = {
      {"blanks and commas separate", u"[P]\nNormPos=1 2,3 ,4\n", {1, 2}},
      {"other pixels per inch", u"[P]\nNormPos=10,20,310,220\nPixelsPerInch=120\n", {100, 100}},
      {"right not beyond left", u"[P]\nNormPos=300,20,300,220\n", {100, 100}, PlacementOptions({fpSize, fpLocation})},
      {"on no monitor", u"[P]\nNormPos=5000,5000,5300,5200\n", {100, 100}},
      {"same desktop copy preferred", u"[P]\nNormPos(800x800)=30,40,330,240\nNormPos=10,20,310,220\n", {30, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.stored);
    PlainForm plain(store_.get(), c.options);
    plain.placement->RestoreFormPlacement();
    EXPECT_EQ(plain.form.geometry().topLeft(), c.expectedTopLeft);
    EXPECT_EQ(plain.form.geometry().size(), QSize(300, 200));
  }
}

TEST_F(FormPlacement, SizeAndLocationTogetherApplyTheWholeRectangle) {
  Store(u"[P]\nNormPos=10,20,410,320\n");
  PlainForm plain(store_.get(), PlacementOptions({fpSize, fpLocation}));
  plain.placement->RestoreFormPlacement();
  EXPECT_EQ(plain.form.geometry(), QRect(10, 20, 400, 300));
}

TEST_F(FormPlacement, PixelsPerInchMismatchStillRestoresTheState) {
  Store(u"[P]\nShowCmd=3\nNormPos=10,20,310,220\nPixelsPerInch=120\n");
  PlainForm plain(store_.get(), PlacementOptions({fpState, fpLocation}));
  plain.form.show();
  plain.placement->RestoreFormPlacement();
  EXPECT_TRUE(plain.form.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(plain.form.normalGeometry().topLeft(), QPoint(100, 100));
}

// A main window stored minimised comes back at its stored place, then minimises once
// it is shown.
TEST_F(FormPlacement, MainFormStoredMinimisedMinimisesAfterItsFirstShow) {
  Store(u"[P]\nShowCmd=2\nNormPos=10,20,310,220\n");
  PlainForm plain(store_.get(), PlacementOptions({fpState, fpLocation}));
  plain.form.show();
  EXPECT_EQ(plain.form.geometry().topLeft(), QPoint(10, 20));
  EXPECT_TRUE(QTest::qWaitFor([&] { return plain.form.isMinimized(); }, 5000));
  EXPECT_EQ(plain.form.normalGeometry().topLeft(), QPoint(10, 20));
}

TEST_F(FormPlacement, TheApplicationIsIconicWhileItsMainFormIsMinimised) {
  EXPECT_EQ(toolkit::ApplicationWindowHandle(), nullptr);
  EXPECT_FALSE(toolkit::IsApplicationIconic());
  toolkit::TVlForm main;
  toolkit::TVlForm::SetMainForm(&main);
  main.show();
  EXPECT_EQ(toolkit::ApplicationWindowHandle(), &main);
  main.showMinimized();
  EXPECT_TRUE(QTest::qWaitFor([] { return toolkit::IsApplicationIconic(); }, 5000));
  toolkit::TVlForm::SetMainForm(nullptr);
}

// The start-up fills the component slots from the drag shapes of the cursor table.
TEST_F(FormPlacement, StartUpGivesTheComponentSlotsTheDragCursors) {
  EXPECT_EQ(toolkit::ScreenCursor(368).shape(), Qt::ArrowCursor) << "an empty slot is the default pointer";
  toolkit::SetScreenCursor(toolkit::crDrag, QCursor(Qt::OpenHandCursor));
  toolkit::SetScreenCursor(toolkit::crMultiDrag, QCursor(Qt::ClosedHandCursor));
  toolkit::FillComponentDragCursors();
  const Qt::CursorShape expected[] = {Qt::ClosedHandCursor, Qt::OpenHandCursor, Qt::ClosedHandCursor,
                                      Qt::ClosedHandCursor};
  for (int slot = 368; slot <= 371; ++slot)
    EXPECT_EQ(toolkit::ScreenCursor(slot).shape(), expected[slot - 368]) << slot;
  EXPECT_EQ(toolkit::ScreenCursor(372).shape(), Qt::ArrowCursor);
}

// Links save and load with the placement and leave it when either goes.
TEST_F(FormPlacement, LinksAreToldToSaveAndLoadWithThePlacement) {
  struct Link : TVlFormPlacementLink {
    std::string calls;
    void SavePlacement() override { calls += 's'; }
    void LoadPlacement() override { calls += 'l'; }
  };
  Link kept;
  {
    PlainForm plain(store_.get(), PlacementOptions({fpState}));
    kept.SetFormPlacement(plain.placement);
    {
      Link gone;
      gone.SetFormPlacement(plain.placement);
    }
    plain.placement->SaveFormPlacement();
    plain.placement->RestoreFormPlacement();
    EXPECT_EQ(kept.calls, "sl");
  }
  EXPECT_EQ(kept.FormPlacement(), nullptr) << "the placement's end unlinks it";
}

TEST_F(FormPlacement, EmptyOptionsWriteOnlyTheVersion) {
  PlainForm plain(store_.get(), 0);
  plain.form.show();
  plain.form.close();
  EXPECT_EQ(Content(), u"[P]\r\nFormVersion=0\r\n\r\n");
}

TEST_F(FormPlacement, VersionCheckDecidesWhatIsRestored) {
  for (const int version : {0, 1}) {
    SCOPED_TRACE(version);
    Store(u"[P]\nFormVersion=0\nShowCmd=1\nNormPos=10,20,310,220\n");
    PlainForm plain(store_.get(), PlacementOptions({fpState, fpLocation}));
    plain.placement->SetVersion(version);
    int restoreEvents = 0;
    plain.placement->SetOnRestorePlacement([&](TVlFormPlacement&) { ++restoreEvents; });
    plain.placement->RestoreFormPlacement();
    EXPECT_TRUE(plain.placement->Restored());
    EXPECT_EQ(restoreEvents, version == 0 ? 1 : 0);
    EXPECT_EQ(plain.form.geometry().topLeft(), version == 0 ? QPoint(10, 20) : QPoint(100, 100));
  }
}

TEST_F(FormPlacement, SavesOnEveryCloseAndNotAgainOnDestruction) {
  int saves = 0;
  {
    PlainForm plain(store_.get(), PlacementOptions({fpState, fpLocation}));
    plain.placement->SetOnSavePlacement([&](TVlFormPlacement&) { ++saves; });
    plain.form.show();
    plain.form.close();
    plain.form.show();
    plain.form.close();
    EXPECT_EQ(saves, 2);
  }
  EXPECT_EQ(saves, 2);
  // Without a close, destruction saves.
  {
    PlainForm plain(store_.get(), PlacementOptions({fpState}));
    plain.placement->SetOnSavePlacement([&](TVlFormPlacement&) { ++saves; });
    plain.form.show();
  }
  EXPECT_EQ(saves, 3);
}

TEST_F(FormPlacement, WindowHookOnARealControlSeesItsEvents) {
  toolkit::TVlForm form;
  auto* edit = new toolkit::TVlEdit(&form);
  TVlWindowHook hook;
  std::vector<QSize> resized;
  hook.SetBeforeMessage([](QObject*, TMessage& message, bool& handled) {
    handled = message.Msg == QEvent::KeyPress && static_cast<QKeyEvent*>(message.Event)->key() == Qt::Key_X;
  });
  // After the control's own handler: the edit has taken its new size.
  hook.SetAfterMessage([&](QObject* sender, TMessage& message, bool&) {
    EXPECT_EQ(sender, &hook);
    if (message.Msg == QEvent::Resize) resized.push_back(edit->size());
  });
  hook.SetControl(edit);
  form.show();
  edit->resize(120, 30);
  QTest::keyClicks(edit, "axb");
  EXPECT_EQ(edit->text(), "ab");
  ASSERT_FALSE(resized.empty());
  EXPECT_EQ(resized.back(), QSize(120, 30));
  hook.UnHookControl();
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(edit->text(), "abx");
}

TEST_F(FormPlacement, DialogsAskTheCloseQueryOnEveryWayTheyEnd) {
  struct Dialog : toolkit::TVlDialog {
    bool allow = true;
    void FormCloseQuery(bool& canClose) override { canClose = allow; }
  } dialog;
  dialog.setObjectName("dlgSize");
  auto* placement = new TVlFormPlacement(&dialog);
  placement->SetOptions(0);
  placement->SetAppStorage(store_.get());
  placement->Loaded();
  int saves = 0;
  placement->SetOnSavePlacement([&](TVlFormPlacement&) { ++saves; });
  dialog.show();
  dialog.allow = false;
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible()) << "a refusing close query keeps the dialog open";
  EXPECT_EQ(saves, 0);
  dialog.allow = true;
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(saves, 1);
  dialog.show();
  dialog.close();  // the title bar's close button: a reject
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(saves, 2);
}

TEST_F(FormPlacement, PathMacroAndMissingStore) {
  toolkit::TVlForm form;
  form.setObjectName("frmExportTreemap");
  auto* placement = new TVlFormPlacement(&form);
  placement->SetAppStoragePath(u"Sub");
  EXPECT_EQ(placement->AppStoragePath(), u"Sub\\");
  placement->SetAppStoragePath(u"%form_name%\\");
  placement->Loaded();
  EXPECT_EQ(placement->AppStoragePath(), u"frmExportTreemap\\");
  // No store: reads give their defaults and writes do nothing.
  EXPECT_FALSE(placement->IsActive());
  EXPECT_EQ(placement->ReadInteger(u"X", 7), 7);
  placement->WriteInteger(u"X", 1);
  {
    auto store = OpenStore(dir_ / "other.ini");
    placement->SetAppStorage(store.get());
    placement->WriteInteger(u"X", 5);
    EXPECT_EQ(placement->ReadInteger(u"X", 7), 5);
  }
  EXPECT_EQ(placement->AppStorage(), nullptr);
  EXPECT_EQ(placement->ReadInteger(u"X", 7), 7);
}

TEST_F(FormPlacement, AutomaticFailuresGoToTheHandlerExplicitOnesToTheCaller) {
  Store(u"[P]\nFormVersion=x\n");
  std::vector<std::string> handled;
  TVlFormPlacement::SetExceptionHandler([&](const std::exception& e) { handled.push_back(e.what()); });
  {
    PlainForm plain(store_.get(), PlacementOptions({fpState}));
    plain.form.show();
    EXPECT_EQ(handled.size(), 1u);
    EXPECT_THROW(plain.placement->RestoreFormPlacement(), EConvertError);
    EXPECT_FALSE(store_->IsUpdating());
  }
  TVlFormPlacement::SetExceptionHandler(nullptr);
}

TEST_F(FormPlacement, PreventResizeFixesTheSizeAndDropsMaximise) {
  PlainForm plain(store_.get(), PlacementOptions({fpState}));
  EXPECT_FALSE(plain.placement->FormHooked());
  plain.placement->SetPreventResize(true);
  EXPECT_TRUE(plain.placement->FormHooked());
  EXPECT_EQ(plain.form.minimumSize(), plain.form.maximumSize());
  EXPECT_FALSE(plain.form.HasMaximizeButton());
  plain.placement->SetPreventResize(false);
  EXPECT_FALSE(plain.placement->FormHooked());
  EXPECT_TRUE(plain.form.HasMaximizeButton());
  plain.placement->MinMaxInfo().Set(TVlWinMinMaxInfo::MinTrackWidth, 250);
  EXPECT_TRUE(plain.placement->FormHooked());
  EXPECT_EQ(plain.form.minimumWidth(), 250);
}

// A maximised window is never larger than the maximised size the limits give: the smaller
// of that size and the largest tracking size bounds the form.
TEST_F(FormPlacement, MaximisedSizeBoundsTheFormsLargestSize) {
  using C = TVlWinMinMaxInfo;
  struct Case {
    int maxTrack, maxSize;
    QSize expected;
  };
  const Case cases[] = {
      {0, 400, QSize(400, 400)}, {500, 400, QSize(400, 400)}, {300, 400, QSize(300, 300)}, {350, 0, QSize(350, 350)}};
  for (const Case& c : cases) {
    PlainForm plain(store_.get(), PlacementOptions({fpState}));
    TVlWinMinMaxInfo& limits = plain.placement->MinMaxInfo();
    limits.Set(C::MaxTrackWidth, c.maxTrack);
    limits.Set(C::MaxTrackHeight, c.maxTrack);
    limits.Set(C::MaxSizeWidth, c.maxSize);
    limits.Set(C::MaxSizeHeight, c.maxSize);
    EXPECT_EQ(plain.form.maximumSize(), c.expected) << c.maxTrack << " " << c.maxSize;
  }
}

// Limits of zero are no limits of the placement's: the form keeps the minimum it set.
TEST_F(FormPlacement, WithoutLimitsOfItsOwnThePlacementKeepsTheFormsMinimum) {
  toolkit::TVlForm form;
  form.setMinimumSize(320, 240);
  auto* placement = new TVlFormPlacement(&form);
  placement->SetAppStorage(store_.get());
  placement->Loaded();
  EXPECT_EQ(form.minimumSize(), QSize(320, 240));
}

// Form storage ----------------------------------------------------------------------------

TEST_F(FormPlacement, SaveBeforeAnyRestoreWritesOnlyTheVersion) {
  TestMainForm form;
  form.fstore->SetAppStorage(store_.get());
  form.fstore->Loaded();
  form.fstore->SaveFormPlacement();
  EXPECT_EQ(Content(), u"[frmVeltrumMain]\r\nFormVersion=0\r\n\r\n");
}

TEST_F(FormPlacement, EntriesFollowTheFormsComponents) {
  TestMainForm form;
  std::vector<std::u16string> props = MainStoredProps();
  props.push_back(u"  panMissing . Height ");
  props.push_back(u"nodot");
  props.push_back(u" cbShowFolders . checked ");
  form.fstore->SetStoredProps(props);
  form.fstore->Loaded();
  EXPECT_EQ(form.fstore->StoredProps().size(), 19u);
  delete form.check("cbShowFolders");
  EXPECT_EQ(form.fstore->StoredProps().size(), 17u);
  delete form.panel("panExt");
  EXPECT_EQ(form.fstore->StoredProps().size(), 16u);
}

TEST_F(FormPlacement, PropertiesGoToTheSubFolderAndKeepTheirCase) {
  TestMainForm form;
  form.fstore->SetStoredProps({u" actRunAsAdmin . Checked", u"actAutoScan.CHECKED"});
  form.fstore->SetStoredPropsPath(u"Props");
  form.fstore->SetOptions(0);
  form.fstore->SetAppStorage(store_.get());
  form.fstore->Loaded();
  form.show();
  form.close();
  EXPECT_EQ(Content(),
            u"[frmVeltrumMain]\r\nFormVersion=0\r\n\r\n"
            u"[frmVeltrumMain\\Props]\r\nactRunAsAdmin_Checked=FALSE\r\nactAutoScan_Checked=FALSE\r\n\r\n");
}

TEST_F(FormPlacement, TheDialogKeepsThreePropertiesAndNoPlacement) {
  toolkit::TVlForm dialog;
  dialog.setObjectName("frmExportTreemap");
  (new toolkit::TVlCheckBox(&dialog))->setObjectName("cbShadesofGray");
  auto* width = new toolkit::TVlEdit(&dialog);
  width->setObjectName("edWidth");
  width->setText("1920");
  (new toolkit::TVlEdit(&dialog))->setObjectName("edHeight");
  auto* storage = new TVlFormStorage(&dialog);
  storage->SetAppStoragePath(u"%FORM_NAME%\\");
  storage->SetOptions(0);
  storage->SetStoredProps({u"cbShadesofGray.Checked", u"edWidth.Text", u"edHeight.Text"});
  storage->SetAppStorage(store_.get());
  storage->Loaded();
  dialog.show();
  dialog.close();
  EXPECT_EQ(Content(), u"[frmExportTreemap]\r\nFormVersion=0\r\ncbShadesofGray_Checked=FALSE\r\n"
                       u"edWidth_Text=1920\r\nedHeight_Text=\r\n\r\n");
}

TEST_F(FormPlacement, StoredValuesKeepTheirTypes) {
  TestMainForm form;
  form.fstore->SetOptions(0);
  form.fstore->SetAppStorage(store_.get());
  form.fstore->SetStoredValue(u"Count", 5);
  form.fstore->SetStoredValue(u"Ratio", 0.5);
  form.fstore->SetStoredValue(u"Flag", true);
  form.fstore->SetStoredValue(u"Name", QString("abc"));
  form.fstore->SetStoredValue(u"Unsaved", 9);
  form.fstore->Loaded();
  form.fstore->RestoreFormPlacement();
  form.fstore->SaveFormPlacement();
  store_->DeleteValue(u"frmVeltrumMain\\Unsaved");
  form.fstore->SetStoredValue(u"Count", 0);
  form.fstore->SetStoredValue(u"Flag", false);
  form.fstore->RestoreFormPlacement();
  EXPECT_EQ(form.fstore->GetStoredValue(u"count"), QVariant(5));
  EXPECT_EQ(form.fstore->GetStoredValue(u"Ratio").toDouble(), 0.5);
  EXPECT_EQ(form.fstore->GetStoredValue(u"Flag"), QVariant(true));
  EXPECT_EQ(form.fstore->GetStoredValue(u"Name"), QVariant(QString("abc")));
  EXPECT_EQ(form.fstore->GetStoredValue(u"Unsaved"), QVariant(9));  // never stored: kept
  EXPECT_TRUE(form.fstore->GetStoredValue(u"None").isNull());
  // Renaming onto another name raises, onto its own name in another case does not.
  TVlStoredValue& name = *form.fstore->StoredValues().GetValue(u"Name");
  EXPECT_THROW(name.SetName(u"COUNT"), EVLException);
  EXPECT_NO_THROW(name.SetName(u"NAME"));
}

}  // namespace
}  // namespace veltrum::storage::testing
