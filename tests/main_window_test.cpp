/*
 * Qt Test cases that drive the main window through its menu actions and shortcuts, each over a
 * fresh window that init builds on the test data files and cleanup destroys. Before a test
 * triggers an action it queues answers on the recording dialogs in dialogs_. Afterwards it checks
 * the window's lists, status labels and title, the questions and errors that were shown, and the
 * bytes of the files on disk.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include "WindowFixture.h"
#include "model/BaseLock.h"

namespace kelo::ui {

// The window and the dialog recorder come from WindowFixture, so each slot below starts from the
// state that init creates.
class MainWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private slots:
  void init() { CreateWindows(QStringLiteral(KELO_TEST_DATA), {"zvirata.tab", "zvirata.O", "vadna.tab", "vadna.O"}); }
  void cleanup() { DestroyWindows(); }

  void startsWithHiddenListsAndEmptyStatus() {
    QVERIFY(!hlavni_->O->isVisible());
    QVERIFY(!hlavni_->K->isVisible());
    QVERIFY(!hlavni_->Ulozit->isEnabled());
    QVERIFY(hlavni_->Otevrit->isEnabled());
    QCOMPARE(hlavni_->StavovyObjects->text(), QString());
    QCOMPARE(hlavni_->windowTitle(), QStringLiteral("K E L O"));
  }

  void openShowsBothListsInCzechOrderWithTheirCounts() {
    OpenThroughMenu("zvirata.tab");
    QCOMPARE(dialogs_->openRequests.size(), 1);
    QCOMPARE(dialogs_->openRequests[0].title, QStringLiteral("Vyberte uložený soubor"));
    QCOMPARE(dialogs_->openRequests[0].directory, QDir::currentPath());
    // Both lists come out in Czech order rather than file order, with č sorting after c and ž
    // last.
    QCOMPARE(ListNames(hlavni_->O), (QStringList{"kočka", "kůň", "pes", "slepice", "žába"}));
    QCOMPARE(ListNames(hlavni_->K), (QStringList{"domácí", "chlupaté", "létá"}));
    QVERIFY(hlavni_->O->isVisible());
    QVERIFY(hlavni_->K->isVisible());
    QVERIFY(hlavni_->Ulozit->isEnabled());
    QCOMPARE(hlavni_->StavovyObjects->text(), QStringLiteral("Počet objektů: 5"));
    QCOMPARE(hlavni_->StavovyConstructs->text(), QStringLiteral("Počet konstruktů: 3"));
    QCOMPARE(hlavni_->CurrentFileName(), Path("zvirata.tab"));
    QVERIFY(dialogs_->questions.isEmpty());
    // The wait cursor shown while the files were read is gone.
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  void opensTheSampleBase() {
    CopyIn(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
    // OpenThroughMenu returns the errors that were shown, so an empty list means the sample base
    // loaded cleanly.
    QVERIFY(OpenThroughMenu("dovolena.tab").isEmpty());
    QCOMPARE(hlavni_->StavovyObjects->text(), QStringLiteral("Počet objektů: 16"));
    QCOMPARE(hlavni_->StavovyConstructs->text(), QStringLiteral("Počet konstruktů: 10"));
    const QStringList objects = ListNames(hlavni_->O);
    QVERIFY(objects.indexOf(QStringLiteral("Český Krumlov")) < objects.indexOf(QStringLiteral("Island")));
  }

  void openOverAnOpenBaseAsksToSaveItFirst() {
    OpenThroughMenu("zvirata.tab");
    // Changing one rating leaves the base holding something its files do not, and that is what
    // triggers the save question.
    hlavni_->Base().SetValue(-5, 0, 0);
    // A queued false answers the save question with no, so the second open goes ahead and reloads
    // the five objects from disk.
    dialogs_->confirmAnswers << false;
    OpenThroughMenu("zvirata.tab");
    QCOMPARE(dialogs_->questions, QStringList{"Uložit bázi znalostí?"});
    QCOMPARE(hlavni_->Base().O().size(), 5);
  }

  // "Uložit bázi znalostí?" comes on Nový, Otevřít and Konec (Ctrl+N, Ctrl+O,
  // Ctrl+Q) only while the base holds something its files do not.
  void saveQuestionOnlyWithSomethingUnsaved_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("changed");
    for (const bool changed : {false, true}) {
      const char* state = changed ? "a rating changed" : "as opened";
      QTest::addRow("Ctrl+N, %s", state) << int(Qt::Key_N) << changed;
      QTest::addRow("Ctrl+O, %s", state) << int(Qt::Key_O) << changed;
      QTest::addRow("Ctrl+Q, %s", state) << int(Qt::Key_Q) << changed;
    }
  }
  void saveQuestionOnlyWithSomethingUnsaved() {
    QFETCH(int, key);
    QFETCH(bool, changed);
    OpenThroughMenu("zvirata.tab");
    // The shortcut reaches the window only once it is active; without this wait the key click
    // could go nowhere and no question would be asked.
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    if (changed) hlavni_->Base().SetValue(-5, 0, 0);
    dialogs_->confirmAnswers << false;
    // After the question, Ctrl+O also raises the open dialog, which is answered as cancelled.
    if (key == Qt::Key_O) dialogs_->openAnswers << std::nullopt;
    hlavni_->O->setFocus();
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::ControlModifier);
    QCOMPARE(dialogs_->questions, changed ? QStringList{"Uložit bázi znalostí?"} : QStringList());
    // With nothing changed, no question is asked and the queued answer stays unused, so it is
    // dropped here.
    if (!changed) dialogs_->confirmAnswers.clear();
    // Ctrl+N or Ctrl+Q can leave other top-level windows showing, and these are hidden so only the
    // main window remains.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window != hlavni_.get()) window->hide();
  }

  void cancelledOpenLeavesAnEmptyBaseWithNoFileName() {
    OpenThroughMenu("zvirata.tab");
    dialogs_->confirmAnswers << false;
    dialogs_->openAnswers << std::nullopt;
    hlavni_->Otevrit->trigger();
    QVERIFY(hlavni_->Base().empty());
    QCOMPARE(hlavni_->O->model()->rowCount(), 0);
    QCOMPARE(hlavni_->CurrentFileName(), QString());
  }

  void badFileIsReportedWithFileAndLineAndNothingIsHalfLoaded() {
    const QByteArray before = Bytes("vadna.tab");
    OpenThroughMenu("vadna.tab");
    QCOMPARE(dialogs_->errors.size(), 1);
    // The message names the file and the line of the bad value, as "vadna.tab, řádek 2".
    QVERIFY2(dialogs_->errors[0].contains(QStringLiteral("vadna.tab, řádek 2")), qPrintable(dialogs_->errors[0]));
    QVERIFY(dialogs_->errors[0].contains(QStringLiteral("'x' is not a valid integer value")));
    QVERIFY(dialogs_->errors[0].endsWith(u'.'));
    QVERIFY(hlavni_->Base().empty());
    QCOMPARE(hlavni_->CurrentFileName(), QString());
    QVERIFY(!hlavni_->Ulozit->isEnabled());
    // A refused load neither rewrites nor touches the file it could not read.
    QCOMPARE(Bytes("vadna.tab"), before);
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  void aBaseAnotherKeloEditsIsNotOpened() {
    // Another program's lock, as a second KELO holds it while it edits.
    kelo::EditingLock other;
    // The second lock stands in for a KELO instance already editing the base, so the window's own
    // open must fail to take it.
    QVERIFY(other.TryTake(Path("zvirata.tab").toStdString()));
    const QStringList errors = OpenThroughMenu("zvirata.tab");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("Báze je otevřena v jiném okně programu")), qPrintable(errors[0]));
    QVERIFY(hlavni_->Base().empty());
    QCOMPARE(hlavni_->CurrentFileName(), QString());

    const QByteArray grid = Bytes("zvirata.tab");
    other.Release();
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    QCOMPARE(hlavni_->Base().O().size(), 5);
    // Now this window edits it: another cannot take it.
    kelo::EditingLock later;
    // Once the window has opened the base it holds the lock itself, so a further TryTake on the
    // same path fails.
    QVERIFY(!later.TryTake(Path("zvirata.tab").toStdString()));
    // Opening and holding the lock leave the grid file's bytes exactly as they were.
    QCOMPARE(Bytes("zvirata.tab"), grid);
  }

  void savingOverTheOpenFileAsksAndNoWritesNothing() {
    OpenThroughMenu("zvirata.tab");
    const QByteArray before = Bytes("zvirata.tab");
    hlavni_->Base().SetValue(-5, 0, 0);
    dialogs_->saveAnswers << Path("zvirata.tab");
    dialogs_->confirmAnswers << false;
    // The save dialog offers the open file's name and returns it, so the overwrite question is
    // asked and a no writes nothing.
    hlavni_->Ulozit->trigger();
    QCOMPARE(dialogs_->questions, QStringList{"Přepsat bázi znalostí?"});
    QCOMPARE(dialogs_->saveRequests[0].title, QStringLiteral("Vyberte soubor nebo vpište nový."));
    QCOMPARE(dialogs_->saveRequests[0].fileName, Path("zvirata.tab"));
    QCOMPARE(Bytes("zvirata.tab"), before);

    dialogs_->saveAnswers << Path("zvirata.tab");
    dialogs_->confirmAnswers << true;
    hlavni_->Ulozit->trigger();
    // After a yes, the first grid line carries the changed rating of object 0 and construct 0 as
    // -5, while the next rating is unchanged.
    QVERIFY(Bytes("zvirata.tab").startsWith("dom\xe1""c\xed\tdivok\xe9\t-5\t70"));
  }

  void openAndSaveUnchangedKeepsEveryByte() {
    OpenThroughMenu("zvirata.tab");
    const QByteArray grid = Bytes("zvirata.tab"), objects = Bytes("zvirata.O");
    dialogs_->saveAnswers << Path("kopie");
    hlavni_->Ulozit->trigger();
    QVERIFY(dialogs_->questions.isEmpty());
    // Saving under "kopie" adds the .tab and .O endings, and an unchanged base reproduces both
    // files byte for byte.
    QCOMPARE(Bytes("kopie.tab"), grid);
    QCOMPARE(Bytes("kopie.O"), objects);
    QCOMPARE(hlavni_->CurrentFileName(), Path("kopie.tab"));
  }

  void aFailedSaveIsShownAndKeepsTheBase() {
    OpenThroughMenu("zvirata.tab");
    hlavni_->Base().SetValue(-5, 0, 0);  // something to save
    // A plain file named "soubor" makes "soubor/nova.tab" impossible to create, so the save chosen
    // after a yes fails.
    QFile blocker(Path("soubor"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogs_->confirmAnswers << true;
    dialogs_->saveAnswers << Path("soubor/nova.tab");
    dialogs_->openAnswers << std::nullopt;
    hlavni_->Otevrit->trigger();
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY2(dialogs_->errors[0].contains(QStringLiteral("Cannot create file")), qPrintable(dialogs_->errors[0]));
    QCOMPARE(hlavni_->Base().O().size(), 5);
    // The failed save stops the Open there, so its dialog never comes up; the single request is
    // from the OpenThroughMenu call above.
    QVERIFY(dialogs_->openRequests.size() == 1);  // only the first Open reached its dialog
    dialogs_->openAnswers.clear();
  }

  void closingAsksToSaveANonEmptyBaseOnly() {
    // With no base loaded, closing asks nothing.
    hlavni_->close();
    QVERIFY(dialogs_->questions.isEmpty());

    hlavni_->show();
    OpenThroughMenu("zvirata.tab");
    const QByteArray before = Bytes("zvirata.tab");
    hlavni_->Base().SetValue(-5, 0, 0);
    dialogs_->confirmAnswers << false;
    hlavni_->Konec->trigger();
    QCOMPARE(dialogs_->questions, QStringList{"Uložit bázi znalostí?"});
    // Answering no closes the window without writing the file.
    QVERIFY(!hlavni_->isVisible());
    QCOMPARE(Bytes("zvirata.tab"), before);
  }

  void listsKeepThreeEqualGaps_data() {
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("oLeft");
    QTest::addColumn<int>("kLeft");
    // The expected numbers follow gap = (width − 2·200) / 3, truncated. Narrow: (300 − 400) / 3 =
    // −33, so O is at −33 and K at −33 + 200 − 33 = 134. Wide: a gap of 200 puts O at 200 and K at
    // 600.
    QTest::newRow("narrow") << 300 << -33 << 134;
    QTest::newRow("wide") << 1000 << 200 << 600;
  }
  void listsKeepThreeEqualGaps() {
    QFETCH(int, clientWidth);
    QFETCH(int, oLeft);
    QFETCH(int, kLeft);
    const auto [o, k] = THlavni::ListLefts(clientWidth, 200);
    QCOMPARE(o, oLeft);
    QCOMPARE(k, kLeft);
  }

  void aLargeBaseIsOneModelAndOneView() {
    for (int i = 0; i < 10000; ++i) QVERIFY(hlavni_->Base().AddNewObject("objekt " + std::to_string(i)).ok());
    hlavni_->RefreshLists();
    // The tester checks the model's consistency for as long as it lives, with each failure
    // reported as a QtTest failure.
    QAbstractItemModelTester tester(hlavni_->O->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(hlavni_->O->model()->rowCount(), 10000);
    // Fewer than 50 child widgets for 10000 rows shows that the rows are drawn by one view, not
    // built as a widget each.
    QCOMPARE(hlavni_->O->findChildren<QWidget*>().size() < 50, true);
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::MainWindowTest)
#include "main_window_test.moc"
