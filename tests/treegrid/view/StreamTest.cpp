// The header and column streams: round trips, every version from -1 to 6, and
// corrupt input (short streams, bad lengths, a position array that is no
// permutation), which must raise the tree's error and leave sound columns.
#include "treegrid/TreeGrid.h"
#include "treegrid/detail/StreamIo.h"

#include <QBuffer>
#include <QFont>

#include <gtest/gtest.h>

#include <random>

namespace veltrum::grid {
namespace {

using detail::WriteInt32;

QByteArray Saved(const TGTHeader& header) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  header.SaveToStream(buffer);
  return buffer.data();
}

void Load(TGTHeader& header, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  header.LoadFromStream(buffer);
}

void FillHeader(TBaseGridTree& tree) {
  TGTHeader& header = tree.Header();
  const char* captions[] = {"Name", "Größe", "Zeit"};
  for (int i = 0; i < 3; ++i) {
    TGridTreeColumn* column = header.Columns().Add();
    column->SetText(QString::fromUtf8(captions[i]));
    column->SetWidth(60 + 10 * i);
    column->SetTag(i + 7);
  }
  header.Columns()[1].SetAlignment(taRightJustify);
  header.Columns()[2].SetCaptionAlignment(taCenter);
  header.Columns()[2].SetPosition(0);
  header.Columns().SetDefaultWidth(77);
  header.SetSortColumn(1);
  header.SetSortDirection(sdDescending);
  header.SetMainColumn(1);
  header.SetOptions(hoColumnResize | hoVisible | hoShowSortGlyphs);
}

TEST(HeaderStream, RoundTripOfTheCurrentVersion) {
  TGridDrawTree source, target;
  FillHeader(source);
  Load(target.Header(), Saved(source.Header()));
  EXPECT_TRUE(target.Header().Columns().Equals(source.Header().Columns()));
  EXPECT_EQ(target.Header().SortColumn(), 1);
  EXPECT_EQ(target.Header().SortDirection(), sdDescending);
  EXPECT_EQ(target.Header().MainColumn(), 1);
  EXPECT_EQ(target.Header().Options(), source.Header().Options());
  EXPECT_EQ(target.Header().Columns().DefaultWidth(), 77);
  EXPECT_EQ(target.Header().Columns()[2].CaptionAlignment(), taCenter);
  EXPECT_EQ(Saved(target.Header()), Saved(source.Header()));
}

// A loaded font changes the header as a font change does: the header grows to fit it.
TEST(HeaderStream, ALoadedFontFitsTheHeight) {
  TGridDrawTree source, target;
  QFont large = source.Header().Font();
  large.setPixelSize(40);
  source.Header().SetFont(large);
  source.Header().SetHeight(19);
  Load(target.Header(), Saved(source.Header()));
  EXPECT_GE(target.Header().Height(), 40);
}

// One header stream of version V holding one column, with the fields V has.
QByteArray VersionedStream(int version, bool marker = true) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (marker) {
    WriteInt32(buffer, -1);
    WriteInt32(buffer, version);
  }
  WriteInt32(buffer, 1);  // one column
  detail::WriteUtf16(buffer, QStringLiteral("Col"));
  detail::WriteUtf16(buffer, QStringLiteral("Hint"));
  for (int v : {90, 10, 10000, 0, -1, 0, 4, 3, 0}) WriteInt32(buffer, v);
  WriteInt32(buffer, static_cast<int>(coVisible | coUseCaptionAlignment));
  if (version >= 1) {
    WriteInt32(buffer, 42);                // tag
    WriteInt32(buffer, taRightJustify);    // alignment
  }
  if (version >= 2) WriteInt32(buffer, 0x123456);
  if (version >= 6) WriteInt32(buffer, taCenter);
  WriteInt32(buffer, 0);  // position array
  if (version >= 5) WriteInt32(buffer, 66);
  for (int v : {0, static_cast<int>(toolkit::clBtnFace), 21, static_cast<int>(hoVisible), 0}) WriteInt32(buffer, v);
  WriteInt32(buffer, 0);     // font colour
  WriteInt32(buffer, -12);   // font height
  WriteInt32(buffer, 4);
  buffer.write("Sans");
  WriteInt32(buffer, 0);
  WriteInt32(buffer, 1);     // bold
  if (version >= 1) {
    WriteInt32(buffer, 0);   // main column
    WriteInt32(buffer, 0);   // sort column
    WriteInt32(buffer, sdDescending);
  }
  if (version >= 5) {
    for (int v : {0, 500, 12, 21, 0, 90, 0, 0}) WriteInt32(buffer, v);
  }
  return buffer.data();
}

