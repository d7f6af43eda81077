// The string holder, its macro collection and the form-data codecs (VlStringHolder.h).
#include "localisation/VlStringHolder.h"
#include "localisation/detail/StripBlanks.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "storage/utils/Exceptions.h"
#include "storage/utils/VcStrings.h"
#include "storage/utils/VlVcUtils.h"

namespace veltrum::l10n {
namespace {

using storage::EVLException;

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString FromU16(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// LF, CR, blank, ")", ",", ";" and "."; nothing above 255 ends a name.
bool IsMacroNameEnd(QChar c) {
  switch (c.unicode()) {
    case u'\n': case u'\r': case u' ': case u')': case u',': case u';': case u'.':
      return true;
    default:
      return false;
  }
}

bool IsQuoteChar(QChar c) { return c == u'"' || c == u'\''; }

QString StripQuotes(QString name) {
  for (const QChar quote : {QChar(u'\''), QChar(u'"')}) {
    if (name.startsWith(quote)) name.remove(0, 1);
    if (name.endsWith(quote)) name.chop(1);
  }
  return name;
}

// The characters up to the next ";" (consumed) or the end, without surrounding blanks.
QString NextMacroName(const QString& names, qsizetype& pos) {
  const qsizetype semicolon = names.indexOf(u';', pos);
  const qsizetype end = semicolon < 0 ? names.size() : semicolon;
  const QString name = detail::StripBlanks(names.mid(pos, end - pos));
  pos = semicolon < 0 ? names.size() : semicolon + 1;
  return name;
}

// Walks the text for references marked by c, adding each name to the collection and
// replacing the reference by "?"; a doubled c becomes one c.
void ScanMacroNames(QString& t, TVlMacros& collection, QChar c) {
  if (c.isNull()) return;
  bool quoted = false;
  qsizetype i = 0;
  while (i < t.size()) {
    const QChar ch = t[i];
    const bool doubled = i + 1 < t.size() && t[i + 1] == c;
    if (ch == c && !quoted && !doubled) {
      qsizetype end = i + 1;
      bool quotedName = false;
      while (end < t.size() && (quoted || !IsMacroNameEnd(t[end]))) {
        if (IsQuoteChar(t[end])) {
          quoted = !quoted;
          if (end == i + 1) quotedName = true;
        }
        ++end;
      }
      QString name = t.mid(i + 1, end - i - 1);
      if (quotedName) name = StripQuotes(name);
      if (collection.FindMacro(name) == nullptr) collection.CreateMacro(name);
      t.replace(i, end - i, QStringLiteral("?"));
      i += 2;  // past "?" and the character that ended the name
    } else if (ch == c && !quoted && doubled) {
      t.remove(i, 1);
      ++i;
    } else {
      if (IsQuoteChar(ch)) quoted = !quoted;
      ++i;
    }
  }
}

}  // namespace

// --- TVlMacro ------------------------------------------------------------------------

void TVlMacro::SetName(const QString& name) {
  if (!name.isEmpty() && name.compare(FName, Qt::CaseInsensitive) != 0 && owner_ != nullptr &&
      owner_->IndexOf(name) >= 0)
    throw EVLException(std::string_view("String list does not allow duplicates"));
  FName = name;
}

QString TVlMacro::Text() {
  QString text = Value.isValid() ? Value.toString() : QString();
  if (OnGetText) OnGetText(*this, Value, text);
  return text;
}

void TVlMacro::Assign(const TVlMacro& source) {
  Value = source.Value;
  SetName(source.Name());
}

bool TVlMacro::IsEqual(const TVlMacro& other) const {
  return Value.metaType() == other.Value.metaType() &&
         ((!Value.isValid() && !other.Value.isValid()) || Value == other.Value) &&
         FName == other.FName;
}

// --- TVlMacros -----------------------------------------------------------------------

TVlMacros& TVlMacros::operator=(const TVlMacros& other) {
  if (this == &other) return *this;
  items_.clear();
  for (const auto& item : other.items_) {
    auto copy = std::make_unique<TVlMacro>(this);
    copy->FName = item->FName;
    copy->Value = item->Value;
    copy->OnGetText = item->OnGetText;
    items_.push_back(std::move(copy));
  }
  return *this;
}

int TVlMacros::IndexOf(const QString& AName) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Name().compare(AName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

TVlMacro* TVlMacros::FindMacro(const QString& Value) {
  const int index = IndexOf(Value);
  return index < 0 ? nullptr : items_[static_cast<std::size_t>(index)].get();
}

TVlMacro& TVlMacros::MacroByName(const QString& Value) {
  TVlMacro* macro = FindMacro(Value);
  if (macro == nullptr) throw EVLException(std::string_view("Invalid property value"));
  return *macro;
}

TVlMacro& TVlMacros::CreateMacro(const QString& MacroName) {
  auto macro = std::make_unique<TVlMacro>(this);
  macro->SetName(MacroName);
  items_.push_back(std::move(macro));
  return *items_.back();
}

void TVlMacros::AddMacro(std::unique_ptr<TVlMacro> Value) {
  if (!Value) return;
  Value->owner_ = this;
  items_.push_back(std::move(Value));
}

std::unique_ptr<TVlMacro> TVlMacros::RemoveMacro(TVlMacro* Value) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->get() != Value) continue;
    std::unique_ptr<TVlMacro> removed = std::move(*it);
    items_.erase(it);
    removed->owner_ = nullptr;
    return removed;
  }
  return nullptr;
}

