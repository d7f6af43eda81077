// The folder-shaped tree the tree-grid benchmarks measure (100 top folders, 100
// sub-folders each, 99 entries below each of those), its row texts and icon, and the
// peer's QAbstractItemModel over the same rows.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>

namespace bench_folder_tree {

constexpr int TopFolders = 100;
constexpr int SubFolders = 100;
constexpr int Entries = 99;

// Row n's texts, made on demand by both contenders alike.
inline QString NameOf(int n) { return QStringLiteral("Folder %1").arg(n); }
inline QString SizeOf(int n) { return QStringLiteral("%1 MB").arg((n * 7919) % 100000); }
inline QString PercentOf(int n) { return QStringLiteral("%1.%2 %").arg((n * 13) % 100).arg(n % 10); }

inline QImage FolderIcon() {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(QColor(150, 110, 20));
  painter.setBrush(QColor(240, 200, 80));
  painter.drawRect(1, 4, 13, 10);
  painter.drawRect(1, 2, 6, 2);
  return image;
}

// The same folder tree as index arithmetic: ids 0..99 top folders, then the
// sub-folders, then the entries, each level in parent order.
class FolderModel : public QAbstractItemModel {
 public:
  FolderModel() : icon_(QPixmap::fromImage(FolderIcon())) {}

  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    if (!parent.isValid()) return createIndex(row, column, quintptr(row));
    const quintptr id = parent.internalId();
    if (id < TopFolders) return createIndex(row, column, quintptr(TopFolders + id * SubFolders + row));
    const quintptr sub = id - TopFolders;
    return createIndex(row, column, quintptr(TopFolders + TopFolders * SubFolders + sub * Entries + row));
  }
  QModelIndex parent(const QModelIndex& child) const override {
    const quintptr id = child.internalId();
    if (id < TopFolders) return {};
    if (id < TopFolders + TopFolders * SubFolders) {
      const quintptr top = (id - TopFolders) / SubFolders;
      return createIndex(int(top), 0, top);
    }
    const quintptr sub = (id - TopFolders - TopFolders * SubFolders) / Entries;
    return createIndex(int(sub % SubFolders), 0, quintptr(TopFolders + sub));
  }
  int rowCount(const QModelIndex& parent) const override {
    if (!parent.isValid()) return TopFolders;
    if (parent.column() != 0) return 0;
    const quintptr id = parent.internalId();
    if (id < TopFolders) return SubFolders;
    if (id < TopFolders + TopFolders * SubFolders) return Entries;
    return 0;
  }
  int columnCount(const QModelIndex&) const override { return 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    const int n = int(index.internalId());
    if (role == Qt::DisplayRole)
      return index.column() == 0 ? NameOf(n) : index.column() == 1 ? SizeOf(n) : PercentOf(n);
    if (role == Qt::DecorationRole && index.column() == 0) return icon_;
    if (role == Qt::TextAlignmentRole && index.column() > 0) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("Folder") : section == 1 ? QStringLiteral("Size") : QStringLiteral("% of Parent");
  }

 private:
  QIcon icon_;
};

}  // namespace bench_folder_tree
