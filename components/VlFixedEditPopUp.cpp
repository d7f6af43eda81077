#include "components/VlFixedEditPopUp.h"

#include <QApplication>
#include <QPointer>
#include <array>
#include <utility>

#include "components/VlExStdCtrls.h"

namespace veltrum::components {

namespace {

// The process-wide holder of the menu. It is freed by the application's post routines,
// which QApplication runs while widgets can still be deleted.
class THiddenPopupObject : public QObject {
 public:
  THiddenPopupObject() { Build(); }
  ~THiddenPopupObject() override { delete FPopupMenu.data(); }

  QMenu* Menu() const { return FPopupMenu; }
  void SetEdit(QLineEdit* edit) { FEdit = edit; }
  void UpdateItems();

 private:
  void Build();
  void Run(int item);

  QPointer<QLineEdit> FEdit;
  QPointer<QMenu> FPopupMenu;
};

QPointer<THiddenPopupObject>& Instance() {
  static QPointer<THiddenPopupObject> instance;
  return instance;
}

TPopupMenuShower& Shower() {
  static TPopupMenuShower shower;
  return shower;
}

void THiddenPopupObject::Build() {
  FPopupMenu = new QMenu();
  // Built-in captions first; Qt's translated line-edit texts replace them where it has one.
  const std::array<const char*, 8> captions = {"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"};
  const std::array<const char*, 8> qtTexts = {"&Undo",  nullptr,  "Cu&t",  "&Copy",
                                              "&Paste", "Delete", nullptr, "Select All"};
  for (int i = 0; i < 8; ++i) {
    if (qstrcmp(captions[static_cast<std::size_t>(i)], "-") == 0) {
      FPopupMenu->addSeparator();
      continue;
    }
    QString caption = QString::fromLatin1(captions[static_cast<std::size_t>(i)]);
    const char* qtText = qtTexts[static_cast<std::size_t>(i)];
    const QString translated = QCoreApplication::translate("QLineEdit", qtText);
    if (translated != QLatin1String(qtText)) caption = translated;
    QAction* action = FPopupMenu->addAction(caption);
    connect(action, &QAction::triggered, this, [this, i] { Run(i); });
  }
}

void THiddenPopupObject::Run(int item) {
  QLineEdit* edit = FEdit;
  if (!edit) return;
  if (auto* commands = dynamic_cast<IFixedPopupCommands*>(edit)) {
    switch (item) {
      case fpiUndo:
        commands->Undo();
        break;
      case fpiCut:
        commands->Cut();
        break;
      case fpiCopy:
        commands->Copy();
        break;
      case fpiPaste:
        commands->Paste();
        break;
      case fpiDelete:
        commands->DeleteSelection();
        break;
      case fpiSelectAll:
        commands->SelectAll();
        break;
      default:
        break;
    }
    return;
  }
  auto* extended = dynamic_cast<TVlExCustomEdit*>(edit);
  auto clipboard = [&](TVlClipboardCommand command, auto&& plain) {
    if (extended)
      extended->ClipboardCommand(command);
    else
      plain();
  };
  switch (item) {
    case fpiUndo:
      clipboard(caUndo, [edit] { edit->undo(); });
      break;
    case fpiCut:
      clipboard(caCut, [edit] { edit->cut(); });
      break;
    case fpiCopy:
      clipboard(caCopy, [edit] { edit->copy(); });
      break;
    case fpiPaste:
      clipboard(caPaste, [edit] { edit->paste(); });
      break;
    case fpiDelete:
      clipboard(caClear, [edit] { edit->del(); });
      break;
    case fpiSelectAll:
      edit->selectAll();
      break;
    default:
      break;
  }
}

void THiddenPopupObject::UpdateItems() {
  QLineEdit* edit = FEdit;
  if (!edit) return;
  const QList<QAction*> items = FPopupMenu->actions();
  auto enable = [&](int item, bool on) { items[item]->setEnabled(on); };
  const TVlClipboardCommands commands = [&] {
    if (const auto* extended = dynamic_cast<const TVlExCustomEdit*>(edit)) return extended->ClipboardCommands();
    return TVlClipboardCommands(caCopy | caCut | caPaste | caUndo);
  }();
  if (auto* custom = dynamic_cast<IFixedPopupCommands*>(edit)) {
    const bool selection = custom->HasSelection();
    enable(fpiUndo, (commands & caUndo) && custom->CanUndo());
    enable(fpiCut, (commands & caCut) && selection && custom->CanCut());
    enable(fpiCopy, (commands & caCopy) && selection && custom->CanCopy());
    enable(fpiPaste, (commands & caPaste) && custom->CanPaste());
    enable(fpiDelete, selection && custom->CanCut());
    enable(fpiSelectAll, custom->CanSelectAll());
    return;
  }
  const int selection = static_cast<int>(edit->selectedText().size());
  const bool readOnly = edit->isReadOnly();
  const int length = static_cast<int>(edit->text().size());
  enable(fpiUndo, (commands & caUndo) && edit->isUndoAvailable());
  enable(fpiCut, selection > 0 && !readOnly && (commands & caCut));
  enable(fpiCopy, selection > 0 && (commands & caCopy));
  enable(fpiPaste, !readOnly && (commands & caPaste));
  enable(fpiDelete, selection > 0 && !readOnly);
  enable(fpiSelectAll, length > 0 && selection != length);
}

void FreeHiddenPopupObject() { delete Instance().data(); }

}  // namespace

QMenu* GetFixedEditPopup(QLineEdit* edit, bool update) {
  QPointer<THiddenPopupObject>& instance = Instance();
  if (!instance) {
    instance = new THiddenPopupObject();
    qAddPostRoutine(FreeHiddenPopupObject);
  }
  instance->SetEdit(edit);
  if (update) instance->UpdateItems();
  return instance->Menu();
}

TPopupMenuShower SetPopupMenuShower(TPopupMenuShower shower) { return std::exchange(Shower(), std::move(shower)); }

void ShowPopupMenu(QMenu* menu, const QPoint& globalPos) {
  if (!menu) return;
  if (Shower())
    Shower()(menu, globalPos);
  else
    menu->exec(globalPos);
}

}  // namespace veltrum::components
