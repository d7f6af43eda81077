// The format map's ordering, the tiers, the data format's reading loop, the id table.
#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/DataFormat.h"
#include "dragdrop/FeedbackFormats.h"
#include "dragdrop/TextFormats.h"

#include "dragdrop/DragDropError.h"
#include "platform/DebugLog.h"
#include "platform/ErrorText.h"

#include "Blocks.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::dragdrop {
namespace {

using test::Source;

// Stand-in classes, so the map's rules are tested on their own.
const TDataFormatClass DataA{"DataA", nullptr, nullptr};
const TDataFormatClass DataB{"DataB", nullptr, nullptr};
const TClipboardFormatClass Clip1{"Clip1", nullptr, nullptr, ddRead, nullptr};
const TClipboardFormatClass Clip2{"Clip2", nullptr, nullptr, ddRead, nullptr};
const TClipboardFormatClass Clip3{"Clip3", nullptr, nullptr, ddRead, nullptr};
const TClipboardFormatClass Clip3Child{"Clip3Child", &Clip3, nullptr, ddRead, nullptr};

std::vector<const TClipboardFormatClass*> Order(const TDataFormatMap& map, const TDataFormatClass& data) {
  std::vector<const TClipboardFormatClass*> order;
  for (const auto& entry : map.Entries())
    if (entry.DataFormat == &data) order.push_back(entry.ClipboardFormat);
  return order;
}

TEST(FormatMap, EqualPrioritiesPutTheLaterRegistrationFirst) {
  TDataFormatMap map;
  map.Add(DataA, Clip1, 0, ccBoth);
  map.Add(DataA, Clip2, -1, ccBoth);
  map.Add(DataA, Clip3, 0, ccBoth);
  EXPECT_EQ(Order(map, DataA), (std::vector{&Clip2, &Clip3, &Clip1}));
}

TEST(FormatMap, ALowerPriorityGoesBeforeTheVeryFirstEntry) {
  TDataFormatMap map;
  map.Add(DataA, Clip1, 5, ccBoth);
  map.Add(DataA, Clip2, 1, ccBoth);
  ASSERT_EQ(map.Entries().size(), 2u);
  EXPECT_EQ(map.Entries()[0].ClipboardFormat, &Clip2);
}

TEST(FormatMap, ARegistrationAgainKeepsOneEntryWithTheUnion) {
  TDataFormatMap map;
  map.Add(DataA, Clip1, 0, ccWriteToDataFormat);
  map.Add(DataB, Clip2, 0, ccBoth);
  map.Add(DataA, Clip1, 0, ccReadFromDataFormat);
  ASSERT_EQ(map.Entries().size(), 2u);
  EXPECT_EQ(map.Entries()[1].DataFormat, &DataA);  // moved to the end, resorted
  EXPECT_EQ(map.Entries()[1].Capabilities, ccBoth);
  // An entry of a descendant class matches a registration of its parent.
  map.Add(DataA, Clip3Child, 0, ccBoth);
  map.Add(DataA, Clip3, 0, ccWriteToDataFormat);
  EXPECT_EQ(map.Entries().size(), 3u);
}

TEST(FormatMap, OnlyAReadingRegistrationSetsThePriority) {
  TDataFormatMap map;
  map.Add(DataA, Clip1, 5, ccWriteToDataFormat);
  EXPECT_EQ(map.Entries()[0].Priority, 0);
  map.Add(DataA, Clip1, 7, ccBoth);
  EXPECT_EQ(map.Entries()[0].Priority, 7);
}

// The registrations' names act as Add and Delete: the same steps leave the same map.
TEST(FormatMap, RegisterAndUnregisterFormatMapAreAddAndDelete) {
  struct Step {
    bool Register;
    const TDataFormatClass* Data;
    const TClipboardFormatClass* Clip;
    std::int32_t Priority;
    TConversionCapabilities Capabilities;
  };
  const Step steps[] = {
      {true, &DataA, &Clip1, 3, ccBoth},
      {true, &DataA, &Clip2, 1, ccBoth},
      {true, &DataB, &Clip3Child, 0, ccWriteToDataFormat},
      {true, &DataA, &Clip1, 0, ccWriteToDataFormat},  // again: one entry, moved and resorted
      {false, &DataB, &Clip3, 0, 0},                   // a descendant's entry matches its parent
      {false, &DataA, &Clip2, 0, 0},
  };
  const auto same = [](const TDataFormatMap& a, const TDataFormatMap& b) {
    return std::equal(a.Entries().begin(), a.Entries().end(), b.Entries().begin(), b.Entries().end(),
                      [](const TDataFormatMapEntry& x, const TDataFormatMapEntry& y) {
                        return x.DataFormat == y.DataFormat && x.ClipboardFormat == y.ClipboardFormat &&
                               x.Priority == y.Priority && x.Capabilities == y.Capabilities;
                      });
  };
  TDataFormatMap added, registered;
  for (const Step& step : steps) {
    if (step.Register) {
      added.Add(*step.Data, *step.Clip, step.Priority, step.Capabilities);
      registered.RegisterFormatMap(*step.Data, *step.Clip, step.Priority, step.Capabilities);
    } else {
      added.Delete(*step.Data, *step.Clip);
      registered.UnregisterFormatMap(*step.Data, *step.Clip);
    }
    EXPECT_TRUE(same(added, registered)) << step.Data->Name << " " << step.Clip->Name;
  }
  EXPECT_EQ(registered.Entries().size(), 1u);
}

TEST(FormatMap, TiersFollowCapabilitiesAndDirection) {
  RegisterAllFormats();
  TDataFormatMap map;
  map.Add(DataA, TPerformedDropEffectClipboardFormat::Class, 0, ccReadFromDataFormat);  // direction: write
  map.Add(DataA, TAnsiTextClipboardFormat::Class, 0, ccWriteToDataFormat);
  TClipboardFormats target, source;
  map.GetClipboardFormats(DataA, target, TDragDropTier::ddtTarget);
  map.GetClipboardFormats(DataA, source, TDragDropTier::ddtSource);
  ASSERT_EQ(target.Count(), 1u);
  EXPECT_EQ(&target.Formats(0).ClassType(), &TAnsiTextClipboardFormat::Class);
  EXPECT_EQ(source.Count(), 1u);
  EXPECT_EQ(&source.Formats(0).ClassType(), &TPerformedDropEffectClipboardFormat::Class);
}

TEST(FormatMap, TheTextFormatsAreTriedInTheirFixedOrder) {
  RegisterAllFormats();
  TTextDataFormat text(TDataFormatDirection::dfdProvider);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < text.CompatibleFormats().Count(); ++i)
    names.push_back(text.CompatibleFormats().Formats(i).ClassType().Name);
  std::vector<std::string> expected{"TUnicodeTextClipboardFormat", "TRichTextClipboardFormat",
                                    "TOEMTextClipboardFormat", "TLocaleClipboardFormat", "TAnsiTextClipboardFormat"};
  ASSERT_GE(names.size(), expected.size());
  EXPECT_EQ(std::vector(names.begin(), names.begin() + 5), expected);
}