void TVlMacros::AssignValues(const TVlMacros& Value) {
  for (const auto& source : Value.items_)
    if (TVlMacro* target = FindMacro(source->Name())) target->Assign(*source);
}

bool TVlMacros::IsEqual(const TVlMacros& Value) const {
  if (items_.size() != Value.items_.size()) return false;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!items_[i]->IsEqual(*Value.items_[i])) return false;
  return true;
}

QString TVlMacros::ParseString(const QString& Value, bool DoCreate, QChar SpecialChar) {
  QString t = Value;
  TVlMacros found;
  ScanMacroNames(t, found, SpecialChar);
  if (DoCreate) {
    found.AssignValues(*this);
    *this = found;
  }
  return t;
}

void TVlMacros::GetMacroList(std::vector<TVlMacro*>& List, const QString& MacroNames) {
  qsizetype pos = 0;
  while (pos < MacroNames.size()) List.push_back(&MacroByName(NextMacroName(MacroNames, pos)));
}

QVariant TVlMacros::GetMacroValue(const QString& MacroName) {
  if (!MacroName.contains(u';')) return MacroByName(MacroName).Value;
  std::vector<TVlMacro*> list;
  GetMacroList(list, MacroName);
  QVariantList values;
  for (TVlMacro* macro : list) values.append(macro->Value);
  return values;
}

void TVlMacros::SetMacroValue(const QString& MacroName, const QVariant& Value) {
  if (!MacroName.contains(u';')) {
    MacroByName(MacroName).Value = Value;
    return;
  }
  std::vector<TVlMacro*> list;
  GetMacroList(list, MacroName);
  const QVariantList values = Value.toList();
  for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(values.size()); ++i)
    list[i]->Value = values[static_cast<qsizetype>(i)];
}

// --- TVlStrHolder --------------------------------------------------------------------

TVlStrHolder TVlStrHolder::FromStrData(int internalVer, const QStringList& strData) {
  TVlStrHolder holder;
  holder.ReadInternalVer(internalVer);
  holder.ReadStrData(strData);
  return holder;
}

void TVlStrHolder::SetCapacity(int value) {
  if (value < FStrings.size())
    throw EStringListError("List capacity out of bounds (" + std::to_string(value) + ")");
  FStrings.reserve(value);
}

void TVlStrHolder::SetStrings(const QStringList& lines) {
  if (OnChanging) OnChanging(*this);
  if (FSorted) {
    QStringList previous;
    previous.swap(FStrings);
    try {
      for (const QString& line : lines) AddLine(line);
    } catch (...) {
      FStrings.swap(previous);  // a refused duplicate leaves the lines as they were
      throw;
    }
  } else {
    FStrings = lines;
  }
  RebuildMacros();
  if (OnChange) OnChange(*this);
}

void TVlStrHolder::AddLine(const QString& line) {
  if (!FSorted) {
    FStrings.append(line);
    return;
  }
  const auto less = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; };
  const auto at = std::lower_bound(FStrings.begin(), FStrings.end(), line, less);
  if (at != FStrings.end() && QString::compare(*at, line, Qt::CaseInsensitive) == 0) {
    if (FDuplicates == dupIgnore) return;
    if (FDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
  }
  FStrings.insert(at, line);
}

