#include "ConstructSearch.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>

#include "Look.h"

namespace kelo::ui {
namespace {

QString SearchHint() {
  return QCoreApplication::translate("kelo::ui::ConstructSearch", "Vyhledat konstrukt podle čísla nebo části jména");
}
// The box grows to show its longest entry whole, up to this width.
constexpr int kWidestBox = 380;
// Entries measured for that width: enough to find the long ones.
constexpr int kMeasured = 2000;

}  // namespace

ConstructSearch::ConstructSearch(QTabBar* tabs, QWidget* parent) : QComboBox(parent), tabs_(tabs) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(15);
  // Measuring every entry for the width would cost as much as the tabs did.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(22);
  setToolTip(SearchHint());
  auto* completer = new QCompleter(model(), this);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchContains);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->setMaxVisibleItems(15);
  setCompleter(completer);
  installEventFilter(this);
  ApplyBoldText(this, ConstructColor());
  ApplyBoldText(completer->popup(), ConstructColor());
  connect(this, &QComboBox::activated, tabs_, &QTabBar::setCurrentIndex);
  // While the offered entries are open, Enter reaches the text field itself.
  connect(lineEdit(), &QLineEdit::returnPressed, this, &ConstructSearch::ChooseTyped);
}

QString ConstructSearch::Entry(int k, const std::string& name, const std::string& opposite) {
  return QStringLiteral("%1. %2 / %3").arg(k + 1).arg(QString::fromStdString(name), QString::fromStdString(opposite));
}

void ConstructSearch::SetEntries(const QStringList& entries) {
  const QSignalBlocker blocker(this);
  clear();
  addItems(entries);
  if (!GrowToEntries) return;
  int widest = 0;
  const QFontMetrics metrics(font());
  for (qsizetype i = 0; i < std::min<qsizetype>(entries.size(), kMeasured); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(entries[i]));
  // The text field, the arrow and the frame beside the text.
  setMinimumWidth(std::min(widest + 48, kWidestBox));
}

void ConstructSearch::FollowTab(int k) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(k);
  ShowEntry();
}

void ConstructSearch::ShowEntry() {
  const QString entry = itemText(currentIndex());
  setToolTip(entry.isEmpty() ? SearchHint() : entry + u'\n' + SearchHint());
  // While the user types, the whole entry stands to be edited; otherwise a
  // long one is cut in its middle, its number and its opposite in view.
  if (!hasFocus()) {
    const int room = lineEdit()->contentsRect().width() - 6;
    const QString shown = room > 0 ? lineEdit()->fontMetrics().elidedText(entry, Qt::ElideMiddle, room) : entry;
    lineEdit()->setText(shown);
  } else if (lineEdit()->text() != entry) {
    lineEdit()->setText(entry);
  }
  lineEdit()->setCursorPosition(0);
}

void ConstructSearch::ChooseTyped() {
  const QString typed = currentText().trimmed();
  if (typed.isEmpty()) return;
  int found = findText(typed, Qt::MatchFixedString);
  bool number = false;
  const int n = typed.endsWith(u'.') ? typed.chopped(1).toInt(&number) : typed.toInt(&number);
  if (found < 0 && number && n >= 1 && n <= count()) found = n - 1;
  if (found < 0) found = findText(typed, Qt::MatchContains);
  if (found < 0) return;
  completer()->popup()->hide();
  if (found == tabs_->currentIndex())
    FollowTab(found);  // the entry again in place of the typed text
  else
    tabs_->setCurrentIndex(found);
}

bool ConstructSearch::eventFilter(QObject* watched, QEvent* event) {
  // The box passes its focus on to its text field itself, past any filter.
  if (watched == this && event->type() == QEvent::FocusIn) {
    const QString entry = itemText(currentIndex());
    if (lineEdit()->text() != entry && lineEdit()->text().contains(QChar(0x2026))) lineEdit()->setText(entry);
  }
  if (watched == this && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
      lineEdit()->text() == itemText(currentIndex()))
    QMetaObject::invokeMethod(this, [this] { ShowEntry(); }, Qt::QueuedConnection);
  if (watched == this && event->type() == QEvent::Resize && !hasFocus())
    QMetaObject::invokeMethod(this, [this] { ShowEntry(); }, Qt::QueuedConnection);
  // Enter in the box chooses a construct; it must not reach the OK button
  // and close the dialog.
  if (watched == this && event->type() == QEvent::KeyPress) {
    const auto key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (currentText() == itemText(tabs_->currentIndex())) {
        if (nothingToChoose) nothingToChoose();
      } else {
        ChooseTyped();
      }
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace kelo::ui
