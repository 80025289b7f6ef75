#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include "ModalScript.h"
#include "Nkon.h"
#include "WindowFixture.h"
#include "ZadejTab.h"
#include "Zahaj.h"

namespace kelo::ui {

// "Zpět" and "Znovu" of the "Úpravy" menu over the sample base: the keys sent
// where the focus is, what the captions say, and what lands in the files.
class UndoWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  const QStringList files_{"dovolena.tab", "dovolena.O", "dovolena.kon", "dovolena.imp"};

  // The four files as they stand, a missing one as a mark.
  QByteArray AllFiles() const {
    QByteArray all;
    for (const QString& name : files_)
      all += "== " + name.toUtf8() + "\n" + (QFile::exists(Path(name)) ? Bytes(name) : QByteArray("<none>\n"));
    return all;
  }
  void Select(QListView* view, const QString& name) {
    const int row = static_cast<int>(ListNames(view).indexOf(name));
    QVERIFY(row >= 0);
    view->setCurrentIndex(view->model()->index(row, 0));
  }
  // Ctrl+Z, or Ctrl+Shift+Z, where the user's keys go.
  void Keys(bool back) {
    // Back in the main window after a dialog, as the user would be.
    hlavni_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    if (QApplication::focusWidget() == nullptr) hlavni_->O->setFocus();
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    QTest::keyClick(focus, Qt::Key_Z, back ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
  }
  void ExpectCaptions(const QString& back, const QString& forward) {
    QCOMPARE(hlavni_->Zpet->text(), back.isEmpty() ? QStringLiteral("&Zpět") : QStringLiteral("&Zpět: ") + back);
    QCOMPARE(hlavni_->Zpet->isEnabled(), !back.isEmpty());
    QCOMPARE(hlavni_->Znovu->text(), forward.isEmpty() ? QStringLiteral("Z&novu") : QStringLiteral("Z&novu: ") + forward);
    QCOMPARE(hlavni_->Znovu->isEnabled(), !forward.isEmpty());
  }
  // Rates the selected object's first construct at the scale's left end
  // through the rating dialog, as Enter on the list opens it.
  void RateFirstConstruct(const QString& object) {
    Select(hlavni_->O, object);
    TZadejTab* rating = forms_->ZadejTab;
    ModalScript run;
    run.Then(rating, [=, this] {
      QCOMPARE(rating->Panel3->text(), object);
      if (rating->Sesit->currentIndex() != 0) ClickTab(rating->Sesit, 0);
      QTest::keyClick(rating->Mira, Qt::Key_Home);
      QTest::keyClick(rating->Mira, Qt::Key_PageUp);
      rated_ = rating->T->text().toInt();
      Click(rating->OKBtn);
    });
    const QString problem = run.Run([this] {
      hlavni_->O->setFocus();
      QTest::keyClick(hlavni_->O, Qt::Key_Return);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
  int rated_ = 0;

 private slots:
  void init() {
    CreateWindows(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    QVERIFY(OpenThroughMenu("dovolena.tab").isEmpty());
    hlavni_->O->setFocus();
  }
  void cleanup() { DestroyWindows(); }

  // Both items sit at the menu's end with their keys, disabled with their
  // plain captions while there is nothing to take back.
  void itemsWaitDisabledAtTheMenusEnd() {
    const auto actions = hlavni_->Upravy->actions();
    QCOMPARE(actions[actions.size() - 2], hlavni_->Zpet);
    QCOMPARE(actions.last(), hlavni_->Znovu);
    QCOMPARE(hlavni_->Zpet->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(hlavni_->Znovu->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    ExpectCaptions({}, {});
    const QByteArray before = AllFiles();
    Keys(true);
    Keys(false);
    QCOMPARE(AllFiles(), before);
    QCOMPARE(ListNames(hlavni_->O).size(), 16);
  }

  // Slider ticks on one rating are one step; Ctrl+Z takes it back in memory,
  // Ctrl+Shift+Z does it again; the grid file, never saved with the rating,
  // stays as it was.
  void zpetTakesBackARating() {
    const int o = static_cast<int>(ListNames(hlavni_->O).indexOf(QStringLiteral("Kréta")));
    const int before = hlavni_->Base().ObjectValue(o, 0);
    const QByteArray files = AllFiles();
    RateFirstConstruct(QStringLiteral("Kréta"));
    QVERIFY(rated_ != before);
    QCOMPARE(hlavni_->Base().ObjectValue(o, 0), rated_);
    const QString step = QStringLiteral("hodnocení Kréta / ") + ListNames(hlavni_->K).first();
    ExpectCaptions(step, {});
    const auto stamp = hlavni_->Base().Stamp();
    Keys(true);
    QCOMPARE(hlavni_->Base().ObjectValue(o, 0), before);
    QCOMPARE(hlavni_->Base().ConstructValue(o, 0), before);
    QVERIFY(hlavni_->Base().Stamp() != stamp);
    ExpectCaptions({}, step);
    QCOMPARE(AllFiles(), files);
    Keys(false);
    QCOMPARE(hlavni_->Base().ObjectValue(o, 0), rated_);
    ExpectCaptions(step, {});
    QCOMPARE(AllFiles(), files);
  }

  // The selection in both lists stays across Zpět and Znovu, also on an
  // object the step renames: "Přejmenovat" then needs no new pick.
  void zpetAndZnovuKeepTheSelection() {
    const QString construct = ListNames(hlavni_->K)[2];
    Select(hlavni_->K, construct);
    RateFirstConstruct(QStringLiteral("Kréta"));
    Select(hlavni_->K, construct);
    const auto selected = [this](QListView* view) {
      return view->currentIndex().isValid() ? view->currentIndex().data().toString() : QString();
    };
    Keys(true);
    QCOMPARE(selected(hlavni_->O), QStringLiteral("Kréta"));
    QCOMPARE(selected(hlavni_->K), construct);
    Keys(false);
    QCOMPARE(selected(hlavni_->O), QStringLiteral("Kréta"));
    QCOMPARE(selected(hlavni_->K), construct);

    ModalScript rename;
    rename.Then(forms_->Novy, [this] {
      Retype(forms_->Novy->Edit1, QStringLiteral("Kypr"));
      Click(forms_->Novy->OKBtn);
    });
    QString problem = rename.Run([this] { hlavni_->PrejmenovatObjekt->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(selected(hlavni_->O), QStringLiteral("Kypr"));
    Keys(true);
    QCOMPARE(selected(hlavni_->O), QStringLiteral("Kréta"));
    Keys(false);
    QCOMPARE(selected(hlavni_->O), QStringLiteral("Kypr"));
    Keys(true);
    const auto notices = dialogs_->notices.size();
    QString offered;
    ModalScript again;
    again.Then(forms_->Novy, [&, this] {
      offered = forms_->Novy->Edit1->text();
      forms_->Novy->reject();
    });
    problem = again.Run([this] { hlavni_->PrejmenovatObjekt->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(dialogs_->notices.size(), notices);
    QCOMPARE(offered, QStringLiteral("Kréta"));
  }

  // A rename and a removal, each saved at once, taken back in turn: the
  // lists and all four files as they were before each; done again, as after.
  void zpetAndZnovuOverSavedChanges() {
    const QByteArray start = AllFiles();
    const QStringList objects = ListNames(hlavni_->O), constructs = ListNames(hlavni_->K);
    Select(hlavni_->O, QStringLiteral("Kréta"));
    ModalScript rename;
    rename.Then(forms_->Novy, [this] {
      Retype(forms_->Novy->Edit1, QStringLiteral("Kypr"));
      Click(forms_->Novy->OKBtn);
    });
    const QString problem = rename.Run([this] { hlavni_->PrejmenovatObjekt->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    ExpectCaptions(QStringLiteral("přejmenování objektu Kréta na Kypr"), {});
    const QByteArray renamed = AllFiles();
    QVERIFY(renamed != start);

    Select(hlavni_->K, QStringLiteral("blízko"));
    dialogs_->confirmAnswers << true;
    hlavni_->OdstranitKonstrukt->trigger();
    ExpectCaptions(QStringLiteral("odstranění konstruktu blízko"), {});
    const QByteArray removed = AllFiles();
    const QStringList objectsAfter = ListNames(hlavni_->O), constructsAfter = ListNames(hlavni_->K);
    QVERIFY(!constructsAfter.contains(QStringLiteral("blízko")));

    hlavni_->O->setFocus();
    Keys(true);
    QCOMPARE(ListNames(hlavni_->K), constructs);
    QCOMPARE(AllFiles(), renamed);
    ExpectCaptions(QStringLiteral("přejmenování objektu Kréta na Kypr"), QStringLiteral("odstranění konstruktu blízko"));
    QCOMPARE(hlavni_->StavovyConstructs->text(), QStringLiteral("Počet konstruktů: %1").arg(constructs.size()));
    Keys(true);
    QCOMPARE(ListNames(hlavni_->O), objects);
    QCOMPARE(AllFiles(), start);
    ExpectCaptions({}, QStringLiteral("přejmenování objektu Kréta na Kypr"));

    Keys(false);
    QCOMPARE(AllFiles(), renamed);
    Keys(false);
    QCOMPARE(AllFiles(), removed);
    QCOMPARE(ListNames(hlavni_->O), objectsAfter);
    QCOMPARE(ListNames(hlavni_->K), constructsAfter);
    ExpectCaptions(QStringLiteral("odstranění konstruktu blízko"), {});
    QVERIFY(dialogs_->errors.isEmpty());
  }

  // A new change after a step back leaves nothing to do again.
  void aNewChangeEndsZnovu() {
    RateFirstConstruct(QStringLiteral("Kréta"));
    Keys(true);
    QVERIFY(hlavni_->Znovu->isEnabled());
    RateFirstConstruct(QStringLiteral("Bali"));
    ExpectCaptions(QStringLiteral("hodnocení Bali / ") + ListNames(hlavni_->K).first(), {});
  }

  // A base never saved (a CSV grid) keeps its steps in memory: a removal
  // whose file dialog was cancelled is taken back without asking for a file.
  void aBaseWithoutFilesStepsInMemory() {
    QFile csv(Path("mrizka.csv"));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("Konstrukt,Opačný pól,Alfa,Beta,Gama\r\nteplá,studená,10,-20,30\r\nvelká,malá,0,50,-50\r\n");
    csv.close();
    // The sample as opened holds nothing unsaved: no question.
    QVERIFY(OpenThroughMenu("mrizka.csv").isEmpty());
    ExpectCaptions({}, {});
    Select(hlavni_->O, QStringLiteral("Beta"));
    dialogs_->confirmAnswers << true;
    dialogs_->saveAnswers << std::nullopt;  // the file dialog of the first save, cancelled
    hlavni_->OdstranitObjekt->trigger();
    QCOMPARE(ListNames(hlavni_->O), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Gama")}));
    ExpectCaptions(QStringLiteral("odstranění objektu Beta"), {});
    Keys(true);
    QCOMPARE(ListNames(hlavni_->O), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gama")}));
    QCOMPARE(hlavni_->Base().ObjectValue(1, 0), -20);
    QCOMPARE(hlavni_->Base().ConstructValue(1, 1), 50);
    QVERIFY(dialogs_->saveAnswers.isEmpty());
    QVERIFY(!hlavni_->HasFiles());
    ExpectCaptions({}, QStringLiteral("odstranění objektu Beta"));
    QVERIFY(dialogs_->errors.isEmpty());
  }

  // Opening a base or starting a new one empties the history.
  void openingOrStartingEmptiesIt() {
    RateFirstConstruct(QStringLiteral("Kréta"));
    QVERIFY(hlavni_->Zpet->isEnabled());
    dialogs_->confirmAnswers << false;  // "Uložit bázi znalostí?"
    QVERIFY(OpenThroughMenu("dovolena.tab").isEmpty());
    ExpectCaptions({}, {});

    RateFirstConstruct(QStringLiteral("Kréta"));
    Keys(true);
    QVERIFY(hlavni_->Znovu->isEnabled());
    dialogs_->confirmAnswers << false;
    hlavni_->NovaBaze->trigger();
    ExpectCaptions({}, {});
    forms_->Zahaj->reject();
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::UndoWindowTest)
#include "undo_window_test.moc"
