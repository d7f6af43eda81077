// A clipboard that lives in the test (no desktop clipboard is touched) and string
// trees that offer the node format, for the clipboard and drag tests.
#pragma once

#include "../stringtree/StringTreeFixture.h"

#include "platform/toolkit/Clipboard.h"

#include <memory>
#include <string>
#include <vector>

namespace veltrum::grid::testing {

// Holds what was set. With `foreign` the data reads as another process's: the tree
// never sees its own object, only the bytes.
class FakeClipboard : public toolkit::TClipboardService {
 public:
  explicit FakeClipboard(bool foreign = false) : foreign_(foreign) { previous_ = toolkit::SetClipboardService(this); }
  ~FakeClipboard() override {
    data_.reset();
    toolkit::SetClipboardService(previous_);
  }
  bool SetMimeData(std::unique_ptr<QMimeData> data) override {
    if (refuse) return false;
    data_ = std::move(data);
    ++sets;
    return true;
  }
  const QMimeData* MimeData() override { return data_.get(); }
  const QMimeData* OwnData() override { return foreign_ ? nullptr : data_.get(); }
  void Clear() override { data_.reset(); }
  // What another program would put there.
  void Replace(std::unique_ptr<QMimeData> data) { data_ = std::move(data); }

  bool refuse = false;
  int sets = 0;

 private:
  bool foreign_;
  std::unique_ptr<QMimeData> data_;
  toolkit::TClipboardService* previous_ = nullptr;
};

// A string tree that offers its nodes and its text to the clipboard and to drags.
class TransferTree : public TextTree {
 public:
  TransferTree() {
    tree.SetClipboardFormats({QStringLiteral("Grid Tree Data"), QStringLiteral("Unicode text")});
    tree.resize(300, 200);
    auto& options = tree.TreeOptions();
    options.SetSelectionOptions(options.SelectionOptions() | toMultiSelect);
  }
  // The main-column texts in tree order, with "/" for each level: "A,/A1,B".
  std::string Outline() {
    std::string out;
    for (PGridNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
      if (!out.empty()) out += ',';
      out += std::string(tree.GetNodeLevel(node), '/') + tree.Text(node, NoColumn).toStdString();
    }
    return out;
  }
  void Select(std::initializer_list<const char*> names) {
    tree.ClearSelection();
    for (const char* name : names) tree.SetSelected(nodes.at(name), true);
  }
};

}  // namespace veltrum::grid::testing
