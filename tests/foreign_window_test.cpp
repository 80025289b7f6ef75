#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <sstream>

#include "ModalScript.h"
#include "Umrizka.h"
#include "WindowFixture.h"
#include "cli/Commands.h"

namespace kelo::ui {

// Other tools' grids through "Soubor → Otevřít" and out of the grid window.
class ForeignWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private slots:
  void init() {
    CreateWindows(QStringLiteral(KELO_TEST_DATA "/foreign"), {"spolecna_sdilene.xlsx"});
    CopyIn(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O"});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
  }
  void cleanup() { DestroyWindows(); }

  // The workbook opens as a new base without a file name; its notices are
  // shown; the dialog offers the other tools' files.
  void openOpensAForeignGridAsANewBase() {
    QVERIFY(OpenThroughMenu("spolecna_sdilene.xlsx").isEmpty());
    QVERIFY(dialogs_->openRequests.last().filter.contains(QStringLiteral("*.xlsx *.xml *.dat *.grd")));
    QCOMPARE(ListNames(hlavni_->O), (QStringList{"Brno", "Ostrava", "Praha"}));
    QCOMPARE(ListNames(hlavni_->K), (QStringList{"levné", "velké"}));
    QVERIFY(hlavni_->O->isVisible());
    QVERIFY(hlavni_->Mrizka->isEnabled());
    QVERIFY(hlavni_->CurrentFileName().isEmpty());
    QCOMPARE(hlavni_->StavovyObjects->text(), QStringLiteral("Počet objektů: 3"));
    QCOMPARE(hlavni_->Base().ConstructValue(2, 1), 100);  // Praha fully velké
    QCOMPARE(dialogs_->notices.size(), 1);
    QVERIFY(dialogs_->notices[0].contains(QStringLiteral("Nezadáno 1 hodnocení; zůstává nezadané.")));
    QVERIFY(!hlavni_->Base().IsRated(0, 0));  // Brno on levné stays unrated
    QVERIFY(dialogs_->notices[0].contains(QStringLiteral("buňka A4: „levné “ → „levné“")));
  }

  // A bad file is refused with its line; no base is left half open.
  void badForeignGridIsRefused() {
    QFile bad(Path("vadna.dat"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("titul\n1 3\nx - y\nA\nB\n");
    bad.close();
    const QStringList errors = OpenThroughMenu("vadna.dat");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QStringLiteral("vadna.dat, řádek 5: soubor končí, chybí prvek 3")), qPrintable(errors[0]));
    QCOMPARE(hlavni_->Base().ObjectCount(), 0);
    QVERIFY(hlavni_->CurrentFileName().isEmpty());
  }

  // The grid window writes OpenRepGrid text as the command line does; opened
  // again, it is the same base.
  void gridWindowExportsForOtherTools() {
    QVERIFY(OpenThroughMenu("dovolena.tab").isEmpty());
    ModalScript run;
    run.Then(forms_->Mrizka, [this] {
      dialogs_->saveAnswers << Path("okno.txt") << Path("okno.xlsx") << Path("okno.ods");
      Click(forms_->Mrizka->Exportovat);
      Click(forms_->Mrizka->Exportovat);
      Click(forms_->Mrizka->Exportovat);
      Click(forms_->Mrizka->OK);
    });
    const QString problem = run.Run([this] { hlavni_->Mrizka->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY(dialogs_->errors[0].contains(QStringLiteral("okno.ods")));
    QVERIFY(!QFile::exists(Path("okno.ods")));
    QVERIFY(Bytes("okno.xlsx").startsWith("PK"));
    std::ostringstream out, err;
    QCOMPARE(RunCli({"export", Path("dovolena.tab").toStdString(), Path("cli.txt").toStdString()}, out, err), 0);
    QCOMPARE(Bytes("okno.txt"), Bytes("cli.txt"));

    const KnowledgeBase before = hlavni_->Base();
    if (hlavni_->Unsaved()) dialogs_->confirmAnswers << false;  // do not save the open base
    QVERIFY(OpenThroughMenu("okno.txt").isEmpty());
    QCOMPARE(ListNames(hlavni_->O).size(), before.ObjectCount());
    for (int k = 0; k < before.ConstructCount(); ++k) {
      QCOMPARE(hlavni_->Base().K().name(k), before.K().name(k));
      QCOMPARE(hlavni_->Base().K()[k].Opposite, before.K()[k].Opposite);
      for (int o = 0; o < before.ObjectCount(); ++o)
        QCOMPARE(hlavni_->Base().ConstructValue(o, k), before.ConstructValue(o, k));
    }
    QVERIFY(dialogs_->notices.isEmpty());
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::ForeignWindowTest)
#include "foreign_window_test.moc"
