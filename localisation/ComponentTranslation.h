// Component translation: a QObject tree is walked (children, objects held in
// QObject-typed properties) and every writable QString or QStringList property is
// replaced by its translation. A retranslator remembers each source text so the tree
// can be translated again after a language switch; objects destroyed in between are
// forgotten. The walk itself is TTextCatalogInstance::TranslateComponent and friends.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <unordered_set>
#include <vector>

namespace veltrum::l10n {

class TTextCatalogInstance;

class TExecutable {
 public:
  virtual ~TExecutable() = default;
  virtual void Execute() = 0;
};

class TTP_Retranslator : public TExecutable {
 public:
  explicit TTP_Retranslator(TTextCatalogInstance& instance) : Instance(instance) {}
  void Remember(QObject* obj, const QString& PropName, const QVariant& OldValue);
  void Execute() override;
  std::size_t ItemCount() const { return list.size(); }

  QString TextDomain;

 private:
  struct TTP_RetranslatorItem {
    QObject* obj;
    QString Propname;
    QVariant OldValue;  // QString, or QStringList for a list of lines
  };
  void ForgetObject(QObject* obj);

  TTextCatalogInstance& Instance;
  std::vector<TTP_RetranslatorItem> list;
  std::unordered_set<QObject*> watched_;
  QObject watcher_;  // receiver of the destroyed signals; dies with the retranslator
};

// The child a translated object owns, named "TextCatalogMarker".
class TTextCatalogComponentMarker : public QObject {
 public:
  QString LastLanguage;
  std::unique_ptr<TExecutable> Retranslator;
};

TTextCatalogComponentMarker* FindTextCatalogMarker(const QObject* component);

// The translation used for component texts when no domain is named: the instance's
// current domain, then the component domains ("default"). No instance: the default.
QString TranslateComponentText(const QString& text, TTextCatalogInstance* instance = nullptr);

}  // namespace veltrum::l10n
