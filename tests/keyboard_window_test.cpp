#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <set>
#include <vector>

#include "ModalScript.h"
#include "Nkon.h"
#include "Unapoveda.h"
#include "Uvysvetli.h"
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

// The letter a user presses with Alt for `text`, or a null character.
QChar AccessKey(const QString& text) {
  const qsizetype amp = text.indexOf(u'&');
  return amp >= 0 && amp + 1 < text.size() ? text[amp + 1].toUpper() : QChar();
}

// Alt and the access key of `text`, sent where the focus is.
void PressAccessKey(const QString& text) {
  const QChar key = AccessKey(text);
  QVERIFY2(!key.isNull(), qPrintable(text));
  PressOnFocus(key.unicode(), Qt::AltModifier);
}

// Every item of a row has an access key, none the same.
void CheckDistinctAccessKeys(const QStringList& texts) {
  std::set<QChar> keys;
  for (const QString& text : texts) {
    const QChar key = AccessKey(text);
    QVERIFY2(!key.isNull(), qPrintable(text));
    keys.insert(key);
  }
  QCOMPARE(static_cast<int>(keys.size()), static_cast<int>(texts.size()));
}

// The flows of dialogs that leave a window open beside the main one.
enum class Flow { ImplicationAno, Advice, Consultation, Merge };
// How an object is moved from one outer list of the recommendation to the other.
enum class Move { Drop, Keys, ContextMenu };
// How the explanation is answered "ne".
enum class Answer { AccessKey, TabArrowsSpace };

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
  // The recommendation for the sample's first saved consultation, open
  // beside the main window.
  void OpenRecommendation() {
    TKonzul* konzul = forms_->Konzul;
    ModalScript script;
    script.Then(konzul, [=] {
      QLineEdit* line = konzul->Testy->lineEdit();
      Type(line, QStringLiteral("Rodinná dovolená u moře"));
      QTest::mouseDClick(line, Qt::LeftButton);
      QCoreApplication::sendPostedEvents();
      Click(konzul->OKBtn);
    });
    const QString problem = script.Run([this] { hlavni_->Konzultace->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(QTest::qWaitForWindowActive(forms_->Doporu));
  }
  // Moves the first item of `from` to `to` as `move` says, and lets
  // `inExplanation` answer the explanation that opens; returns its question.
  QString MoveFirst(Move move, QListView* from, QListView* to, const std::function<void()>& inExplanation) {
    TVysvetli* vysvetli = forms_->Vysvetli;
    QString question;
    bool answered = false;
    ModalScript script;
    script.Then(vysvetli, [&] {
      question = vysvetli->Udiv->text();
      inExplanation();
      answered = true;
    });
    const QString problem = script.Run([&] {
      // Back from an explanation answered before, the window takes the keys again.
      QTRY_VERIFY(forms_->Doporu->isActiveWindow());
      from->setFocus();
      from->setCurrentIndex(from->model()->index(0, 0));
      switch (move) {
        case Move::Drop:
          Drop(from, 0, to);
          break;
        case Move::Keys:
          PressOnFocus(from == forms_->Doporu->h1 ? Qt::Key_Right : Qt::Key_Left, Qt::ControlModifier);
          break;
        case Move::ContextMenu:
          // The menu that opens takes Down and Enter, as from the keyboard.
          QTimer::singleShot(50, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
          });
          emit from->customContextMenuRequested(from->visualRect(from->model()->index(0, 0)).center());
          break;
      }
      QTRY_VERIFY_WITH_TIMEOUT(answered, 8000);
    });
    if (!problem.isEmpty()) qWarning("%s", qPrintable(problem));
    return answered ? question : QString();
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

  // The explanation's answer is reached by Tab (Tab leaves the table, it
  // does not walk its cells) and by its access key; neither Space on the
  // way nor Escape answers anything unasked.
  void explanationIsAnsweredByKeys_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("access key") << Answer::AccessKey;
    QTest::newRow("Tab, arrows, Space") << Answer::TabArrowsSpace;
  }
  void explanationIsAnsweredByKeys() {
    QFETCH(Answer, answer);
    OpenRecommendation();
    TDoporu* doporu = forms_->Doporu;
    TVysvetli* vysvetli = forms_->Vysvetli;
    QVERIFY(doporu->h1->model()->rowCount() > 0);
    const QString moved = doporu->h1->model()->index(0, 0).data().toString();
    const QString question = MoveFirst(Move::Keys, doporu->h1, doporu->h3, [=] {
      QTRY_VERIFY(vysvetli->isActiveWindow());
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(vysvetli->Tabul));
      PressOnFocus(Qt::Key_Tab, Qt::NoModifier);
      QVERIFY(!vysvetli->Tabul->hasFocus());
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(vysvetli->AnoNe));
      PressOnFocus(Qt::Key_Space, Qt::NoModifier);
      PressOnFocus(Qt::Key_Escape, Qt::NoModifier);
      QVERIFY(vysvetli->isVisible());
      QCOMPARE(vysvetli->AnoNeItems->checkedId(), -1);
      QAbstractButton* ne = vysvetli->AnoNeItems->button(1);
      if (answer == Answer::AccessKey) {
        PressAccessKey(ne->text());
      } else {
        // The arrows move along the answers without choosing one.
        PressOnFocus(Qt::Key_Right, Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(vysvetli->AnoNeItems->button(0)));
        PressOnFocus(Qt::Key_Right, Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ne));
        QCOMPARE(vysvetli->AnoNeItems->checkedId(), -1);
        PressOnFocus(Qt::Key_Space, Qt::NoModifier);
      }
      QTRY_VERIFY(!vysvetli->isVisible());
    });
    QVERIFY(!question.isEmpty());
    // "ne": the object stays where it was moved, the recommendation open.
    QVERIFY(doporu->isVisible());
    QCOMPARE(ListNames(doporu->h3).last(), moved);
    doporu->close();
  }

  // The keys and the context menu move an object between the outer lists
  // as a drop does: the same question, the same lists after "ne".
  void recommendationMovesByKeys_data() {
    QTest::addColumn<Move>("move");
    QTest::addColumn<bool>("fromRecommended");
    QTest::newRow("Ctrl+Right from the recommended") << Move::Keys << true;
    QTest::newRow("Ctrl+Left from the not recommended") << Move::Keys << false;
    QTest::newRow("context menu of the recommended") << Move::ContextMenu << true;
    QTest::newRow("context menu of the not recommended") << Move::ContextMenu << false;
  }
  void recommendationMovesByKeys() {
    QFETCH(Move, move);
    QFETCH(bool, fromRecommended);
    TDoporu* doporu = forms_->Doporu;
    const auto answerNe = [this] { forms_->Vysvetli->AnoNeItems->button(1)->click(); };
    QString asked[2];
    QStringList lists[2][2];
    for (int run = 0; run < 2; ++run) {
      OpenRecommendation();
      QListView* from = fromRecommended ? doporu->h1 : doporu->h3;
      QListView* to = fromRecommended ? doporu->h3 : doporu->h1;
      // The sample recommends or leaves open every object: one is dropped
      // among the not recommended first.
      if (!fromRecommended) QVERIFY(!MoveFirst(Move::Drop, doporu->h1, doporu->h3, answerNe).isEmpty());
      QVERIFY(from->model()->rowCount() > 0);
      asked[run] = MoveFirst(run == 0 ? Move::Drop : move, from, to, answerNe);
      lists[run][0] = ListNames(doporu->h1);
      lists[run][1] = ListNames(doporu->h3);
      doporu->close();
    }
    QVERIFY(!asked[0].isEmpty());
    QCOMPARE(asked[1], asked[0]);
    QCOMPARE(lists[1][0], lists[0][0]);
    QCOMPARE(lists[1][1], lists[0][1]);
  }

  // Each list dialog has the keys on its list at every opening: End goes to
  // the last row, Space asks its question and closes nothing.
  void listDialogsHaveTheKeysAtEveryOpening_data() {
    QTest::addColumn<int>("dialog");
    QTest::newRow("implications") << 0;
    QTest::newRow("similar objects") << 1;
    QTest::newRow("similar constructs") << 2;
  }
  void listDialogsHaveTheKeysAtEveryOpening() {
    QFETCH(int, dialog);
    QAction* actions[] = {hlavni_->Implikace, hlavni_->ShodaO, hlavni_->ShodaK};
    QDialog* dialogs[] = {forms_->Impl, forms_->Shody, forms_->Shody};
    QListView* lists[] = {forms_->Impl->Si, forms_->Shody->Si, forms_->Shody->Si};
    QListView* list = lists[dialog];
    for (int opening = 0; opening < 3; ++opening) {
      InDialog(actions[dialog], dialogs[dialog], [=] {
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        PressOnFocus(Qt::Key_End, Qt::NoModifier);
        QCOMPARE(list->currentIndex().row(), list->model()->rowCount() - 1);
        PressOnFocus(Qt::Key_Home, Qt::NoModifier);
        PressOnFocus(Qt::Key_Space, Qt::NoModifier);
        QVERIFY(dialogs[dialog]->isVisible());
        QCOMPARE(list->currentIndex().row(), 0);
      });
    }
  }

  // Tab into the implications' answers lands on the answer checked, or
  // with none checked on their box, where Space gives no answer: a habitual
  // Tab, Space never accepts an implication.
  void tabIntoTheAnswersGivesNoneUnasked() {
    TImpl* impl = forms_->Impl;
    InDialog(hlavni_->Implikace, impl, [=] {
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(impl->Si));
      const int proposals = impl->Si->model()->rowCount();
      QVERIFY(proposals > 3);
      // "platí" by its access key: the first proposal is accepted.
      PressOnFocus(Qt::Key_Space, Qt::NoModifier);
      QVERIFY(impl->Panel2->isVisible());
      PressAccessKey(impl->Plati->text());
      QTRY_COMPARE(impl->Si->model()->rowCount(), proposals - 1);
      // The next one: Tab, Space gives nothing.
      impl->Si->setFocus();
      PressOnFocus(Qt::Key_Space, Qt::NoModifier);
      QVERIFY(impl->Panel2->isVisible());
      PressOnFocus(Qt::Key_Tab, Qt::NoModifier);
      QWidget* landed = QApplication::focusWidget();
      QVERIFY(landed != impl->Plati && landed != impl->Ano && landed != impl->Ne);
      QVERIFY(landed->isAncestorOf(impl->Plati));
      PressOnFocus(Qt::Key_Space, Qt::NoModifier);
      QCOMPARE(impl->Si->model()->rowCount(), proposals - 1);
      QVERIFY(impl->Panel2->isVisible());
      QCOMPARE(impl->AnoNe->checkedId(), -1);
      // "ne" stays checked: Tab lands on it, and Space says "ne" again.
      PressAccessKey(impl->Ne->text());
      QTRY_VERIFY(!impl->Panel2->isVisible());
      impl->Si->setFocus();
      PressOnFocus(Qt::Key_Down, Qt::NoModifier);
      QVERIFY(impl->Panel2->isVisible());
      PressOnFocus(Qt::Key_Tab, Qt::NoModifier);
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(impl->Ne));
      PressOnFocus(Qt::Key_Space, Qt::NoModifier);
      QCOMPARE(impl->Si->model()->rowCount(), proposals - 1);
    });
  }

  // Enter in the merge dialog's name box is its "OK".
  void enterInTheMergeNameBoxMerges() {
    ModalScript script;
    script.Then(forms_->Shody, [this] {
      ClickRow(forms_->Shody->Si, 0);
      QTest::mouseClick(forms_->Shody->Ne, Qt::LeftButton);
    });
    const int constructs = hlavni_->Base().ConstructCount();
    const QString problem = script.Run([this] { hlavni_->ShodaK->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    TSloucen* sloucen = forms_->Sloucen;
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(sloucen));
    PressOnFocus(Qt::Key_Return, Qt::NoModifier);  // "Ano"
    QVERIFY(sloucen->Moznosti->isVisible());
    sloucen->Moznosti->hidePopup();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(sloucen->Moznosti));
    PressOnFocus(Qt::Key_Down, Qt::NoModifier);
    QCOMPARE(sloucen->Moznosti->currentIndex(), 0);
    PressOnFocus(Qt::Key_Return, Qt::NoModifier);
    QCOMPARE(hlavni_->Base().ConstructCount(), constructs - 1);
    QTRY_VERIFY(!sloucen->isVisible());
  }

  // The guide's topics and "Nápověda" have access keys; Alt alone and F10
  // put the keys on the guide's topic bar, where the arrows and Enter
  // choose a topic.
  void guideTopicsAreReachedByKeys() {
    QStringList bar;
    for (QAction* item : hlavni_->menuBar()->actions()) bar << item->text();
    CheckDistinctAccessKeys(bar);
    QVERIFY(!AccessKey(hlavni_->Napoveda->text()).isNull());
    TPrirucka* guide = forms_->Prirucka;
    QStringList topics;
    for (QAction* topic : guide->MenuTemat->actions()) topics << topic->text();
    CheckDistinctAccessKeys(topics);

    PressAccessKey(hlavni_->Napoveda->text());
    QVERIFY(QTest::qWaitForWindowActive(guide));
    QTextEdit* text = guide->Navod;
    const auto caretAt = [text](QAction* topic) {
      const QString caption = topic->text().remove(u'&');
      return text->document()->find(caption, 0, QTextDocument::FindCaseSensitively).selectionStart() +
             TPrirucka::kCaretOffset;
    };
    // Alt and a topic's letter.
    PressAccessKey(guide->MPodobnost->text());
    QTRY_COMPARE(text->textCursor().position(), caretAt(guide->MPodobnost));
    // F10, Right, Enter: the second topic.
    PressOnFocus(Qt::Key_F10, Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(guide->MenuTemat));
    QCOMPARE(guide->MenuTemat->activeAction(), guide->MZahajeni);
    PressOnFocus(Qt::Key_Right, Qt::NoModifier);
    QCOMPARE(guide->MenuTemat->activeAction(), guide->MUpravy);
    PressOnFocus(Qt::Key_Return, Qt::NoModifier);
    QTRY_COMPARE(text->textCursor().position(), caretAt(guide->MUpravy));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(text));
    // Alt pressed and let go alone, then Escape: back to the text, the
    // guide still open.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt, Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(guide->MenuTemat));
    QVERIFY(guide->MenuTemat->activeAction() != nullptr);
    PressOnFocus(Qt::Key_Escape, Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(text));
    QVERIFY(guide->isVisible());
    guide->close();
  }

  // The main window activated while a dialog blocks it (the user clicked
  // it) hands the keys to that dialog.
  void blockedMainWindowHandsTheKeysToItsDialog() {
    TImpl* impl = forms_->Impl;
    InDialog(hlavni_->Implikace, impl, [=, this] {
      QTRY_VERIFY(impl->isActiveWindow());
      hlavni_->windowHandle()->requestActivate();
      QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(impl));
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(impl->Si));
      PressOnFocus(Qt::Key_End, Qt::NoModifier);
      QCOMPARE(impl->Si->currentIndex().row(), impl->Si->model()->rowCount() - 1);
    });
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
