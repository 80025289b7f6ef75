/*
 * GUI tests for the construct view TOprKon, which opens modally when a construct is clicked in the
 * main window's K list. InViewOf wraps that click in a ModalScript, so checks run while the view
 * is active. Rows reads the view's list, and RowObject maps each row back to its object. The tests
 * cover the rating-ordered rows and the non-modal rating dialog opened from a row. They also cover
 * rebuilding the rows on reactivation only after a change, renaming through Panel1 or Panel2 and
 * what that writes to the files, and rows whose displayed names are cut or ambiguous.
 */
#include <QLabel>
#include <QListView>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include "ModalScript.h"
#include "Nkon.h"
#include "Uoprkon.h"
#include "WindowFixture.h"
#include "ZadejTab.h"

namespace kelo::ui {
class ConstructViewTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  TOprKon* View() { return forms_->OprKon; }
  TZadejTab* Rating() { return forms_->ZadejTab; }

  // Scrolls first: an off-screen row's visualRect lies outside the viewport and the click would
  // miss. Row 15, the last of 16, is such a case.
  static void ClickRow(QListView* view, int row) {
    view->scrollTo(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(row, 0)).center());
  }
  // Clicks construct k in the main window and runs `inView` once the view
  // is the active modal window; returns what went wrong.
  QString InViewOf(int k, std::function<void()> inView) {
    ModalScript run;
    run.Then(View(), std::move(inView));
    // The click happens inside Run, so the view it opens modally is caught by the Then step.
    return run.Run([&] { ClickRow(hlavni_->K, k); });
  }
  QStringList Rows() { return ListNames(View()->O); }
  // Waits until `window` is the active window, as after the user's click.
  static bool ComeBackTo(QWidget* window) {
    window->activateWindow();
    // Polls until the window is active. It returns false on timeout, which the caller verifies.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
  }

 private slots:
  void init() {
    CreateWindows(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    QVERIFY(OpenThroughMenu("dovolena.tab").isEmpty());
  }
  void cleanup() {
    Rating()->hide();
    DestroyWindows();
  }

  void showsTheObjectsFromTheOwnPoleDown() {
    const QString problem = InViewOf(1, [this] {
      QCOMPARE(View()->Tag, 1);
      QCOMPARE(View()->Panel1->text(), QStringLiteral("celoroční"));
      QCOMPARE(View()->Panel2->text(), QStringLiteral("sezónní"));
      // Each row is the rating right-aligned in four characters, " - ", then the name. Ratings
      // fall from 100 down to -60.
      QCOMPARE(Rows(), (QStringList{" 100 - Kanárské ostrovy", " 100 - Rakouské Alpy", " 100 - Špindlerův Mlýn",
                                    "  90 - Paříž", "  90 - Vídeň", "  80 - Bali", "  80 - Vysoké Tatry",
                                    "  70 - Řím", "  70 - Šumava", "  60 - Lipno", "  50 - Barcelona",
                                    "  40 - Český Krumlov", "  20 - Lednice a Valtice", " -20 - Kréta",
                                    " -30 - Island", " -60 - Makarska"}));
      // Each row keeps its object.
      const KnowledgeBase& base = hlavni_->Base();
      for (int row = 0; row < Rows().size(); ++row)
        QVERIFY(Rows()[row].endsWith(QString::fromStdString(base.O().name(View()->RowObject(row)))));
      QTest::mouseClick(View()->OK, Qt::LeftButton);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!View()->isVisible());
  }

  void ratingFromARowStaysUsableAndTheRowMovesOnReturn() {
    // BlockWatch records in blocked whether the rating dialog was ever blocked while the view was
    // modal.
    BlockWatch watch(Rating());
    const QString problem = InViewOf(1, [&, this] {
      ClickRow(View()->O, 15);  // " -60 - Makarska"
      TZadejTab* rating = Rating();
      QVERIFY(rating->isVisible());
      QVERIFY(!rating->isModal());
      QCOMPARE(rating->Panel3->text(), QStringLiteral("Makarska"));
      const int object = hlavni_->Base().O().IndexOf("Makarska");
      QCOMPARE(rating->Tag, object);
      // The rating dialog opens on the view's construct, tab 1, and Novy's Tag is set to the same
      // index.
      QCOMPARE(rating->Sesit->currentIndex(), 1);
      QCOMPARE(forms_->Novy->Tag, 1);
      // The dialog takes clicks and keys although the view blocks the main
      // window.
      QTRY_COMPARE(QApplication::activeWindow(), rating);
      QVERIFY(!watch.blocked);
      // Clicking tab 0 and then back to tab 1 proves mouse input reaches the dialog while the view
      // is modal.
      QTest::mouseClick(rating->Sesit, Qt::LeftButton, Qt::NoModifier, rating->Sesit->tabRect(0).center());
      QCOMPARE(rating->Sesit->currentIndex(), 0);
      QTest::mouseClick(rating->Sesit, Qt::LeftButton, Qt::NoModifier, rating->Sesit->tabRect(1).center());
      QCOMPARE(rating->ZP->text(), QStringLiteral("celoroční"));
      QTest::keyClick(rating->Mira, Qt::Key_Home);
      const int rated = hlavni_->Base().ObjectValue(object, 1);
      QCOMPARE(rated, 100);
      QVERIFY(ComeBackTo(View()));
      // arg(rated, 4) pads 100 to " 100", so the row must now read " 100 - Makarska", no longer "
      // -60 - Makarska".
      QVERIFY(Rows().contains(QStringLiteral("%1 - Makarska").arg(rated, 4)));
      // indexOf returns qsizetype, and RowObject takes an int.
      QCOMPARE(View()->RowObject(static_cast<int>(Rows().indexOf(QStringLiteral("%1 - Makarska").arg(rated, 4)))),
               object);
      QTest::mouseClick(View()->OK, Qt::LeftButton);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The rating dialog stays open beside the main window.
    QVERIFY(Rating()->isVisible());
  }

  // Coming back from another window of the program rebuilds the rows only
  // when the base changed there: the chosen row stays otherwise.
  void returningRebuildsOnlyAfterAChange() {
    // Sends WindowActivate directly, so the test does not depend on the window manager changing
    // focus.
    const auto activate = [](QWidget* window) {
      QEvent activation(QEvent::WindowActivate);
      QCoreApplication::sendEvent(window, &activation);
    };
    const QString problem = InViewOf(1, [&, this] {
      View()->O->setCurrentIndex(View()->O->model()->index(15, 0));  // " -60 - Makarska"
      // Away to the main window and back with no change: the selection on row 15 must survive.
      activate(hlavni_.get());
      activate(View());
      QCOMPARE(View()->O->currentIndex().row(), 15);
      const int object = hlavni_->Base().O().IndexOf("Makarska");
      // A rating changes while the view is away. The next activation must rebuild, which clears
      // the current index.
      hlavni_->Base().SetValue(100, object, 1);
      activate(hlavni_.get());
      activate(View());
      QVERIFY(!View()->O->currentIndex().isValid());
      QCOMPARE(Rows().first(), QStringLiteral(" 100 - Kanárské ostrovy"));
      QVERIFY(Rows().contains(QStringLiteral(" 100 - Makarska")));
      QTest::mouseClick(View()->OK, Qt::LeftButton);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  void renameKeepsTheRowsRatingsAndConsultationColumns() {
    TNovy* novy = forms_->Novy;
    QStringList rowsBefore;
    const QString problem = InViewOf(1, [&, this] {
      rowsBefore = Rows();
      ModalScript rename;
      rename.Then(novy, [&] {
        // hlavni_->Tag is 5 during a construct rename.
        QCOMPARE(hlavni_->Tag, 5);
        QCOMPARE(novy->Label1->text(), QStringLiteral("Opravte jméno konstruktu :"));
        QCOMPARE(novy->Edit1->text(), QStringLiteral("celoroční"));
        QCOMPARE(novy->Edit2->text(), QStringLiteral("sezónní"));
        Retype(novy->Edit1, QStringLiteral("po celý rok"));
        Retype(novy->Edit2, QStringLiteral("jen v sezóně"));
        Click(novy->OKBtn);
      });
      const QString renaming = rename.Run([&] { QTest::mouseClick(View()->Panel1, Qt::LeftButton); });
      QVERIFY2(renaming.isEmpty(), qPrintable(renaming));
      QCOMPARE(View()->Panel1->text(), QStringLiteral("po celý rok"));
      QCOMPARE(View()->Panel2->text(), QStringLiteral("jen v sezóně"));
      // The renamed construct is re-placed at index 6 of the list, and the view's Tag follows it
      // there.
      QCOMPARE(View()->Tag, 6);
      QCOMPARE(hlavni_->Base().K().name(6), "po celý rok");
      // Ratings travel with the construct, so the rows stay identical.
      QCOMPARE(Rows(), rowsBefore);
      QTest::mouseClick(View()->OK, Qt::LeftButton);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(ListNames(hlavni_->K)[6], QStringLiteral("po celý rok"));
    // The consultations' column moved with the construct: "Zimní víkend na
    // horách" wished 100 on it with weight 100.
    const QByteArray kon = Bytes("dovolena.kon");
    // Both lines hold 100 at the seventh place, index 6, where the renamed construct now stands.
    QVERIFY2(kon.contains("100\t50\t100\t0\t50\t0\t100\t50\t0\t0\r\n"
                          "80\t50\t100\t0\t40\t0\t100\t-60\t0\t0\r\n"),
             kon.constData());
    // The grid line carries both new names, followed by the construct's existing ratings.
    QVERIFY(Bytes("dovolena.tab").contains("po cel\xfd rok\tjen v sez\xf3n\xec\t80\t50\t40"));
  }

  void stornoOnRenameChangesNothing() {
    TNovy* novy = forms_->Novy;
    // A byte snapshot taken before the test: any save during the Storno path would show up in the
    // final comparison.
    const QByteArray grid = Bytes("dovolena.tab");
    const QString problem = InViewOf(1, [&, this] {
      ModalScript rename;
      rename.Then(novy, [&] {
        Retype(novy->Edit1, QStringLiteral("jiný"));
        Click(novy->Storno);
      });
      const QString renaming = rename.Run([&] { QTest::mouseClick(View()->Panel2, Qt::LeftButton); });
      QVERIFY2(renaming.isEmpty(), qPrintable(renaming));
      // After Storno, Tag still names construct 1 and the panels keep the old names.
      QCOMPARE(View()->Tag, 1);
      QCOMPARE(View()->Panel1->text(), QStringLiteral("celoroční"));
      QTest::mouseClick(View()->OK, Qt::LeftButton);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(Bytes("dovolena.tab"), grid);
  }

  // Rows show 50 characters of a name; the click still reaches the object
  // of its own row, also when two names share those 50 or hold " - ".
  void rowClickReachesItsOwnObject_data() {
    QTest::addColumn<QString>("name");
    // Both names show the same 50 characters, so only RowObject can tell their rows apart.
    const QString shared = QString(50, u'x');
    QTest::newRow("cut name, first") << shared + u'1';
    QTest::newRow("cut name, second") << shared + u'2';
    QTest::newRow("separator in name") << QStringLiteral("a - b = 50 %");
  }
  void rowClickReachesItsOwnObject() {
    QFETCH(QString, name);
    KnowledgeBase& base = hlavni_->Base();
    const QString shared = QString(50, u'x');
    // All three objects are added in every data row, so the cut pair always exist side by side.
    for (const QString& added : {shared + u'1', shared + u'2', QStringLiteral("a - b = 50 %")})
      QVERIFY(base.AddNewObject(added.toStdString()).ok());
    const int object = base.O().IndexOf(name.toStdString());
    // A rating of -100 on construct 0 gives the chosen object a known row prefix.
    base.SetValue(-100, object, 0);
    hlavni_->RefreshLists();
    const QString problem = InViewOf(0, [&, this] {
      int row = 0;
      while (row < Rows().size() && View()->RowObject(row) != object) ++row;
      QVERIFY(row < Rows().size());
      // "-100" fills all four characters, so there is no leading space, and the name is cut to 50
      // characters.
      QCOMPARE(Rows()[row], QStringLiteral("-100 - ") + name.left(50));
      ClickRow(View()->O, row);
      QVERIFY(Rating()->isVisible());
      QCOMPARE(Rating()->Tag, object);
      QCOMPARE(Rating()->Panel3->text(), name);
      Rating()->hide();
      QTest::mouseClick(View()->OK, Qt::LeftButton);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Reaching the object must not raise any notice.
    QVERIFY(dialogs_->notices.isEmpty());
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::ConstructViewTest)
#include "construct_view_test.moc"
