#include "AnswerTabStop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace kelo::ui {
namespace {

class AnswerTabStop final : public QObject {
 public:
  AnswerTabStop(QButtonGroup* group, QWidget* box) : QObject(group), group_(group), box_(box) {
    box->installEventFilter(this);
    for (QAbstractButton* button : group->buttons()) button->installEventFilter(this);
    connect(group, &QButtonGroup::buttonToggled, this, [this] { Update(); });
    Update();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_) return BoxEvent(event);
    // A button keeps the tab stop only while the focus stays among the
    // answers (the arrow keys); leaving them puts it back on the checked one.
    if (event->type() == QEvent::FocusOut) QMetaObject::invokeMethod(this, [this] { Update(); }, Qt::QueuedConnection);
    return false;
  }

 private:
  bool BoxEvent(QEvent* event) {
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        box_->update();
        return false;
      case QEvent::Paint:
        if (box_->hasFocus()) PaintFocus();
        return false;
      case QEvent::KeyPress:
        return BoxKey(static_cast<QKeyEvent*>(event));
      default:
        return false;
    }
  }

  bool BoxKey(QKeyEvent* key) {
    const QList<QAbstractButton*> buttons = group_->buttons();
    if (buttons.isEmpty()) return false;
    switch (key->key()) {
      case Qt::Key_Right:
      case Qt::Key_Down:
      case Qt::Key_Home:
        buttons.first()->setFocus(Qt::OtherFocusReason);
        return true;
      case Qt::Key_Left:
      case Qt::Key_Up:
      case Qt::Key_End:
        buttons.last()->setFocus(Qt::OtherFocusReason);
        return true;
      case Qt::Key_Space:
        return true;  // no answer stands here to give
      default:
        return false;
    }
  }

  // A focus frame around the answers, drawn before the box's own painting,
  // which leaves the inside of the box alone.
  void PaintFocus() {
    QRect around;
    for (QAbstractButton* button : group_->buttons())
      if (button->isVisibleTo(box_)) around |= QRect(button->mapTo(box_, QPoint()), button->size());
    if (around.isEmpty()) return;
    QPainter painter(box_);
    QStyleOptionFocusRect option;
    option.initFrom(box_);
    option.rect = around.adjusted(-3, -2, 3, 2);
    box_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, box_);
  }

  void Update() {
    const QWidget* focus = QApplication::focusWidget();
    const QList<QAbstractButton*> buttons = group_->buttons();
    for (QAbstractButton* button : buttons)
      if (button == focus) return;  // moving among the answers: Qt's own stops hold
    QAbstractButton* checked = group_->checkedButton();
    for (QAbstractButton* button : buttons) button->setFocusPolicy(button == checked ? Qt::StrongFocus : Qt::ClickFocus);
    box_->setFocusPolicy(checked ? Qt::NoFocus : Qt::TabFocus);
  }

  QButtonGroup* group_;
  QWidget* box_;
};

}  // namespace

void TabLandsOnTheCheckedAnswer(QButtonGroup* group, QWidget* box) { new AnswerTabStop(group, box); }

}  // namespace kelo::ui
