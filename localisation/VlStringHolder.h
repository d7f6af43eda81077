// TVlStrHolder: a list of text lines carried as form data ("InternalVer" and
// "StrData", optionally scrambled with a key), with macros: named placeholders marked
// by a macro character ("%Name") whose values can be substituted into the text.
//
// The program reads its list of interface languages from one holder (lines "code
// blank English-name"). Everything runs on the UI thread.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace veltrum::l10n {

class TVlMacros;

class TVlMacro {
 public:
  using TMacroTextEvent = std::function<void(TVlMacro& Sender, const QVariant& Data, QString& Text)>;

  explicit TVlMacro(TVlMacros* collection = nullptr) : owner_(collection) {}

  const QString& Name() const { return FName; }
  // Raises EVLException "String list does not allow duplicates" when the collection
  // holds another macro of that name (compared without regard to case).
  void SetName(const QString& name);
  // The value as text (empty for no value), then OnGetText may change it.
  QString Text();
  TVlMacros* Macros() const { return owner_; }
  void Assign(const TVlMacro& source);
  void Clear() { Value = QVariant(); }
  bool IsEqual(const TVlMacro& other) const;

  QVariant Value;  // invalid: no value
  TMacroTextEvent OnGetText;

 private:
  friend class TVlMacros;
  TVlMacros* owner_;
  QString FName;
};

class TVlMacros {
 public:
  TVlMacros() = default;
  TVlMacros(const TVlMacros& other) { *this = other; }
  TVlMacros& operator=(const TVlMacros& other);

  int Count() const { return static_cast<int>(items_.size()); }
  TVlMacro& Items(int index) { return *items_.at(static_cast<std::size_t>(index)); }
  const TVlMacro& Items(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
  int IndexOf(const QString& AName) const;
  TVlMacro* FindMacro(const QString& Value);
  // Raises EVLException "Invalid property value" for an unknown name.
  TVlMacro& MacroByName(const QString& Value);
  TVlMacro& CreateMacro(const QString& MacroName);
  void AddMacro(std::unique_ptr<TVlMacro> Value);
  std::unique_ptr<TVlMacro> RemoveMacro(TVlMacro* Value);
  void Clear() { items_.clear(); }

  // Each macro of Value gives its value to the macro of the same name here, if any.
  void AssignValues(const TVlMacros& Value);
  bool IsEqual(const TVlMacros& Value) const;
  // Scans Value for references (each becomes "?", a doubled macro character becomes
  // one); with DoCreate the collection becomes the macros found, in order of first
  // appearance, keeping the values of those it had. Returns the scanned text.
  QString ParseString(const QString& Value, bool DoCreate, QChar SpecialChar);
  // Names separated by ";".
  void GetMacroList(std::vector<TVlMacro*>& List, const QString& MacroNames);
  QVariant GetMacroValue(const QString& MacroName);
  void SetMacroValue(const QString& MacroName, const QVariant& Value);

 private:
  std::vector<std::unique_ptr<TVlMacro>> items_;
};

// What a sorted holder does with a line it holds already (compared without regard to
// case): leave it out, take it, or refuse it with EStringListError.
enum TDuplicates { dupIgnore, dupAccept, dupError };

class EStringListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TVlStrHolder {
 public:
  using TNotifyEvent = std::function<void(TVlStrHolder& Sender)>;
  static constexpr int kWrittenInternalVer = 2;

  TVlStrHolder() = default;
  explicit TVlStrHolder(const QStringList& lines) { SetStrings(lines); }
  // A holder as read from form data: "InternalVer" (0 when absent) and "StrData".
  static TVlStrHolder FromStrData(int internalVer, const QStringList& strData);

  // The held lines (the live list).
  const QStringList& GetHolderStrings() const { return FStrings; }
  void SetStrings(const QStringList& lines);
  void Clear() { SetStrings({}); }
  // Takes a copy of the lines of a list or of another holder; gives its lines to a list.
  void Assign(const QStringList& source) { SetStrings(source); }
  void Assign(const TVlStrHolder& source) {
    if (&source != this) SetStrings(source.GetHolderStrings());
  }
  void AssignTo(QStringList& target) const { target = FStrings; }
  // The lines the list has room for without growing. A capacity below the number of
  // lines raises EStringListError "List capacity out of bounds (%d)".
  int Capacity() const { return static_cast<int>(FStrings.capacity()); }
  void SetCapacity(int value);
  // Sorted keeps the lines in order without regard to case (turning it on sorts them);
  // Duplicates then decides about a line held already. Unsorted, every line is taken.
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  QString CommaText() const;
  void SetCommaText(const QString& text);

  QString KeyString;
  QChar MacroChar() const { return FMacroChar; }
  void SetMacroChar(QChar c);
  TVlMacros& Macros() { return FMacros; }
  void SetMacros(const TVlMacros& macros) { FMacros.AssignValues(macros); }
  int MacroCount() const { return FMacros.Count(); }
  TVlMacro& MacroByName(const QString& MacroName) { return FMacros.MacroByName(MacroName); }
  // The lines (each followed by CR LF) with every macro that has a value substituted.
  QString ExpandMacros();

  // Form data. ReadStrData decodes by the version read before (FReserved) and, like
  // any reading, neither raises the change events nor rebuilds the macros.
  void ReadInternalVer(int version) { FReserved = version; }
  void ReadStrData(const QStringList& items);
  QStringList WriteStrData() const;  // the key, then each line encoded (version 2)
  bool StrDataNeedsWriting(const TVlStrHolder* ancestor) const;

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  TNotifyEvent OnExpandMacros;

 private:
  void RebuildMacros();
  // Adds a line as the list's own Add does: in order and by Duplicates when sorted.
  void AddLine(const QString& line);

  QStringList FStrings;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  int FReserved = 0;
  TVlMacros FMacros;
  QChar FMacroChar = u'%';
};

}  // namespace veltrum::l10n
