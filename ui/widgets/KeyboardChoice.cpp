#include "KeyboardChoice.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QTabBar>
#include <QTimer>

namespace kelo::ui {
namespace {

// Enter and Space choose the current row; a current row moved by a key
// chooses it too. A current row set otherwise (the first row the view takes
// when it gets the focus, a reloaded model) asks nothing.
class ListChoiceKeys final : public QObject {
 public:
  ListChoiceKeys(QListView* view, std::function<void(int)> choose) : QObject(view), view_(view), choose_(std::move(choose)) {
    view->installEventFilter(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
      if (byKey_) choose_(current.isValid() ? current.row() : -1);
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != view_) return false;
    // The view handles a key right after this filter, within the same
    // delivery; any later event ends it.
    byKey_ = event->type() == QEvent::KeyPress;
    if (!byKey_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    if (!plain || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space))
      return false;
    byKey_ = false;
    const QModelIndex current = view_->currentIndex();
    if (current.isValid()) choose_(current.row());
    return true;
  }

 private:
  QListView* view_;
  std::function<void(int)> choose_;
  bool byKey_ = false;
};

class ArrowChecks final : public QObject {
 public:
  explicit ArrowChecks(QButtonGroup* group) : QObject(group), group_(group) {
    for (QAbstractButton* button : group->buttons()) button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right:
        // After the button has moved the focus.
        QTimer::singleShot(0, this, [this] { CheckFocused(); });
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void CheckFocused() {
    for (QAbstractButton* button : group_->buttons())
      if (button->hasFocus() && !button->isChecked()) button->click();
  }

  QButtonGroup* group_;
};

}  // namespace

void OnListChoice(QListView* view, std::function<void(int)> choose) {
  QObject::connect(view, &QListView::clicked, view, [choose](const QModelIndex& index) { choose(index.row()); });
  // The model is set before, so the selection model watched stays.
  new ListChoiceKeys(view, std::move(choose));
}

void CheckOnArrows(QButtonGroup* group) { new ArrowChecks(group); }

void KeepScrollButtonsOutOfTabOrder(QTabBar* tabs) {
  for (QAbstractButton* button : tabs->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
    button->setFocusPolicy(Qt::NoFocus);
}

}  // namespace kelo::ui
