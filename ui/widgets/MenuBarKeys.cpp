#include "MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QStyle>

namespace kelo::ui {
namespace {

class MenuBarKeys final : public QObject {
 public:
  explicit MenuBarKeys(QMenuBar* bar) : QObject(bar), bar_(bar) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    connect(f10, &QShortcut::activated, this, &MenuBarKeys::Enter);
    // Where the style has the menu bar take Alt itself, it is left to it;
    // elsewhere Alt is watched on its way to any widget of the window.
    watchAlt_ = !bar->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, bar);
    if (watchAlt_)
      qApp->installEventFilter(this);
    else
      bar->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watchAlt_) WatchAlt(watched, event);
    return watched == bar_ && BarEvent(event);
  }

 private:
  void Enter() {
    QAction* first = nullptr;
    for (QAction* action : bar_->actions())
      if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
        first = action;
        break;
      }
    if (!first || !bar_->isVisible()) return;
    if (QApplication::focusWidget() != bar_) back_ = QApplication::focusWidget();
    bar_->setFocus(Qt::MenuBarFocusReason);
    bar_->setActiveAction(first);
  }

  void Leave() {
    bar_->setActiveAction(nullptr);
    if (back_)
      back_->setFocus(Qt::MenuBarFocusReason);
    else
      bar_->clearFocus();
  }

  bool BarEvent(QEvent* event) {
    if (event->type() == QEvent::Shortcut) return AccessKey(static_cast<QShortcutEvent*>(event)->key());
    if (event->type() == QEvent::FocusOut && !bar_->activeAction()) back_.clear();
    if (!bar_->hasFocus()) return false;
    if (event->type() == QEvent::ShortcutOverride) {
      // Escape leaves the bar before it closes the window.
      auto* key = static_cast<QKeyEvent*>(event);
      if (!back_) return false;
      if (key->key() == Qt::Key_Escape) key->accept();
      return false;
    }
    // Put on the bar by the style's own Alt, the bar keeps its own keys.
    if (event->type() != QEvent::KeyPress || !back_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    QAction* active = bar_->activeAction();
    switch (key->key()) {
      case Qt::Key_Escape:
        Leave();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
      case Qt::Key_Down:
        if (!active) return false;
        if (active->menu()) {
          // Opened as a click opens it, whatever the style lets the bar do.
          bar_->setActiveAction(active);
          return true;
        }
        if (key->key() == Qt::Key_Down) return true;
        Leave();
        active->trigger();
        return true;
      default:
        return false;
    }
  }

  // Alt and the letter of an item that opens no menu: the bar alone would
  // only highlight it.
  bool AccessKey(const QKeySequence& keys) {
    for (QAction* action : bar_->actions()) {
      if (action->menu() || !action->isEnabled() || !action->isVisible()) continue;
      if (QKeySequence::mnemonic(action->text()) != keys) continue;
      if (bar_->hasFocus()) Leave();
      action->trigger();
      return true;
    }
    return false;
  }

  // Alt pressed and let go with no other key between, in the bar's window.
  void WatchAlt(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Once where the key goes, and once more at the window if it comes up.
    if (!widget || widget->window() != bar_->window() || (!widget->isWindow() && widget != QApplication::focusWidget()))
      return;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat()) return;
    const bool alt = key->key() == Qt::Key_Alt;
    if (event->type() == QEvent::KeyPress) {
      altAlone_ = alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
      return;
    }
    if (alt && altAlone_) {
      altAlone_ = false;
      if (bar_->hasFocus())
        Leave();
      else
        Enter();
    }
  }

  QMenuBar* bar_;
  QPointer<QWidget> back_;
  bool watchAlt_ = false;
  bool altAlone_ = false;
};

}  // namespace

void ReachByAltAndF10(QMenuBar* bar) { new MenuBarKeys(bar); }

}  // namespace kelo::ui
