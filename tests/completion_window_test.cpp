/*
 * GUI tests for the main window's completion commands: adding an object through the advice dialog,
 * and adding a construct through naming, rating and the similar-pairs warning. Each test queues
 * one step per expected modal dialog with ModalScript::Then, then calls Run with the action that
 * opens the first dialog. Run returns an empty string when every step ran, or text saying what
 * went wrong. Dialogs opened from inside another dialog get their own nested ModalScript, run from
 * the outer step. After the script finishes, the tests check the KnowledgeBase, which windows are
 * visible, and the bytes of the saved files.
 */
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QMenu>
#include <QSlider>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include "ModalScript.h"
#include "Nkon.h"
#include "Sloucen.h"
#include "Udopl.h"
#include "Ushoda.h"
#include "WindowFixture.h"
#include "ZadejTab.h"

namespace kelo::ui {

class CompletionWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  TDopln* Dopln() { return forms_->Dopln; }
  TNovy* Novy() { return forms_->Novy; }
  TZadejTab* Rating() { return forms_->ZadejTab; }
  // Joins each row's first and second column with a bar, for example "4|sezónní". Whole lists are
  // compared, so row order matters too.
  QStringList Grid() {
    QStringList rows;
    for (int r = 0; r < Dopln()->Si->rowCount(); ++r)
      rows << Dopln()->Si->item(r, 0)->text() + u'|' + Dopln()->Si->item(r, 1)->text();
    return rows;
  }

