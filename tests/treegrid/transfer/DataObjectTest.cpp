// The tree's data object: offered formats and the verdicts on requests, the rendered
// node format (the stream bytes of the selected subtrees), stored data, the format
// enumerator, and the QMimeData face Qt sees.
#include "TransferFixture.h"

#include "dragdrop/QtSourceAdapter.h"
#include "treegrid/TreeDataObject.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

namespace veltrum::grid {
namespace {

using namespace dragdrop;
using testing::TransferTree;

dragdrop::TFormatEtc Format(std::uint16_t id, std::uint32_t tymed = TYMED_HGLOBAL) {
  dragdrop::TFormatEtc format;
  format.cfFormat = id;
  format.tymed = tymed;
  return format;
}

QByteArray SelectionChunks(TBaseGridTree& tree) {
  QByteArray bytes;
  for (PGridNode node : tree.GetSortedSelection(true)) bytes += tree.SaveNodeChunk(node);
  return bytes;
}

QByteArray AsBytes(const std::vector<std::byte>& block) {
  return QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
}

TEST(DataObject, ATreeWithoutFormatsListsNoneButNamesItself) {
  TGridDrawTree tree;
  TGTDataObject object(&tree, false);
  std::unique_ptr<TEnumFormatEtc> formats;
  ASSERT_EQ(object.EnumFormatEtc(TDataDirectionFlag::Get, formats), S_OK);
  std::vector<dragdrop::TFormatEtc> got;
  EXPECT_EQ(formats->Next(1, got, nullptr), S_FALSE);
  EXPECT_TRUE(got.empty());

  TStgMedium reference;
  ASSERT_EQ(object.GetData(Format(TreeGlobals().TreeReferenceFormat), reference), S_OK);
  ASSERT_EQ(reference.hGlobal.size(), 16u);
  std::uint32_t processId = 0;
  std::uint64_t treeAddress = 0;
  std::memcpy(&processId, reference.hGlobal.data(), 4);
  std::memcpy(&treeAddress, reference.hGlobal.data() + 8, 8);
  EXPECT_EQ(processId, static_cast<std::uint32_t>(QCoreApplication::applicationPid()));
  EXPECT_EQ(treeAddress, reinterpret_cast<std::uintptr_t>(static_cast<TBaseGridTree*>(&tree)));
  EXPECT_EQ(TBaseGridTree::TreeOfDataObject(&object), &tree);

  std::vector<dragdrop::TFormatEtc> forSetting;
  EXPECT_EQ(object.EnumFormatEtc(TDataDirectionFlag::Set, forSetting), OLE_S_USEREG);
}

TEST(DataObject, QueryVerdicts) {
  TransferTree t;
  TGTDataObject object(&t.tree, false);
  const std::uint16_t data = TreeGlobals().TreeDataFormat;
  dragdrop::TFormatEtc wrongAspect = Format(data);
  wrongAspect.dwAspect = 4;
  dragdrop::TFormatEtc wrongIndex = Format(data);
  wrongIndex.lindex = 3;
  const std::vector<std::pair<dragdrop::TFormatEtc, HRESULT>> cases = {
      {Format(data), S_OK},
      {Format(data, TYMED_GDI), DV_E_TYMED},
      {wrongAspect, DV_E_DVASPECT},
      {wrongIndex, DV_E_LINDEX},
      {Format(CF_HDROP), DV_E_FORMATETC},
  };
  for (const auto& [format, verdict] : cases) EXPECT_EQ(object.QueryGetData(format), verdict);
}

TEST(DataObject, RendersTheSelectedSubtreesAsNodeChunks) {
  TransferTree t;
  t.Build("A(A1,A2),B,C(C1)");
  TGTDataObject object(&t.tree, false);
  TStgMedium empty;
  EXPECT_EQ(object.GetData(Format(TreeGlobals().TreeDataFormat), empty), E_FAIL);  // nothing selected

  t.Select({"A", "A1", "C1"});
  const QByteArray expected = SelectionChunks(t.tree);  // A with its subtree, then C1
  TStgMedium block;
  ASSERT_EQ(object.GetData(Format(TreeGlobals().TreeDataFormat), block), S_OK);
  ASSERT_EQ(block.tymed, TYMED_HGLOBAL);
  EXPECT_EQ(AsBytes(block.hGlobal).mid(4), expected);
  std::uint32_t count = 0;
  std::memcpy(&count, block.hGlobal.data(), 4);
  EXPECT_EQ(count, static_cast<std::uint32_t>(expected.size()));

  TStgMedium stream;
  ASSERT_EQ(object.GetData(Format(TreeGlobals().TreeDataFormat, TYMED_HGLOBAL | TYMED_ISTREAM), stream), S_OK);
  ASSERT_EQ(stream.tymed, TYMED_ISTREAM);
  auto* memory = dynamic_cast<TMemoryStream*>(stream.stream.get());
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->Position(), 0u);
  EXPECT_EQ(AsBytes(memory->Bytes()), expected);
}

TEST(DataObject, StoredDataIsACopyAndAdviseSinksHearOfIt) {
  TransferTree t;
  TGTDataObject object(&t.tree, false);
  int changes = 0;
  std::uint32_t connection = 0;
  std::vector<std::uint32_t> connections;
  EXPECT_EQ(object.EnumDAdvise(connections), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(object.DUnadvise(1), E_NOTIMPL);
  ASSERT_EQ(object.DAdvise(Format(CF_TEXT), 0, [&](TGTDataObject&) { ++changes; }, connection), S_OK);

  const std::uint16_t custom = RegisterClipboardFormat(QStringLiteral("application/x-test-feedback"));
  TStgMedium first;
  first.tymed = TYMED_HGLOBAL;
  first.hGlobal = {std::byte{1}, std::byte{2}};
  ASSERT_EQ(object.SetData(Format(custom), first, false), S_OK);
  first.hGlobal[0] = std::byte{9};  // the caller's block stays the caller's
  TStgMedium second;
  second.tymed = TYMED_HGLOBAL;
  second.hGlobal = {std::byte{3}};
  ASSERT_EQ(object.SetData(Format(custom), second, true), S_OK);  // replaces the first copy
  TStgMedium got;
  ASSERT_EQ(object.GetData(Format(custom), got), S_OK);
  EXPECT_EQ(got.hGlobal, std::vector<std::byte>{std::byte{3}});
  EXPECT_EQ(changes, 2);

  TStgMedium picture;
  picture.tymed = TYMED_GDI;
  EXPECT_EQ(object.SetData(Format(custom, TYMED_HGLOBAL | TYMED_GDI), picture, false), DV_E_TYMED);
  EXPECT_EQ(object.DUnadvise(connection), S_OK);
}

TEST(DataObject, EnumeratorNextSkipResetClone) {
  TEnumFormatEtc formats(nullptr, {Format(1), Format(13), Format(15)});
  std::vector<dragdrop::TFormatEtc> got;
  std::uint32_t fetched = 99;
  EXPECT_EQ(formats.Next(1, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(formats.Next(3, got, &fetched), S_FALSE);  // two were left
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(got.back().cfFormat, 15);
  EXPECT_EQ(formats.Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);

  EXPECT_EQ(formats.Reset(), S_OK);
  EXPECT_EQ(formats.Skip(1), S_OK);
  std::unique_ptr<TEnumFormatEtc> clone;
  ASSERT_EQ(formats.Clone(clone), S_OK);
  EXPECT_EQ(clone->Tree(), nullptr);
  EXPECT_EQ(formats.Skip(2), S_OK);  // exactly two left: at the end now
  EXPECT_EQ(formats.Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(formats.Skip(1), S_FALSE);
  EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(got.front().cfFormat, 13);
}

TEST(DataObject, QtSeesTheFormatsAsMimeTypesAndRendersThemOnRequest) {
  TransferTree t;
  t.Build("A(A1),B");
  t.Select({"A"});
  auto object = std::make_shared<TGTDataObject>(&t.tree, false);
  TDataObjectMimeData mime(object, {TreeGlobals().TreeReferenceFormat});
  EXPECT_TRUE(mime.formats().contains(QStringLiteral("Grid Tree Data")));
  EXPECT_TRUE(mime.hasText());
  EXPECT_EQ(mime.text(), QStringLiteral("A\r\n"));  // the selected node as text
  const QByteArray block = mime.data(QStringLiteral("Grid Tree Data"));
  EXPECT_EQ(block.mid(4), SelectionChunks(t.tree));
}

}  // namespace
}  // namespace veltrum::grid