TEST(DataFormat, ReadingGoesOnWhileDataIsStillNeeded) {
  RegisterAllFormats();
  TFeedbackDataFormat feedback(TDataFormatDirection::dfdProvider);
  auto preferred = test::Block({2, 0, 0, 0});
  auto performed = test::Block({1, 0, 0, 0});
  auto source = Source({{TPreferredDropEffectClipboardFormat::GetClassClipboardFormat(), preferred},
                        {TPerformedDropEffectClipboardFormat::GetClassClipboardFormat(), performed}});
  EXPECT_TRUE(feedback.GetData(*source));
  EXPECT_EQ(feedback.PreferredDropEffect(), 2u);
  EXPECT_EQ(feedback.PerformedDropEffect(), 1u);
  EXPECT_TRUE(feedback.NeedsData());
}

TEST(DataFormat, AMissingFormatFailsTheRead) {
  RegisterAllFormats();
  TPreferredDropEffectClipboardFormat preferred;
  auto source = Source({});
  EXPECT_FALSE(preferred.GetData(*source));
  EXPECT_EQ(preferred.Value(), 0u);
  EXPECT_TRUE(preferred.HasData());
}

TEST(ClipboardFormatNames, PredefinedAndRegisteredNames) {
  EXPECT_EQ(ClipboardFormatToString(15), QStringLiteral("CF_HDROP"));
  EXPECT_EQ(ClipboardFormatToString(1), QStringLiteral("CF_TEXT"));
  EXPECT_EQ(ClipboardFormatToString(17), QStringLiteral("CF_DIBV5"));
  EXPECT_EQ(ClipboardFormatToString(142), QStringLiteral("CF_DSPENHMETAFILE"));
  EXPECT_EQ(ClipboardFormatToString(0xFFF0), QString());
  std::uint16_t id = RegisterClipboardFormat(QStringLiteral("Veltrum Test Format"));
  EXPECT_GE(id, FirstRegisteredFormat);
  EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("veltrum test FORMAT")), id);
  EXPECT_EQ(ClipboardFormatToString(id), QStringLiteral("Veltrum Test Format"));
  // A format's own name is the one registered for its id; a standard id has none.
  EXPECT_EQ(TPerformedDropEffectClipboardFormat().GetClipboardFormatName(), QStringLiteral("Performed DropEffect"));
  EXPECT_EQ(TAnsiTextClipboardFormat().GetClipboardFormatName(), QString());
}