 private slots:
  void init() {
    CreateWindows(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    // The Doplnky menu stays disabled until a base is open. OpenThroughMenu returns an empty
    // string when the open succeeded.
    QVERIFY(!hlavni_->Doplnky->menuAction()->isEnabled());
    QVERIFY(OpenThroughMenu("dovolena.tab").isEmpty());
    QVERIFY(hlavni_->Doplnky->menuAction()->isEnabled());
  }
  void cleanup() {
    // The rating dialog is non-modal and some tests leave it open, so it is hidden before the
    // windows are destroyed.
    Rating()->hide();
    DestroyWindows();
  }

  void adviceThenANewObjectRatedBesideTheMainWindow() {
    ModalScript script;
    script.Then(Dopln(), [this] {
      QCOMPARE(hlavni_->Tag, 2);
      QCOMPARE(Dopln()->Label1->text(),
               QStringLiteral("Než objekt přidáte, měli byste vědět, že máte málo objektů s těmito vlastnostmi :"));
      QCOMPARE(Dopln()->Si->horizontalHeaderItem(0)->text(), QStringLiteral("pouze"));
      QCOMPARE(Dopln()->Si->horizontalHeaderItem(1)->text(), QStringLiteral("s vlastností"));
      QCOMPARE(Dopln()->Zahlavi->sectionSize(0), 60);
      // Six rows in ascending order of the first column.
      QCOMPARE(Grid(), (QStringList{"4|sezónní", "5|spíš pro dospělé", "6|málo památek", "7|u moře",
                                    "7|chladné počasí", "7|daleko"}));
      // Novy opens from Dopln's OK, so its step must be queued and run inside Dopln's own step.
      ModalScript naming;
      naming.Then(Novy(), [this] {
        QCOMPARE(Novy()->Label1->text(), QStringLiteral("Zadejte nový objekt :"));
        Type(Novy()->Edit1, QStringLiteral("Kraków"));
        Click(Novy()->OKBtn);
      });
      const QString problem = naming.Run([this] { Click(Dopln()->OKBtn); });
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    });
    const QString problem = script.Run([this] { hlavni_->DoplnOb->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!Dopln()->isVisible());
    // Ci is emptied at the end of the flow. The Storno and close() paths below check the same.
    QVERIFY(Dopln()->Ci.empty());
    const int added = hlavni_->Base().O().IndexOf("Kraków");
    QVERIFY(added >= 0);
    QVERIFY(Rating()->isVisible());
    QVERIFY(!Rating()->isModal());
    QCOMPARE(Rating()->Tag, added);
    QCOMPARE(Rating()->Panel3->text(), QStringLiteral("Kraków"));
    // Home moves Mira to its top. The value read back for the tab selected in Sesit is then 100.
    QTest::keyClick(Rating()->Mira, Qt::Key_Home);
    QCOMPARE(hlavni_->Base().ObjectValue(added, Rating()->Sesit->currentIndex()), 100);
    QVERIFY(Bytes("dovolena.O").contains("Krak\xf3w\r\n"));
    // The 16 sample objects (see the Storno test) plus Kraków make 17.
    QCOMPARE(hlavni_->StavovyObjects->text(), QStringLiteral("Počet objektů: 17"));
  }

  // After Storno in the naming dialog there is no new object, and the
  // rating dialog's Tag still names whatever it showed last: nothing is
  // rated.
  void adviceOkThenStornoRatesNothing() {
    // Preset to a known index, so any rating shown after Storno would be visible in the checks
    // below.
    Rating()->Tag = 3;
    ModalScript script;
    script.Then(Dopln(), [this] {
      ModalScript naming;
      naming.Then(Novy(), [this] {
        Type(Novy()->Edit1, QStringLiteral("Krakov"));
        Click(Novy()->Storno);
      });
      const QString problem = naming.Run([this] { Click(Dopln()->OKBtn); });
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    });
    const QString problem = script.Run([this] { hlavni_->DoplnOb->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!Rating()->isVisible());
    QCOMPARE(hlavni_->Base().O().size(), 16);
    QVERIFY(Dopln()->Ci.empty());
    QVERIFY(dialogs_->notices.isEmpty());
  }

  void stornoInTheAdviceAddsNothingAndTheNextUseStartsAfresh() {
    ModalScript script;
    script.Then(Dopln(), [this] { Click(Dopln()->Nechci); });
    QString problem = script.Run([this] { hlavni_->DoplnOb->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(Dopln()->Ci.empty());
    // A construct's ratings change: the next advice shows the new sums.
    KnowledgeBase& base = hlavni_->Base();
    // Puts 0 on "celoroční" for every object. The next advice then drops the "4|sezónní" row,
    // leaving 5 of the 6 rows.
    for (int o = 0; o < base.O().size(); ++o) base.SetValue(0, o, base.K().IndexOf("celoroční"));
    script.Then(Dopln(), [this] {
      QCOMPARE(Dopln()->Si->rowCount(), 5);
      QVERIFY(!Grid().contains(QStringLiteral("4|sezónní")));
      // Closing the window rather than pressing a button must also leave Ci empty.
      Dopln()->close();
    });
    problem = script.Run([this] { hlavni_->DoplnOb->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(Dopln()->Ci.empty());
  }

  void withoutAdviceTheNameComesAtOnceAndNothingFollows() {
    KnowledgeBase& base = hlavni_->Base();
    for (int k = 0; k < base.K().size(); ++k)
      for (int o = 0; o < base.O().size(); ++o) base.SetValue(o % 2 ? 20 : -20, o, k);
    ModalScript script;
    script.Then(Novy(), [this] {
      QCOMPARE(Novy()->Label1->text(), QStringLiteral("Zadejte nový objekt :"));
      Type(Novy()->Edit1, QStringLiteral("Krakov"));
      Click(Novy()->OKBtn);
    });
    const QString problem = script.Run([this] { hlavni_->DoplnOb->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!Dopln()->isVisible());
    QVERIFY(!Rating()->isVisible());
    const int added = base.O().IndexOf("Krakov");
    QVERIFY(added >= 0);
    // The new object starts at 0 on every construct, and no rating dialog follows.
    for (int k = 0; k < base.K().size(); ++k) QCOMPARE(base.ObjectValue(added, k), 0);
  }

  // The path to a new construct: named, given a neutral consultation column,
  // then every object rated on it in list order.
  void newConstructIsRatedOnEveryObject() {
    ModalScript script;
    script.Then(Novy(), [this] {
      // hlavni_->Tag is 3 while a construct is being named, against 2 during the object advice.
      QCOMPARE(hlavni_->Tag, 3);
      QCOMPARE(Novy()->Label1->text(), QStringLiteral("Zadejte nový konstrukt :"));
      Type(Novy()->Edit1, QStringLiteral("dobré jídlo"));
      Retype(Novy()->Edit2, QStringLiteral("špatné jídlo"));
      Click(Novy()->OKBtn);
    });
    QStringList rated;
    const int objects = hlavni_->Base().O().size();
    // One rating step per object, in list order. Each step checks that Tag equals i, so a skipped
    // or repeated object fails.
    for (int i = 0; i < objects; ++i)
      script.Then(Rating(), [&, this, i] {
        QCOMPARE(Rating()->Tag, i);
        rated << Rating()->Panel3->text();
        QCOMPARE(Rating()->Sesit->currentIndex(), Novy()->Tag);
        QCOMPARE(Rating()->ZP->text(), QStringLiteral("dobré jídlo"));
        // Only object 0 is moved to 100. The rest are confirmed as they come, which keeps the
        // construct neutral but for one object.
        if (i == 0) QTest::keyClick(Rating()->Mira, Qt::Key_Home);
        Click(Rating()->OKBtn);
      });
    // Neutral but for one object, it is much like a construct of the sample's:
    // the warning asks about the two; "ne" offers to merge them and, as the
    // similar-pairs window does, sets the naming dialog's Tag back to 0.
    int named = -1;
    // Queued after all the rating steps, because the warning comes only once the ratings are done.
    script.Then(forms_->Shody, [&, this] {
      named = Novy()->Tag;
      QTest::mouseClick(forms_->Shody->Ne, Qt::LeftButton);
    });
    const QString problem = script.Run([this] { hlavni_->DoplnKo->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(rated, ListNames(hlavni_->O));
    const KnowledgeBase& base = hlavni_->Base();
    const int k = base.K().IndexOf("dobré jídlo");
    QCOMPARE(named, k);
    // "ne" opened Sloucen without a script step, so it is closed by hand.
    QVERIFY(forms_->Sloucen->isVisible());
    forms_->Sloucen->close();
    QCOMPARE(base.ObjectValue(0, k), 100);
    QCOMPARE(base.ConstructValue(0, k), 100);
    // 10 sample constructs plus the new one make 11.
    QCOMPARE(hlavni_->StavovyConstructs->text(), QStringLiteral("Počet konstruktů: 11"));
    // Saved at the naming dialog's OK, before the ratings; the consultations
    // gained a neutral column at the construct's place.
    QVERIFY2(Bytes("dovolena.tab").contains("dobr\xe9 j\xed""dlo\t\x9a""patn\xe9 j\xed""dlo\t0\t0"), Bytes("dovolena.tab").constData());
    // The first consultation's weight row now holds 11 entries, one per construct.
    QVERIFY2(Bytes("dovolena.kon").startsWith("Rodinn\xe1 dovolen\xe1 u mo\xf8""e\r\n0\t0\t0\t0\t0\t50\t50\t0\t50\t100\t100\r\n"),
             Bytes("dovolena.kon").constData());
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::CompletionWindowTest)
#include "completion_window_test.moc"