TEST(HeaderStream, EveryVersionReadsTheFieldsItHas) {
  for (int version : {-1, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(version);
    TGridDrawTree tree;
    Load(tree.Header(), VersionedStream(version, version >= 0));
    const TGridTreeColumn& column = tree.Header().Columns()[0];
    EXPECT_EQ(column.Text(), QStringLiteral("Col"));
    EXPECT_EQ(column.Width(), 90);
    EXPECT_EQ(column.Has(coUseCaptionAlignment), version >= 3) << "options apply from version 3";
    EXPECT_EQ(column.Tag(), version >= 1 ? 42 : 0);
    EXPECT_EQ(column.Alignment(), version >= 1 ? taRightJustify : taLeftJustify);
    EXPECT_EQ(column.Color(), version >= 2 ? 0x123456 : tree.Color());
    if (version >= 6) {
      EXPECT_EQ(column.CaptionAlignment(), taCenter);
    }
    EXPECT_EQ(tree.Header().Columns().DefaultWidth(), version >= 5 ? 66 : 50);
    EXPECT_EQ(tree.Header().SortDirection(), version >= 1 ? sdDescending : sdAscending);
    EXPECT_EQ(tree.Header().MaxHeight(), version >= 5 ? 500 : 10000);
    EXPECT_EQ(tree.Header().Height(), 21);
    EXPECT_TRUE(tree.Header().Font().bold());
  }
}

TEST(HeaderStream, APositionArrayThatIsNoPermutationIsRefused) {
  TGridDrawTree source;
  FillHeader(source);
  QByteArray bytes = Saved(source.Header());
  // The position array follows the three column records: find it by saving the
  // columns alone and patch its second entry to repeat the first.
  QBuffer columns;
  columns.open(QIODevice::WriteOnly);
  source.Header().Columns().SaveToStream(columns);
  const int arrayStart = 8 + static_cast<int>(columns.data().size()) - 4 - 12;
  bytes.replace(arrayStart + 4, 4, bytes.mid(arrayStart, 4));
  TGridDrawTree target;
  EXPECT_THROW(Load(target.Header(), bytes), EGridTreeError);
  const TGridTreeColumns& loaded = target.Header().Columns();
  ASSERT_EQ(static_cast<int>(loaded.PositionToIndex().size()), loaded.Count());
  for (int p = 0; p < loaded.Count(); ++p) EXPECT_EQ(loaded.PositionToIndex()[static_cast<std::size_t>(p)], p);
}

TEST(HeaderStream, CorruptStreamsRaiseAndNeverReadOutOfBounds) {
  TGridDrawTree source;
  FillHeader(source);
  const QByteArray good = Saved(source.Header());
  for (int cut = 0; cut < good.size(); cut += 3) {
    TGridDrawTree target;
    EXPECT_THROW(Load(target.Header(), good.left(cut)), EGridTreeError) << cut;
  }
  std::mt19937 random(12);
  for (int round = 0; round < 400; ++round) {
    QByteArray bytes = good;
    for (int flips = 0; flips < 3; ++flips)
      bytes[static_cast<int>(random() % static_cast<unsigned>(bytes.size()))] = static_cast<char>(random());
    TGridDrawTree target;
    try {
      Load(target.Header(), bytes);
    } catch (const EGridTreeError&) {
    }
    const TGridTreeColumns& loaded = target.Header().Columns();
    EXPECT_EQ(static_cast<int>(loaded.PositionToIndex().size()), loaded.Count());
  }
}

}  // namespace
}  // namespace veltrum::grid