TEST(WideStrings, CopiedWithATerminatorAndNeverPastTheSource) {
  char16_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(CopyWideString(buffer, u"abcdef", 3), buffer);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  CopyWideString(buffer, u"xy", 6);  // the string holds two: two and the terminator
  EXPECT_EQ(std::u16string(buffer), u"xy");
  EXPECT_EQ(buffer[4], u'#');  // nothing read or written past the string
  errno = ENOENT;
  EXPECT_THROW(RaiseOSError(), EDragDropError);
  try {
    errno = EACCES;
    RaiseOSError();
  } catch (const EDragDropError& error) {
    EXPECT_EQ(std::string(error.what()), "System error 13: " + platform::ErrorText(EACCES));
  }
}

// The formats' end frees the map and the registry; whatever comes after it (the
// destructor of another static object) registers nothing and finds a fresh, empty map,
// which the debug log tells. Run in a child process: the end is for good.
TEST(FormatRegistriesDeathTest, AfterTheEndRegistrationsAreIgnoredAndALateLookUpStartsAfresh) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int code = 1;
        {
          const veltrum::testing::TempFolder folder;
          setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
          platform::InitDebugLog();
          platform::DebugLogEnabled = true;
          RegisterAllFormats();
          const bool filled = !TDataFormatMap::Instance().Entries().empty();
          EndDragDropFormats();
          RegisterDataFormat(TTextDataFormat::Class);
          RegisterCompatibleFormat(DataA, Clip1, 0);
          const bool ignored = DragDropShuttingDown() && TDataFormatClasses::Instance().Count() == 0 &&
                               TDataFormatMap::Instance().Entries().empty();
          const std::string log = veltrum::testing::ReadFile(platform::DebugLogFileName());
          const bool told = log.find("DragDrop.TDataFormatMap recreated during shutdown") != std::string::npos &&
                            log.find("DragDrop.TDataFormatClasses recreated during shutdown") != std::string::npos;
          code = filled && ignored && told ? 0 : 1;
        }
        std::exit(code);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace veltrum::dragdrop
