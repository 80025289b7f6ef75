#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <set>
#include <vector>

#include "ModalScript.h"
#include "Nkon.h"
#include "Sloucen.h"
#include "Udopl.h"
#include "Udoporu.h"
#include "Uimpl.h"
#include "Ukonzul.h"
#include "Ushoda.h"
#include "WindowFixture.h"
#include "ZadejTab.h"

namespace kelo::ui {
namespace {

// A key where the user's keyboard sends it: to the focused widget.
void PressOnFocus(int key, int modifiers) {
  QWidget* focus = QApplication::focusWidget();
  QVERIFY(focus != nullptr);
  QTest::keyClick(focus, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
}

void ClickRow(QListView* view, int row) {
  const QModelIndex index = view->model()->index(row, 0);
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

// The flows of dialogs that leave a window open beside the main one.
enum class Flow { ImplicationAno, Advice, Consultation, Merge };

}  // namespace

// Every answer of the dialogs within reach of the keyboard alone: each key
// shows what a click would, keys sent where the focus is.
class KeyboardWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  // Runs `inDialog` once `dialog`, opened by `action`, is the active window.
  void InDialog(QAction* action, QDialog* dialog, const std::function<void()>& inDialog) {
    ModalScript script;
    script.Then(dialog, [=] {
      inDialog();
      dialog->reject();
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    });
    const QString problem = script.Run([action] { action->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
  // Runs `inDialog` in the rating dialog shown for the object at its Tag.
  void InRating(const std::function<void()>& inDialog) {
    TZadejTab* rating = forms_->ZadejTab;
    ModalScript script;
    script.Then(rating, [=] {
      QTRY_VERIFY(rating->isActiveWindow());
      inDialog();
      rating->OKBtn->click();
    });
    const QString problem = script.Run([rating] { rating->ShowModal(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
  // From the current row `from` of `list`, with nothing asked yet, the key
  // asks the question a click on row `to` asks; `question` reads it, empty
  // while none is shown.
  void KeyAsksAsAClick(QListView* list, int from, int key, int to, const std::function<QString()>& question) {
    QDialog* dialog = qobject_cast<QDialog*>(list->window());
    list->setFocus();
    list->setCurrentIndex(list->model()->index(from, 0));
    QCOMPARE(question(), QString());
    PressOnFocus(key, Qt::NoModifier);
    const QString asked = question();
    QVERIFY(!asked.isEmpty());
    // Enter asks, it does not press the default button.
    QVERIFY(dialog->isVisible());
    ClickRow(list, to);
    QCOMPARE(asked, question());
  }

 private slots:
  void init() {
    OpenSampleBase();
  }
  void cleanup() { DestroyWindows(); }

  // An opened base has the keys on its objects, the first one current:
  // Enter rates it.
  void openedBaseGivesTheKeysToTheObjects() {
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(hlavni_->O));
    TZadejTab* rating = forms_->ZadejTab;
    QString rated;
    ModalScript script;
    script.Then(rating, [&] {
      rated = rating->Panel3->text();
      rating->OKBtn->click();
    });
    const QString problem = script.Run([] { PressOnFocus(Qt::Key_Return, Qt::NoModifier); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(rated, QString::fromStdString(hlavni_->Base().O().name(0)));
  }

  void listKeyAsksTheQuestion_data() {
    QTest::addColumn<bool>("implications");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    for (const bool implications : {false, true}) {
      const char* name = implications ? "implications" : "similar objects";
      QTest::addRow("%s, Down", name) << implications << int(Qt::Key_Down) << 0 << 1;
      QTest::addRow("%s, Up", name) << implications << int(Qt::Key_Up) << 2 << 1;
      QTest::addRow("%s, Space", name) << implications << int(Qt::Key_Space) << 1 << 1;
      QTest::addRow("%s, Enter", name) << implications << int(Qt::Key_Return) << 1 << 1;
    }
  }
  void listKeyAsksTheQuestion() {
    QFETCH(bool, implications);
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    if (implications) {
      TImpl* impl = forms_->Impl;
      InDialog(hlavni_->Implikace, impl, [=, this] {
        KeyAsksAsAClick(impl->Si, from, key, to, [impl] {
          return impl->Panel2->isVisible() ? impl->vl1->text() + u'|' + impl->vl2->text() : QString();
        });
      });
      return;
    }
    TShody* shody = forms_->Shody;
    InDialog(hlavni_->ShodaO, shody, [=, this] {
      KeyAsksAsAClick(shody->Si, from, key, to, [shody] {
        return shody->AnoNeBox->isVisible() ? shody->o1->text() + u'|' + shody->o2->text() : QString();
      });
    });
  }

  // The arrow keys check the weight they move to, and the consultation
  // takes it, also from a button that was not checked.
  void consultationArrowsCheckTheWeight_data() {
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("Down from the checked one") << 0 << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("Up from the checked one") << 2 << 2 << int(Qt::Key_Up) << 1;
    QTest::newRow("Down from an unchecked one") << 2 << 0 << int(Qt::Key_Down) << 1;
  }
  void consultationArrowsCheckTheWeight() {
    QFETCH(int, checked);
    QFETCH(int, focused);
    QFETCH(int, key);
    QFETCH(int, expected);
    TKonzul* konzul = forms_->Konzul;
    InDialog(hlavni_->Konzultace, konzul, [=] {
      QLineEdit* line = konzul->Testy->lineEdit();
      Type(line, QStringLiteral("Klávesnice"));
      QTest::keyClick(line, Qt::Key_Return);
      QVERIFY(konzul->Panel3->isVisible());
      QCoreApplication::sendPostedEvents();
      const int k = konzul->Hodn->currentIndex();
      konzul->vahaItems->button(checked)->click();
      konzul->vahaItems->button(focused)->setFocus();
      PressOnFocus(key, Qt::NoModifier);
      QCoreApplication::processEvents();
      QCOMPARE(QApplication::focusWidget(), konzul->vahaItems->button(expected));
      QCOMPARE(konzul->vahaItems->checkedId(), expected);
      // The weight stored is the one a click on that button stores.
      const int stored = konzul->Ulozene.CurrentConsultation().Weight(k);
      konzul->vahaItems->button(checked)->click();
      konzul->vahaItems->button(expected)->click();
      QCOMPARE(konzul->Ulozene.CurrentConsultation().Weight(k), stored);
    });
  }

  // The rating dialog moves between constructs from wherever the focus is,
  // the slider's page keys rating nothing on the way.
  void ratingKeysMoveToAnotherConstruct_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("by");
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
    QTest::newRow("Ctrl+PgDown") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << -1;
  }
  void ratingKeysMoveToAnotherConstruct() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, by);
    const KnowledgeBase& base = hlavni_->Base();
    const int o = 3, from = 2;
    std::vector<int> before;
    for (int k = 0; k < base.ConstructCount(); ++k) before.push_back(base.ObjectValue(o, k));
    TZadejTab* rating = forms_->ZadejTab;
    forms_->Novy->Tag = from;
    rating->Tag = o;
    InRating([&] {
      for (QWidget* focus : std::initializer_list<QWidget*>{rating->Mira, rating->Sesit}) {
        focus->setFocus();
        const int at = rating->Sesit->currentIndex();
        PressOnFocus(key, modifiers);
        const int k = at + by;
        QCOMPARE(rating->Sesit->currentIndex(), k);
        QCOMPARE(rating->ZP->text(), QString::fromStdString(base.K().name(k)));
        QCOMPARE(-rating->Mira->value(), base.ObjectValue(o, k));
      }
    });
    std::vector<int> after;
    for (int k = 0; k < base.ConstructCount(); ++k) after.push_back(base.ObjectValue(o, k));
    QCOMPARE(after, before);
  }

  // Tab goes round the rating dialog's parts and never stops on the tab
  // bar's scroll arrows.
  void ratingTabSkipsTheScrollArrows() {
    TZadejTab* rating = forms_->ZadejTab;
    forms_->Novy->Tag = 0;
    rating->Tag = 0;
    std::set<QWidget*> reached;
    InRating([&] {
      rating->Mira->setFocus();
      for (int press = 0; press < 8; ++press) {
        PressOnFocus(Qt::Key_Tab, Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        QVERIFY2(qobject_cast<QToolButton*>(focus) == nullptr, qPrintable(focus->metaObject()->className()));
        reached.insert(focus);
      }
    });
    QVERIFY(reached.count(rating->Mira) == 1);
    QVERIFY(reached.count(rating->Sesit) == 1);
  }

  // After a flow of dialogs the main window has the keys again: Ctrl+Z
  // sent where the focus is takes the flow's change back.
  void modalFlowsGiveTheKeysBack_data() {
    QTest::addColumn<bool>("similarObjects");
    QTest::newRow("similar objects, ano: a construct named and rated") << true;
    QTest::newRow("similar constructs, ano: an object named and rated") << false;
  }
  void modalFlowsGiveTheKeysBack() {
    QFETCH(bool, similarObjects);
    TShody* shody = forms_->Shody;
    TNovy* novy = forms_->Novy;
    TZadejTab* rating = forms_->ZadejTab;
    const int objects = hlavni_->Base().ObjectCount(), constructs = hlavni_->Base().ConstructCount();
    ModalScript script;
    script.Then(shody, [=] {
      ClickRow(shody->Si, 0);
      QTest::mouseClick(shody->Ano, Qt::LeftButton);
    });
    script.Then(novy, [=] {
      Type(novy->Edit1, QStringLiteral("nový"));
      Click(novy->OKBtn);
    });
    for (int o = 0; o < (similarObjects ? objects : 1); ++o) script.Then(rating, [=] { Click(rating->OKBtn); });
    // A construct left neutral is much like one of the sample's: the warning
    // asks about the two, and "Hotovo" lets them be.
    if (similarObjects) script.Then(shody, [=] { Click(shody->OK); });
    const QString problem = script.Run([&] { (similarObjects ? hlavni_->ShodaO : hlavni_->ShodaK)->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(hlavni_.get()));
    QCOMPARE(hlavni_->Base().ObjectCount() + hlavni_->Base().ConstructCount(), objects + constructs + 1);
    PressOnFocus(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(hlavni_->Base().ObjectCount() + hlavni_->Base().ConstructCount(), objects + constructs);
  }

  // A flow that leaves a window open beside the main one (the rating dialog,
  // the recommendation, the merge question) gives that window the keys; a
  // merge done by keys alone gives them back to the main window.
  void flowsLeaveTheKeysWithTheWindowLeftOpen_data() {
    QTest::addColumn<Flow>("flow");
    QTest::newRow("implications, ano: a counterexample named") << Flow::ImplicationAno;
    QTest::newRow("advice, OK: an object named") << Flow::Advice;
    QTest::newRow("consultation, OK") << Flow::Consultation;
    QTest::newRow("similar constructs, ne: merged") << Flow::Merge;
  }
  void flowsLeaveTheKeysWithTheWindowLeftOpen() {
    QFETCH(Flow, flow);
    TNovy* novy = forms_->Novy;
    const auto nameIt = [=] {
      Type(novy->Edit1, QStringLiteral("nový"));
      Click(novy->OKBtn);
    };
    ModalScript script;
    QAction* action = nullptr;
    QWidget* left = nullptr;
    switch (flow) {
      case Flow::ImplicationAno:
        action = hlavni_->Implikace;
        left = forms_->ZadejTab;
        script.Then(forms_->Impl, [this] {
          ClickRow(forms_->Impl->Si, 0);
          QTest::mouseClick(forms_->Impl->Ano, Qt::LeftButton);
        });
        script.Then(novy, nameIt);
        break;
      case Flow::Advice:
        action = hlavni_->DoplnOb;
        left = forms_->ZadejTab;
        script.Then(forms_->Dopln, [this] { Click(forms_->Dopln->OKBtn); });
        script.Then(novy, nameIt);
        break;
      case Flow::Consultation:
        action = hlavni_->Konzultace;
        left = forms_->Doporu;
        script.Then(forms_->Konzul, [this] {
          QLineEdit* line = forms_->Konzul->Testy->lineEdit();
          Type(line, QStringLiteral("nová"));
          QTest::mouseDClick(line, Qt::LeftButton);
          QCoreApplication::sendPostedEvents();
          Click(forms_->Konzul->OKBtn);
        });
        break;
      case Flow::Merge:
        action = hlavni_->ShodaK;
        left = forms_->Sloucen;
        script.Then(forms_->Shody, [this] {
          ClickRow(forms_->Shody->Si, 0);
          QTest::mouseClick(forms_->Shody->Ne, Qt::LeftButton);
        });
        break;
    }
    const int constructs = hlavni_->Base().ConstructCount();
    const QString problem = script.Run([action] { action->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QTRY_COMPARE(QApplication::activeWindow(), left);
    QVERIFY(left->isAncestorOf(QApplication::focusWidget()));
    if (flow == Flow::Merge) {
      // Enter for "Ano", the first name, then Tab to "OK" and Space.
      PressOnFocus(Qt::Key_Return, Qt::NoModifier);
      QVERIFY(forms_->Sloucen->Moznosti->isVisible());
      forms_->Sloucen->Moznosti->hidePopup();
      forms_->Sloucen->Moznosti->setCurrentIndex(0);
      PressOnFocus(Qt::Key_Tab, Qt::NoModifier);
      PressOnFocus(Qt::Key_Space, Qt::NoModifier);
      QCOMPARE(hlavni_->Base().ConstructCount(), constructs - 1);
      QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(hlavni_.get()));
    }
    left->hide();
  }

  // Each item of "Úpravy" has an access key, none the same.
  void editItemsHaveDistinctAccessKeys() {
    std::set<QChar> keys;
    int items = 0;
    for (QAction* item : hlavni_->Upravy->actions()) {
      if (item->isSeparator()) continue;
      ++items;
      const QString text = item->text();
      const qsizetype amp = text.indexOf(u'&');
      QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
      keys.insert(text[amp + 1].toLower());
    }
    QCOMPARE(static_cast<int>(keys.size()), items);
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::KeyboardWindowTest)
#include "keyboard_window_test.moc"
