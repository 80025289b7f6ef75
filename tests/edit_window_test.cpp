/*
 * Drives the main window's "Úpravy" menu over the dovolena example base through real Qt widgets,
 * then checks the lists, the dialogs' messages and the bytes written to the files. Before each
 * test, init builds the windows over the dovolena files from the examples folder and opens
 * dovolena.tab through the menu; cleanup destroys them. Naming edits go through a ModalScript that
 * runs a callback once the dialog Novy is shown. Answers for confirmations and saving are queued
 * on dialogs_ before an action is triggered, and its notices, questions and errors are read back
 * afterwards.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTest>

#include "ModalScript.h"
#include "Nkon.h"
#include "WindowFixture.h"
#include "editing/GridEdits.h"
#include "analysis/Implications.h"

namespace kelo::ui {

// The "Úpravy" menu over the sample base: each change through the real
// widgets, and what lands in the files.
class EditWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  // Builds Windows-1250 bytes for comparison with the files: é, í, á and ý get their own bytes and
  // every other character is cast to its low byte, so only ASCII plus these four letters convert
  // correctly. For example, "Kréta" becomes K, r, 0xE9, t, a.
  static QByteArray Cp1250(const char* utf8) {
    QByteArray bytes;
    for (const QChar c : QString::fromUtf8(utf8)) {
      const char16_t u = c.unicode();
      bytes += u == u'é' ? '\xe9' : u == u'í' ? '\xed' : u == u'á' ? '\xe1' : u == u'ý' ? '\xfd' : static_cast<char>(u);
    }
    return bytes;
  }
  void Select(QListView* view, const QString& name) {
    // The row comes from the names the view shows, so the text must match exactly.
    const int row = static_cast<int>(ListNames(view).indexOf(name));
    QVERIFY(row >= 0);
    view->setCurrentIndex(view->model()->index(row, 0));
  }
  // Runs `action` and `inNaming` once the naming dialog is up.
  QString WithNaming(QAction* action, std::function<void()> inNaming) {
    // The action is triggered inside Run, and the returned string reports what went wrong; the
    // tests expect it to be empty.
    ModalScript run;
    run.Then(forms_->Novy, std::move(inNaming));
    return run.Run([action] { action->trigger(); });
  }

 private slots:
  void init() {
    // The Úpravy menu must stay disabled until a base is open;
    // menuStandsBetweenFileAndImplications checks that it is enabled afterwards.
    CreateWindows(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    QVERIFY(!hlavni_->Upravy->menuAction()->isEnabled());
    // OpenThroughMenu returns an empty string when the base opened without a problem.
    QVERIFY(OpenThroughMenu("dovolena.tab").isEmpty());
  }
  void cleanup() { DestroyWindows(); }

  void menuStandsBetweenFileAndImplications() {
    const auto actions = hlavni_->menuBar()->actions();
    const int at = static_cast<int>(actions.indexOf(hlavni_->Upravy->menuAction()));
    // The menu's neighbours in the bar are checked on both sides, so it must sit directly after
    // Soubor and directly before Implikace.
    QCOMPARE(actions[at - 1]->text(), QStringLiteral("&Soubor"));
    QCOMPARE(actions[at + 1], hlavni_->Implikace);
    QCOMPARE(hlavni_->Upravy->title(), QStringLiteral("Úp&ravy"));
    QVERIFY(hlavni_->Upravy->menuAction()->isEnabled());
    QCOMPARE(hlavni_->K->contextMenuPolicy(), Qt::CustomContextMenu);
  }

  // A right click selects the item under the pointer and offers its list's
  // two items.
  void contextMenusOfferTheirListsItems() {
    for (QListView* view : {hlavni_->O, hlavni_->K}) {
      QStringList offered;
      // The context menu is a popup that is still open when the signal returns, so a timer reads
      // the offered texts and closes the menu.
      QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          for (const QAction* action : menu->actions()) offered << action->text();
          menu->close();
        }
      });
      const QRect second = view->visualRect(view->model()->index(1, 0));
      // Emitting the signal at the second row's centre must also make that row current.
      emit view->customContextMenuRequested(second.center());
      QCOMPARE(view->currentIndex().row(), 1);
      const QStringList expected = view == hlavni_->O
                                       ? QStringList{QStringLiteral("&Přejmenovat objekt…"), QStringLiteral("&Odstranit objekt…")}
                                       : QStringList{QStringLiteral("Přejmenovat &konstrukt…"),
                                                     QStringLiteral("Odstranit kon&strukt…")};
      QCOMPARE(offered, expected);
    }
  }

  void renameObjectRefusesADuplicateThenRenames() {
    Select(hlavni_->O, QStringLiteral("Kréta"));
    TNovy* novy = forms_->Novy;
    const QString problem = WithNaming(hlavni_->PrejmenovatObjekt, [&] {
      // Tag 6 marks an object rename; a construct rename uses 5, and only the construct rename
      // shows Edit2.
      QCOMPARE(hlavni_->Tag, 6);
      QCOMPARE(novy->Label1->text(), QStringLiteral("Opravte jméno objektu :"));
      QCOMPARE(novy->Edit1->text(), QStringLiteral("Kréta"));
      QVERIFY(!novy->Edit2->isVisible());
      Retype(novy->Edit1, QStringLiteral("paříž"));
      Click(novy->OKBtn);
      // After the duplicate notice the dialog stays open, so the second retype goes into the same
      // dialog.
      QCOMPARE(dialogs_->notices, QStringList{QStringLiteral("Objekt tohoto jména už v bázi je.")});
      QVERIFY(novy->isVisible());
      Retype(novy->Edit1, QStringLiteral("Aruba"));
      Click(novy->OKBtn);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QStringList names = ListNames(hlavni_->O);
    // The new name sorts first, the selection follows it to row 0, and the .O file is written in
    // the same sorted order.
    QCOMPARE(names.first(), QStringLiteral("Aruba"));
    QVERIFY(!names.contains(QStringLiteral("Kréta")));
    QCOMPARE(hlavni_->O->currentIndex().row(), 0);
    QVERIFY(Bytes("dovolena.O").startsWith("Aruba\r\nBali\r\n"));
    QVERIFY(!Bytes("dovolena.O").contains(Cp1250("Kréta")));
  }

  void removeObjectAsksFirst() {
    Select(hlavni_->O, QStringLiteral("Kréta"));
    const QByteArray grid = Bytes("dovolena.tab");
    // The first answer declines the removal, so the grid file must be byte for byte unchanged and
    // all 16 objects must remain.
    dialogs_->confirmAnswers << false;
    hlavni_->OdstranitObjekt->trigger();
    QCOMPARE(dialogs_->questions, QStringList{QStringLiteral("Odstranit objekt Kréta?")});
    QCOMPARE(Bytes("dovolena.tab"), grid);
    QCOMPARE(ListNames(hlavni_->O).size(), 16);
    dialogs_->confirmAnswers << true;
    hlavni_->OdstranitObjekt->trigger();
    QCOMPARE(ListNames(hlavni_->O).size(), 15);
    QVERIFY(!ListNames(hlavni_->O).contains(QStringLiteral("Kréta")));
    QVERIFY(!Bytes("dovolena.O").contains(Cp1250("Kréta")));
    // Every grid line lost one field.
    const QByteArray first = Bytes("dovolena.tab").split('\n').first();
    // A grid line holds the construct, its opposite and one value per object, each separated by a
    // tab, so 15 objects give 16 tabs.
    QCOMPARE(first.count('\t'), 1 + 15);
    QCOMPARE(hlavni_->StavovyObjects->text(), QStringLiteral("Počet objektů: 15"));
  }

  // After a removal the user's place is kept: the item that took the
  // removed one's row is selected, the new last one after the last.
  void removalSelectsTheItemInItsPlace_data() {
    QTest::addColumn<bool>("objects");
    QTest::addColumn<int>("row");
    QTest::newRow("object, first") << true << 0;
    QTest::newRow("object, middle") << true << 5;
    QTest::newRow("object, last") << true << 15;
    QTest::newRow("construct, middle") << false << 3;
    QTest::newRow("construct, last") << false << 9;
  }
  void removalSelectsTheItemInItsPlace() {
    QFETCH(bool, objects);
    QFETCH(int, row);
    QListView* view = objects ? hlavni_->O : hlavni_->K;
    const QStringList before = ListNames(view);
    QVERIFY(row < before.size());
    // The expected item is the one after the removed row, or the one before when the row is last:
    // for row 15 of 16, value(16) is out of range and falls back to value(14).
    const QString expected = before.value(row + 1, before.value(row - 1));
    view->setCurrentIndex(view->model()->index(row, 0));
    dialogs_->confirmAnswers << true;
    (objects ? hlavni_->OdstranitObjekt : hlavni_->OdstranitKonstrukt)->trigger();
    QCOMPARE(ListNames(view).size(), before.size() - 1);
    QVERIFY(view->currentIndex().isValid());
    QCOMPARE(view->currentIndex().data().toString(), expected);
  }

  // The title names the open base and marks changes not yet saved.
  void titleNamesTheBaseAndMarksUnsavedChanges() {
    QCOMPARE(hlavni_->windowTitle(), QStringLiteral("KELO – dovolena.tab[*]"));
    QVERIFY(!hlavni_->isWindowModified());
    auto before = hlavni_->StateForUndo();
    KnowledgeBase& base = hlavni_->Base();
    // The value switches between 100 and -100, so the cell always changes whatever it held before.
    base.SetValue(base.ObjectValue(0, 0) == 100 ? -100 : 100, 0, 0);
    hlavni_->RememberChange(QStringLiteral("hodnocení"), std::move(before));
    QVERIFY(hlavni_->isWindowModified());
    // Answers are queued both for the save dialog and for the confirmation that saving may ask
    // for.
    dialogs_->saveAnswers << Path("dovolena.tab");
    dialogs_->confirmAnswers << true;
    hlavni_->Ulozit->trigger();
    QVERIFY(dialogs_->errors.isEmpty());
    QVERIFY(!hlavni_->isWindowModified());
    QCOMPARE(hlavni_->windowTitle(), QStringLiteral("KELO – dovolena.tab[*]"));
  }

  void renameConstructThroughTheNamingDialog() {
    // An accepted implication about "blízko" (construct 0).
    const auto proposals = FindImplications(hlavni_->Base(), {});
    // The first proposal must concern construct 0, so saving it as accepted ties it to "blízko".
    QVERIFY(!proposals.empty() && proposals.front().FirstConstruct == 0);
    QVERIFY(SaveAcceptedImplications(Path("dovolena.imp").toStdString(), {proposals.front().Text}).ok());
    Select(hlavni_->K, QStringLiteral("blízko"));
    TNovy* novy = forms_->Novy;
    const QString problem = WithNaming(hlavni_->PrejmenovatKonstrukt, [&] {
      QCOMPARE(hlavni_->Tag, 5);
      QCOMPARE(novy->Edit1->text(), QStringLiteral("blízko"));
      QCOMPARE(novy->Edit2->text(), QStringLiteral("daleko"));
      Retype(novy->Edit1, QStringLiteral("vzdálená"));
      Retype(novy->Edit2, QStringLiteral("blízká"));
      Click(novy->OKBtn);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(ListNames(hlavni_->K).contains(QStringLiteral("vzdálená")));
    QVERIFY(!ListNames(hlavni_->K).contains(QStringLiteral("blízko")));
    QVERIFY(Bytes("dovolena.tab").contains(Cp1250("vzdálená\tblízká\t")));
    // The implication was rewritten in the new names and is still accepted.
    const auto accepted = LoadAcceptedImplications(Path("dovolena.imp").toStdString());
    QVERIFY(accepted.ok());
    QCOMPARE(accepted->size(), std::size_t{1});
    QVERIFY(accepted->front().find("vzdálená") != std::string::npos || accepted->front().find("blízká") != std::string::npos);
    const int renamed = hlavni_->Base().K().IndexOf("vzdálená");
    // The rewritten implication must still belong to the renamed construct and still be kept out
    // of the proposals, so there is exactly one fewer proposal than before.
    QCOMPARE(ImplicationsOfConstruct(hlavni_->Base(), *accepted, renamed).size(), std::size_t{1});
    QCOMPARE(FindImplications(hlavni_->Base(), *accepted).size() + 1, proposals.size());
  }

  void removeConstructTakesItsConsultationColumn() {
    Select(hlavni_->K, QStringLiteral("blízko"));
    dialogs_->confirmAnswers << true;
    hlavni_->OdstranitKonstrukt->trigger();
    QCOMPARE(dialogs_->questions, QStringList{QStringLiteral("Odstranit konstrukt blízko i s jeho hodnocením?")});
    QCOMPARE(ListNames(hlavni_->K).size(), 9);
    QVERIFY(!Bytes("dovolena.tab").contains(Cp1250("blízko")));
    // Column 0 left both consultations.
    const QByteArray kon = Bytes("dovolena.kon");
    // Each consultation's rows lost column 0, so nine values remain, one for each of the nine
    // constructs left.
    QVERIFY2(kon.contains("0\t0\t0\t50\t50\t0\t50\t100\t100\r\n0\t0\t0\t40\t60\t0\t80\t100\t100\r\n"), kon.constData());
    QVERIFY2(kon.contains("100\t50\t100\t0\t50\t0\t50\t0\t0\r\n100\t50\t100\t0\t40\t0\t-60\t0\t0\r\n"), kon.constData());
    QVERIFY(dialogs_->errors.isEmpty());
  }
};

}  // namespace kelo::ui

// QTEST_MAIN runs every private slot as a test, and the .moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(kelo::ui::EditWindowTest)
#include "edit_window_test.moc"
