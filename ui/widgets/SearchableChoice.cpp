#include "SearchableChoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace kelo::ui {
namespace {

class SearchKeys final : public QObject {
 public:
  explicit SearchKeys(QComboBox* box) : QObject(box), box_(box) {
    // The box hands focus and keys on to its text field itself, past any
    // filter there: they are watched on the box.
    box->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
      Restore();
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape && box_->currentText() != box_->itemText(box_->currentIndex())) {
      Restore();
      return true;  // Escape first takes the typing back, then closes
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter chooses here; it does not press the window's default button.
      ChooseTyped();
      return true;
    }
    return false;
  }

 private:
  void ChooseTyped() {
    const QString typed = box_->currentText().trimmed();
    int found = box_->findText(typed, Qt::MatchFixedString);
    if (found < 0 && !typed.isEmpty()) found = box_->findText(typed, Qt::MatchContains);
    box_->completer()->popup()->hide();
    if (found >= 0) box_->setCurrentIndex(found);
    Restore();
  }

  void Restore() {
    const QString chosen = box_->itemText(box_->currentIndex());
    if (box_->currentText() != chosen) box_->setEditText(chosen);
  }

  QComboBox* box_;
};

}  // namespace

void MakeSearchable(QComboBox* box) {
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  auto* completer = new QCompleter(box->model(), box);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchContains);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->setMaxVisibleItems(15);
  box->setCompleter(completer);
  // A choice from the offered items takes that item.
  QObject::connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), box,
                   [box, completer](const QModelIndex& index) {
                     const QString text = completer->completionModel()->data(index).toString();
                     const int found = box->findText(text, Qt::MatchFixedString);
                     if (found >= 0) box->setCurrentIndex(found);
                   });
  new SearchKeys(box);
}

}  // namespace kelo::ui
