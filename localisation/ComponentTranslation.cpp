// The component-translation walk, its rules and the retranslator.
#include "localisation/ComponentTranslation.h"

#include <QMetaProperty>

#include <set>
#include <unordered_set>

#include "localisation/TextCatalog.h"
#include "localisation/TextCatalogErrors.h"
#include "localisation/detail/ComponentRules.h"

namespace veltrum::l10n {
namespace {

const QString kMarkerName = QStringLiteral("TextCatalogMarker");

// The domains component texts are looked up in after the current one. Nothing ever
// changes the list, so readers on any thread need no lock.
const QStringList& ComponentDomains() {
  static const QStringList domains{QStringLiteral("default")};
  return domains;
}

bool IsQObjectPointer(const QMetaProperty& p) {
  return (p.metaType().flags() & QMetaType::PointerToQObject) != 0;
}

bool IsTextProperty(const QMetaProperty& p) {
  const int id = p.metaType().id();
  return id == QMetaType::QString || id == QMetaType::QStringList;
}

// Actions live in QtGui, which this library does not link: recognise them by name.
bool IsAction(const QMetaObject* meta) {
  for (; meta != nullptr; meta = meta->superClass())
    if (qstrcmp(meta->className(), "QAction") == 0) return true;
  return false;
}

bool Inherits(const QMetaObject* k, const QMetaObject* base) { return k->inherits(base); }

[[noreturn]] void ThrowProgrammingError(const QString& text) {
  throw ETCProgrammingError(text.toStdString());
}

bool WholeClass(const detail::TClassMode& rule) { return rule.PropertiesToIgnore.empty(); }

}  // namespace

TTextCatalogComponentMarker* FindTextCatalogMarker(const QObject* component) {
  if (component == nullptr) return nullptr;
  for (QObject* child : component->children()) {
    if (child->objectName() != kMarkerName) continue;
    if (auto* marker = dynamic_cast<TTextCatalogComponentMarker*>(child)) return marker;
  }
  return nullptr;
}

QString TranslateComponentText(const QString& text, TTextCatalogInstance* instance) {
  if (text.isEmpty()) return text;
  TTextCatalogInstance* inst = instance != nullptr ? instance : DefaultCatalogInstance();
  if (inst == nullptr) return text;
  QString r = inst->dgettext(inst->getcurrenttextdomain(), text);
  if (r != text) return r;
  for (const QString& name : ComponentDomains()) {
    r = inst->dgettext(name, text);
    if (r != text) break;
  }
  return r;
}

// --- retranslator ----------------------------------------------------------------

void TTP_Retranslator::Remember(QObject* obj, const QString& PropName, const QVariant& OldValue) {
  list.push_back({obj, PropName, OldValue});
  if (watched_.insert(obj).second)
    QObject::connect(obj, &QObject::destroyed, &watcher_, [this](QObject* gone) { ForgetObject(gone); });
}

void TTP_Retranslator::ForgetObject(QObject* obj) {
  std::erase_if(list, [obj](const TTP_RetranslatorItem& item) { return item.obj == obj; });
  watched_.erase(obj);
}

void TTP_Retranslator::Execute() {
  const std::vector<TTP_RetranslatorItem> items = list;
  for (const TTP_RetranslatorItem& item : items) {
    if (watched_.count(item.obj) == 0) continue;  // destroyed during this run
    if (TTextCatalogComponentMarker* marker = FindTextCatalogMarker(item.obj);
        marker != nullptr && marker->Retranslator && marker->Retranslator.get() != this) {
      marker->Retranslator->Execute();
      continue;
    }
    const QMetaObject* meta = item.obj->metaObject();
    const int index = meta->indexOfProperty(item.Propname.toUtf8().constData());
    if (index < 0) continue;
    const QMetaProperty property = meta->property(index);
    if (item.OldValue.metaType().id() == QMetaType::QStringList) {
      QStringList lines = item.OldValue.toStringList();
      Instance.TranslateStringList(lines, TextDomain);
      property.write(item.obj, lines);
      continue;
    }
    const QString old = item.OldValue.toString();
    const QString value = !TextDomain.isEmpty() && TextDomain != QLatin1String("default")
                              ? Instance.dgettext(TextDomain, old)
                              : TranslateComponentText(old, &Instance);
    property.write(item.obj, value);
  }
}

// --- the walk ----------------------------------------------------------------------

void TTextCatalogInstance::TranslateComponent(QObject* AnObject, const QString& TextDomain) {
  if (AnObject == nullptr) return;
  TTextCatalogComponentMarker* marker = FindTextCatalogMarker(AnObject);
  const QString language = GetCurrentLanguage();
  if (marker == nullptr) {
    auto fresh = std::make_unique<TTextCatalogComponentMarker>();
    fresh->setObjectName(kMarkerName);
    auto retranslator = std::make_unique<TTP_Retranslator>(*this);
    rules_->TC_Retranslator = retranslator.get();
    fresh->Retranslator = std::move(retranslator);
    try {
      TranslateProperties(AnObject, TextDomain);
    } catch (...) {
      // The marker is not attached, and its retranslator dies with it.
      if (rules_->TC_Retranslator == fresh->Retranslator.get()) rules_->TC_Retranslator = nullptr;
      throw;
    }
    fresh->setParent(AnObject);  // after the walk, so the walk does not see it
    marker = fresh.release();
  } else if (marker->LastLanguage != language) {
    ReportLocalisationProblem(
        QStringLiteral("Error"),
        QStringLiteral("This application tried to switch the language, but in an incorrect way. "
                       "The programmer needs to replace a call to TranslateComponent with a call "
                       "to RetranslateComponent(). The programmer should see the changelog of "
                       "textcatalog for more information."));
  }
  marker->LastLanguage = language;
}

void TTextCatalogInstance::RetranslateComponent(QObject* AnObject) {
  TTextCatalogComponentMarker* marker = FindTextCatalogMarker(AnObject);
  if (marker == nullptr)
    ThrowProgrammingError(QStringLiteral(
        "Retranslate was called on an object that has not been translated before. Please use "
        "TranslateComponent() before RetranslateComponent()."));
  const QString language = GetCurrentLanguage();
  if (marker->LastLanguage != language && marker->Retranslator) marker->Retranslator->Execute();
  marker->LastLanguage = language;
}

void TTextCatalogInstance::TranslateProperties(QObject* AnObject, const QString& textdomain) {
  detail::ComponentRules& rules = *rules_;
  if (rules.TC_Retranslator != nullptr)
    rules.TC_Retranslator->TextDomain = textdomain.isEmpty() ? getcurrenttextdomain() : textdomain;

  std::vector<std::pair<QString, QObject*>> todo{{QString(), AnObject}};
  std::unordered_set<const QObject*> done;
  std::set<QString> ignoredHere;
  std::size_t next = 0;
  while (next < todo.size()) {
    const auto [name, o] = todo[next++];
    if (o == nullptr || !done.insert(o).second) continue;
    const QMetaObject* meta = o->metaObject();

    ignoredHere.clear();
    const detail::TClassMode* current = nullptr;
    for (const auto* list : {&rules.TC_ClassHandling, &rules.TC_GlobalClassHandling}) {
      for (const detail::TClassMode& rule : *list) {
        if (!Inherits(meta, rule.HClass)) continue;
        if (WholeClass(rule)) {
          current = &rule;
          break;
        }
        ignoredHere.insert(rule.PropertiesToIgnore.begin(), rule.PropertiesToIgnore.end());
      }
      if (current != nullptr) break;
    }
    if (current != nullptr) {
      if (current->SpecialHandler) current->SpecialHandler(o);
      continue;
    }

    // An object bound to an action takes its texts from the action.
    bool boundToAction = false;
    for (int i = 0; i < meta->propertyCount(); ++i) {
      const QMetaProperty p = meta->property(i);
      if (!IsQObjectPointer(p)) continue;
      QObject* held = p.read(o).value<QObject*>();
      if (held != nullptr && IsAction(held->metaObject())) {
        boundToAction = !IsClassIgnored(held->metaObject());
        break;
      }
    }
    if (boundToAction) continue;

    for (int i = 0; i < meta->propertyCount(); ++i) {
      const QMetaProperty p = meta->property(i);
      if (!IsTextProperty(p) && !IsQObjectPointer(p)) continue;
      const QString upper = QString::fromLatin1(p.name()).toUpper();
      if (rules.TC_IgnoreList.count(name + u'.' + upper) != 0 || ignoredHere.count(upper) != 0)
        continue;
      TranslateOneProperty(o, i, todo, textdomain);
    }

    for (QObject* child : o->children()) {
      if (dynamic_cast<TTextCatalogComponentMarker*>(child) != nullptr) continue;
      const QString childName = child->objectName().toUpper();
      if (rules.TC_IgnoreList.count(childName) != 0 || FindTextCatalogMarker(child) != nullptr)
        continue;
      todo.emplace_back(childName, child);
    }
  }
  rules.TC_ClassHandling.clear();
  rules.TC_IgnoreList.clear();
  rules.TC_Retranslator = nullptr;
}

void TTextCatalogInstance::TranslateOneProperty(QObject* o, int propertyIndex,
                                                std::vector<std::pair<QString, QObject*>>& todo,
                                                const QString& d) {
  const QMetaProperty p = o->metaObject()->property(propertyIndex);
  if (IsQObjectPointer(p)) {
    QObject* held = p.read(o).value<QObject*>();
    if (held != nullptr && FindTextCatalogMarker(held) == nullptr) todo.emplace_back(QString(), held);
    return;
  }
  if (!p.isWritable()) return;
  const QVariant value = p.read(o);
  QVariant translated;
  if (p.metaType().id() == QMetaType::QStringList) {
    QStringList lines = value.toStringList();
    if (lines.isEmpty()) return;
    if (rules_->TC_Retranslator != nullptr) rules_->TC_Retranslator->Remember(o, QString::fromLatin1(p.name()), lines);
    TranslateStringList(lines, d);
    if (lines == value.toStringList()) return;
    translated = lines;
  } else {
    const QString text = value.toString();
    if (text.isEmpty()) return;
    if (rules_->TC_Retranslator != nullptr) rules_->TC_Retranslator->Remember(o, QString::fromLatin1(p.name()), text);
    const QString result = d.isEmpty() ? TranslateComponentText(text, this) : dgettext(d, text);
    if (result == text) return;
    translated = result;
  }
  if (!p.write(o, translated)) {
    const QString property = QString::fromLatin1(p.name());
    throw ETCComponentError(
        (QStringLiteral("Property cannot be translated.\r\nAdd TC_GlobalIgnoreClassProperty(") +
         QString::fromLatin1(o->metaObject()->className()) + QStringLiteral(",'") + property +
         QStringLiteral("') to your source code or use\r\nTC_Ignore (self,'.") + property +
         QStringLiteral("') to prevent this message.\r\nReason: the property refused the value."))
            .toStdString());
  }
}

void TTextCatalogInstance::TranslateStringList(QStringList& lines, const QString& d) {
  const bool plain = d.isEmpty() || d == QLatin1String("default");
  for (QString& line : lines) {
    if (line.isEmpty()) continue;
    line = plain ? TranslateComponentText(line, this) : dgettext(d, line);
  }
}

// --- rules ---------------------------------------------------------------------------

void TTextCatalogInstance::TC_Ignore(QObject*, const QString& name) {
  rules_->TC_IgnoreList.insert(name.toUpper());
}

namespace {

// Inserts a rule for k before the first rule of an ancestor, or appends it. Returns
// false when k already has a rule (left to the caller to judge).
bool InsertRule(std::vector<detail::TClassMode>& rules, detail::TClassMode rule) {
  for (auto it = rules.begin(); it != rules.end(); ++it) {
    if (it->HClass == rule.HClass) return false;
    if (Inherits(rule.HClass, it->HClass)) {
      rules.insert(it, std::move(rule));
      return true;
    }
  }
  rules.push_back(std::move(rule));
  return true;
}

void IgnoreClassProperty(std::vector<detail::TClassMode>& rules, const QMetaObject* k,
                         const QString& propertyname, bool duplicateRaises) {
  const QString name = propertyname.toUpper();
  for (detail::TClassMode& rule : rules) {
    if (rule.HClass != k) continue;
    if (rule.SpecialHandler)
      ThrowProgrammingError(
          QStringLiteral("You cannot ignore a class property for a class that has a handler set."));
    if (!rule.PropertiesToIgnore.insert(name).second && duplicateRaises)
      ThrowProgrammingError(QStringLiteral("String list does not allow duplicates"));
    return;
  }
  InsertRule(rules, {k, {}, {name}});
}

}  // namespace

void TTextCatalogInstance::TC_IgnoreClass(const QMetaObject* IgnClass) {
  if (!InsertRule(rules_->TC_ClassHandling, {IgnClass, {}, {}}))
    ThrowProgrammingError(
        QStringLiteral("You cannot add a class to the ignore list that is already on that list: ") +
        QString::fromLatin1(IgnClass->className()) + u'.');
}

void TTextCatalogInstance::TC_IgnoreClassProperty(const QMetaObject* IgnClass,
                                                  const QString& propertyname) {
  IgnoreClassProperty(rules_->TC_ClassHandling, IgnClass, propertyname, true);
}

bool TTextCatalogInstance::TC_TryGlobalIgnoreClass(const QMetaObject* IgnClass) {
  return InsertRule(rules_->TC_GlobalClassHandling, {IgnClass, {}, {}});
}

void TTextCatalogInstance::TC_GlobalIgnoreClass(const QMetaObject* IgnClass) {
  if (!TC_TryGlobalIgnoreClass(IgnClass))
    ThrowProgrammingError(
        QStringLiteral("You cannot add a class to the ignore list that is already on that list: ") +
        QString::fromLatin1(IgnClass->className()) +
        QStringLiteral(". You should keep all TC_Global functions in one place in your source code."));
}

void TTextCatalogInstance::TC_GlobalIgnoreClassProperty(const QMetaObject* IgnClass,
                                                        const QString& propertyname) {
  IgnoreClassProperty(rules_->TC_GlobalClassHandling, IgnClass, propertyname, false);
}

void TTextCatalogInstance::TC_GlobalHandleClass(const QMetaObject* HClass, TTranslator Handler) {
  if (!InsertRule(rules_->TC_GlobalClassHandling, {HClass, std::move(Handler), {}}))
    ThrowProgrammingError(QStringLiteral(
        "You cannot set a handler for a class that has already been assigned otherwise."));
}

void TTextCatalogInstance::TC_Remember(QObject* AnObject, const QString& PropName,
                                       const QVariant& OldValue) {
  if (rules_->TC_Retranslator == nullptr)
    ThrowProgrammingError(QStringLiteral(
        "You can only call TC_Remember when doing the initial translation (TC_Retranslator is not "
        "set)."));
  rules_->TC_Retranslator->Remember(AnObject, PropName, OldValue);
}

bool TTextCatalogInstance::IsClassIgnored(const QMetaObject* K) const {
  for (const detail::TClassMode& rule : rules_->TC_GlobalClassHandling)
    if (WholeClass(rule) && Inherits(K, rule.HClass)) return true;
  for (const detail::TClassMode& rule : rules_->TC_ClassHandling)
    if (Inherits(K, rule.HClass)) return true;
  return false;
}

}  // namespace veltrum::l10n