void TVlStrHolder::SetSorted(bool value) {
  if (value == FSorted) return;
  FSorted = value;
  if (!FSorted) return;
  if (OnChanging) OnChanging(*this);
  std::stable_sort(FStrings.begin(), FStrings.end(),
                   [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  RebuildMacros();
  if (OnChange) OnChange(*this);
}

QString TVlStrHolder::CommaText() const {
  QStringList items;
  for (const QString& line : FStrings) {
    bool quote = line.isEmpty();
    for (const QChar c : line)
      if (c.unicode() <= ' ' || c == u'"' || c == u',') quote = true;
    items.append(quote ? u'"' + QString(line).replace(u'"', QStringLiteral("\"\"")) + u'"' : line);
  }
  return items.join(u',');
}

void TVlStrHolder::SetCommaText(const QString& text) {
  QStringList lines;
  qsizetype i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i].unicode() <= ' ') ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    QString item;
    if (text[i] == u'"') {
      for (++i; i < text.size(); ++i) {
        if (text[i] == u'"') {
          if (i + 1 < text.size() && text[i + 1] == u'"') {
            item += u'"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          item += text[i];
        }
      }
    } else {
      while (i < text.size() && text[i].unicode() > ' ' && text[i] != u',') item += text[i++];
    }
    lines.append(item);
    skipBlanks();
    if (i < text.size() && text[i] == u',') {
      ++i;
      skipBlanks();
    }
  }
  SetStrings(lines);
}

void TVlStrHolder::SetMacroChar(QChar c) {
  if (c == FMacroChar) return;
  FMacroChar = c;
  RebuildMacros();
}

void TVlStrHolder::RebuildMacros() {
  FMacros.ParseString(FStrings.isEmpty() ? QString() : FStrings.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                      true, FMacroChar);
}

QString TVlStrHolder::ExpandMacros() {
  if (OnExpandMacros) OnExpandMacros(*this);
  QString r;
  for (const QString& line : FStrings) r += line + QStringLiteral("\r\n");
  for (int m = FMacros.Count() - 1; m >= 0; --m) {
    TVlMacro& macro = FMacros.Items(m);
    if (!macro.Value.isValid()) continue;
    const QString reference = FMacroChar + macro.Name();
    // The search goes on after each inserted text, so a macro whose text holds its
    // own reference is expanded once and the loop ends.
    qsizetype from = 0;
    for (;;) {
      const qsizetype p = r.indexOf(reference, from, Qt::CaseSensitive);
      if (p < 0) break;
      const qsizetype after = p + reference.size();
      if (after < r.size() && !IsMacroNameEnd(r[after])) break;
      qsizetype quotes = 0;
      for (qsizetype k = 0; k < p; ++k)
        if (IsQuoteChar(r[k])) ++quotes;
      if (quotes % 2 != 0) break;
      const QString text = macro.Text();
      r.replace(p, reference.size(), text);
      from = p + text.size();
    }
  }
  return r;
}

void TVlStrHolder::ReadStrData(const QStringList& items) {
  if (!items.isEmpty()) KeyString = items.front();
  FStrings.clear();
  for (qsizetype i = 1; i < items.size(); ++i) {
    const QString& s = items[i];
    if (FReserved <= 0) {
      // The oldest form: the key applied to the 8-bit text of the line, both cut to 255
      // bytes. The system's 8-bit text is UTF-8 here, converted without loss both ways,
      // since the XOR of a key easily makes bytes that are no UTF-8.
      const std::string key = storage::ToUtf8(View(KeyString)).substr(0, 255);
      const std::string line = storage::ToUtf8(View(s)).substr(0, 255);
      AddLine(FromU16(storage::FromUtf8(storage::XorString(key, line))));
    } else if (FReserved == 1) {
      AddLine(FromU16(storage::XorDecodeHex(View(KeyString), View(s))));
    } else {
      AddLine(FromU16(storage::XorDecodeHexUTF8(View(KeyString), View(s))));
    }
  }
}

QStringList TVlStrHolder::WriteStrData() const {
  QStringList items{KeyString};
  for (const QString& line : FStrings)
    items.append(FromU16(storage::XorEncodeHexUTF8(View(KeyString), View(line))));
  return items;
}

bool TVlStrHolder::StrDataNeedsWriting(const TVlStrHolder* ancestor) const {
  if (ancestor != nullptr && ancestor->FStrings.size() == FStrings.size() &&
      ancestor->KeyString == KeyString && !FStrings.isEmpty()) {
    for (qsizetype i = 0; i < FStrings.size(); ++i)
      if (FStrings[i].compare(ancestor->FStrings[i], Qt::CaseInsensitive) != 0) return true;
    return false;
  }
  return !FStrings.isEmpty() || !KeyString.isEmpty();
}

}  // namespace veltrum::l10n
