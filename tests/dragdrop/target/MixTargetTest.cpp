// The combined target: which data formats may take data.
#include "dragdrop/DragDropError.h"

#include "Fakes.h"

#include <gtest/gtest.h>

namespace veltrum::dragdrop {
namespace {

using test::ProgramTarget;

std::vector<std::byte> Utf16Text(std::u16string_view text) {
  std::vector<std::byte> block(2 * (text.size() + 1));
  for (std::size_t i = 0; i < text.size(); ++i) WriteLE16(block, 2 * i, text[i]);
  return block;
}

TEST(MixTarget, DataFormatsSitAtFixedPlaces) {
  TDropMixTarget target;
  ASSERT_EQ(target.DataFormatList().Count(), 7u);
  const char* names[] = {"TFileDataFormat", "TURLDataFormat",  "TBitmapDataFormat",    "TMetaFileDataFormat",
                         "TTextDataFormat", "TFileMapDataFormat", "TDataStreamDataFormat"};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_STREQ(target.DataFormatList().Formats(i).ClassType().Name, names[i]);
  EXPECT_EQ(target.Formats(), DefaultComboFormats);
  EXPECT_TRUE(target.OptimizedMove());
}

TEST(MixTarget, TheFormatsSetDecidesWhatIsAccepted) {
  auto text = std::make_shared<TMimeDataObject>(
      std::vector<std::pair<std::uint16_t, std::vector<std::byte>>>{{CF_UNICODETEXT, Utf16Text(u"http://x/")}});
  auto both = std::make_shared<TMimeDataObject>(std::vector<std::pair<std::uint16_t, std::vector<std::byte>>>{
      {CF_UNICODETEXT, Utf16Text(u"words")}, {CF_HDROP, BuildDropFilesBlock({u"/f"})}});
  ProgramTarget program;
  EXPECT_FALSE(program.Target.HasValidFormats(*text));
  EXPECT_TRUE(program.Target.HasValidFormats(*both));

  std::u16string textInDrop = u"unset";
  std::vector<std::u16string> filesInDrop;
  program.Target.OnDrop = [&](TShiftState, const TPoint&, std::uint32_t&) {
    textInDrop = program.Target.Text();
    filesInDrop = test::Items(program.Target.Files());
  };
  std::uint32_t effect = DROPEFFECT_MOVE;
  program.Target.DragEnter(both, 0, ProgramTarget::Inside, effect);
  program.Target.Drop(both, 0, ProgramTarget::Inside, effect);
  EXPECT_EQ(filesInDrop, (std::vector<std::u16string>{u"/f"}));
  EXPECT_EQ(textInDrop, u"");

  program.Target.SetFormats(0);
  EXPECT_FALSE(program.Target.HasValidFormats(*both));
  program.Target.SetFormats(DefaultComboFormats);
  EXPECT_TRUE(program.Target.HasValidFormats(*text));
}

TEST(MixTarget, AnAcceptFormatVetoRefusesTheDrag) {
  ProgramTarget program;
  auto files = test::FilesSource({u"/f"});
  program.Target.OnAcceptFormat = [&](const TCustomDataFormat& format, bool& accept) {
    if (&format.ClassType() == &TFileDataFormat::Class) accept = false;
  };
  EXPECT_FALSE(program.Target.HasValidFormats(*files));
  std::uint32_t effect = DROPEFFECT_MOVE;
  program.Target.DragEnter(files, 0, ProgramTarget::Inside, effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
}

TEST(MixTarget, ASourceWhoseFormatsCannotBeListedOffersNothing) {
  class Unlisted : public TMimeDataObject {
   public:
    Unlisted() : TMimeDataObject({{CF_HDROP, BuildDropFilesBlock({u"/f"})}}) {}
    HRESULT EnumFormatEtc(TDataDirectionFlag, std::vector<TFormatEtc>&) override { return E_NOTIMPL; }
  } source;
  ProgramTarget program;
  EXPECT_FALSE(program.Target.HasValidFormats(source));
}

}  // namespace
}  // namespace veltrum::dragdrop

namespace veltrum::dragdrop {
namespace {

TEST(MixTarget, PasteDeliversTheClipboardLikeADrop) {
  ProgramTarget program;
  program.Target.SetDragTypes(dtCopy | dtMove);
  std::vector<std::byte> copy{std::byte{1}, std::byte{0}, std::byte{0}, std::byte{0}};
  auto clipboard = std::make_shared<TMimeDataObject>(std::vector<std::pair<std::uint16_t, std::vector<std::byte>>>{
      {CF_HDROP, BuildDropFilesBlock({u"/clip/a.csv"})},
      {TPreferredDropEffectClipboardFormat::GetClassClipboardFormat(), copy}});
  program.Target.ClipboardDataObject = [&] { return clipboard; };
  std::vector<std::u16string> pasted;
  program.Target.OnDrop = [&](TShiftState, const TPoint&, std::uint32_t&) { pasted = test::Items(program.Target.Files()); };
  EXPECT_TRUE(program.Target.CanPasteFromClipboard());
  EXPECT_EQ(program.Target.PasteFromClipboard(), DROPEFFECT_COPY);
  EXPECT_EQ(pasted, (std::vector<std::u16string>{u"/clip/a.csv"}));
  EXPECT_EQ(clipboard->WrittenData(TPasteSucceededClipboardFormat::GetClassClipboardFormat()), copy);
  EXPECT_EQ(program.Target.DataObject(), nullptr);

  program.Target.ClipboardDataObject = [] { return IDataObjectPtr(); };
  EXPECT_THROW(program.Target.PasteFromClipboard(), EDragDropError);
}

}  // namespace
}  // namespace veltrum::dragdrop
