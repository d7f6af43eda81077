// TClipboardFormats: the names of the clipboard formats one tree offers. The list
// stays sorted, holds each name once (names compared without regard to case, as the
// registry compares them), and takes only names the format registry knows for the
// owner's class or one it derives from.
#pragma once

#include "treegrid/ClipboardFormats.h"

#include <QStringList>

namespace veltrum::grid {

class TBaseGridTree;

class TClipboardFormats {
 public:
  explicit TClipboardFormats(TBaseGridTree* AOwner) : FOwner(AOwner) {}
  TBaseGridTree* Owner() const { return FOwner; }
  // The index of the name, or -1 when the registry refuses it.
  int Add(const QString& S);
  // A sorted list has no positions of its own: Insert adds like Add.
  void Insert(int Index, const QString& S);
  void Clear() { FNames.clear(); }
  int Count() const { return static_cast<int>(FNames.size()); }
  int IndexOf(const QString& S) const;
  const QStringList& Names() const { return FNames; }

 private:
  bool Accepted(const QString& S) const;
  TBaseGridTree* FOwner;
  QStringList FNames;
};

}  // namespace veltrum::grid
