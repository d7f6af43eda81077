// Objects with properties of every kind the store handles.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

#include "storage/VlCollection.h"
#include "storage/VlPropertyStore.h"

namespace veltrum::storage::testing {

// An integer type with an identifier mapping, as colours have.
using TestColor = int32_t;

class TestItem : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(int Size MEMBER Size)

 public:
  explicit TestItem(QObject* parent = nullptr) : QObject(parent) {}
  QString Caption;
  int Size = 0;
};

class TestSettings : public QObject {
  Q_OBJECT
  Q_CLASSINFO("Color.IdentType", "TestColor")
 public:
  enum TAlign { alNone, alTop, alBottom, alClient };
  Q_ENUM(TAlign)
  enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
  Q_DECLARE_FLAGS(TAnchors, TAnchor)
  Q_FLAG(TAnchors)

 private:
  Q_PROPERTY(bool Visible MEMBER Visible)
  Q_PROPERTY(int Width MEMBER Width)
  Q_PROPERTY(double Ratio MEMBER Ratio)
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(TAlign Align MEMBER Align)
  Q_PROPERTY(TAnchors Anchors READ GetAnchors WRITE SetAnchors)
  Q_PROPERTY(QStringList Lines MEMBER Lines)
  Q_PROPERTY(int Computed READ Computed)
  Q_PROPERTY(TestColor Color MEMBER Color)
  Q_PROPERTY(QObject* Child READ Child)
  Q_PROPERTY(QObject* Items READ Items)

 public:
  explicit TestSettings(QObject* parent = nullptr)
      : QObject(parent), FItems([] { return std::make_unique<TestItem>(); }) {}
  int Computed() const { return 42; }
  TAnchors GetAnchors() const { return Anchors; }
  void SetAnchors(TAnchors value) { Anchors = value; }
  QObject* Child() { return &FChild; }
  QObject* Items() { return &FItems; }
  TVlCollection& ItemCollection() { return FItems; }
  TestItem& ChildItem() { return FChild; }

  bool Visible = true;
  int Width = 0;
  double Ratio = 0;
  QString Caption;
  TAlign Align = alNone;
  TAnchors Anchors;
  QStringList Lines;
  TestColor Color = 0;

 private:
  TestItem FChild;
  TVlCollection FItems;
};

// A property store that keeps two values and publishes one of its own settings.
class TestPropertyStore : public TVlCustomPropertyStore {
  Q_OBJECT
  Q_PROPERTY(int Width MEMBER Width)
  Q_PROPERTY(int Height MEMBER Height)
  Q_PROPERTY(bool AutoLoad READ AutoLoad WRITE SetAutoLoad)

 public:
  using TVlCustomPropertyStore::TVlCustomPropertyStore;
  int Width = 0;
  int Height = 0;
};

// A component that refers to another component.
class TestLink : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* Link READ Link WRITE SetLink)

 public:
  explicit TestLink(QObject* parent = nullptr) : QObject(parent) {}
  QObject* Link() const { return FLink; }
  void SetLink(QObject* value) { FLink = value; }

 private:
  QObject* FLink = nullptr;
};

// A component whose Width setter throws what it is given to throw.
class TestThrowing : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Width READ Width WRITE SetWidth)
  Q_PROPERTY(int Height MEMBER Height)

 public:
  explicit TestThrowing(QObject* parent = nullptr) : QObject(parent) {}
  int Width() const { return 1; }
  void SetWidth(int) { Throw(); }
  std::function<void()> Throw;
  int Height = 0;
};

// A store holding a child store.
class TestParentStore : public TVlCustomPropertyStore {
  Q_OBJECT
  Q_PROPERTY(int Level MEMBER Level)
  Q_PROPERTY(QObject* Window READ Window)

 public:
  using TVlCustomPropertyStore::TVlCustomPropertyStore;
  QObject* Window() { return &FWindow; }
  TestPropertyStore& WindowStore() { return FWindow; }
  int Level = 0;

 private:
  TestPropertyStore FWindow{this};
};

}  // namespace veltrum::storage::testing
