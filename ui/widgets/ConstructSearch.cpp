#include "ConstructSearch.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>

#include "Look.h"

namespace kelo::ui {

ConstructSearch::ConstructSearch(QTabBar* tabs, QWidget* parent) : QComboBox(parent), tabs_(tabs) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(15);
  // Measuring every entry for the width would cost as much as the tabs did.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(22);
  setToolTip(QCoreApplication::translate("kelo::ui::ConstructSearch", "Vyhledat konstrukt podle čísla nebo části jména"));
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
}

void ConstructSearch::FollowTab(int k) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(k);
  // A long entry shows from its number on.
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
