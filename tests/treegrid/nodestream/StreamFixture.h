// Helpers for the tree-stream tests: saving to and loading from bytes, and a tree
// whose nodes carry a name through the user chunk.
#pragma once

#include "../model/TreeFixture.h"

#include <QBuffer>
#include <QByteArray>

namespace veltrum::grid::testing {

// The first bytes of every saved tree stream.
inline const QByteArray kStreamHeader = QByteArray::fromHex("452056005400030020004620");

inline QByteArray SavedBytes(TBaseGridTree& tree, PGridNode node = nullptr) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  tree.SaveToStream(buffer, node);
  return buffer.data();
}

inline void LoadBytes(TBaseGridTree& tree, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  tree.LoadFromStream(buffer);
}

// Stores each node's int data in a 4-byte user chunk and reads it back.
inline void WireIntData(TBaseGridTree& tree) {
  tree.OnSaveNode = [](TBaseGridTree* sender, PGridNode node, QIODevice& stream) {
    stream.write(reinterpret_cast<const char*>(sender->GetNodeData(node)), sizeof(int));
  };
  tree.OnLoadNode = [](TBaseGridTree* sender, PGridNode node, QIODevice& stream) {
    stream.read(reinterpret_cast<char*>(sender->GetNodeData(node)), sizeof(int));
  };
}

}  // namespace veltrum::grid::testing
