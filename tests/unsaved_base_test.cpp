// A base started with "Nový" has no files until the user names one: the
// naming dialog and the merge ask for the file as "Uložit" does, a cancelled
// dialog keeps every change in memory, and the consultations started meanwhile
// land in the files with the base at its first save, on their constructs.
// Also bases whose files hold what other programs write: construct lines out
// of KELO's order, a consultation of an empty name.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QtTest>

#include "ModalScript.h"
#include "WindowFixture.h"
#include "Nkon.h"
#include "SimilarWarning.h"
#include "Sloucen.h"
#include "Udoporu.h"
#include "Ukonzul.h"
#include "Uoprkon.h"
#include "ZadejTab.h"
#include "Zahaj.h"
#include "foundation/Cp1250.h"

namespace kelo::ui {
namespace {

const QString kSaveAdvice = QStringLiteral("Nyní doporučuji zadané údaje uložit.");

QStringList Decoded(const QByteArray& bytes) {
  QStringList lines = QString::fromStdString(DecodeCp1250(bytes.toStdString())).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

// How the user answers along the path: the save dialog at each step ("-" not
// asked, "" Storno, else the file), a save through the menu while the merge
// dialog waits, and one at the end.
struct Answers {
  QStringList saveDialog;
  QString menuSaveDuringMerge;
  QString menuSaveAtEnd;
};

}  // namespace kelo::ui

Q_DECLARE_METATYPE(kelo::ui::Answers)

namespace kelo::ui {

class UnsavedBaseTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  KnowledgeBase& Base() { return hlavni_->Base(); }

  QStringList ConstructNames() {
    QStringList names;
    for (int k = 0; k < Base().ConstructCount(); ++k) names << QString::fromStdString(Base().K().name(k));
    return names;
  }

  QStringList FilesInFolder() { return QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

  static void ClickRow(QListView* view, int row) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(row, 0)).center());
  }

  // Answers the save dialog for the next automatic save as the step says.
  void QueueAnswer(const QString& answer) {
    if (answer == QStringLiteral("-")) return;
    dialogs_->saveAnswers << (answer.isEmpty() ? std::optional<QString>() : std::optional<QString>(Path(answer)));
  }

  void RateEveryObject(ModalScript& script) {
    for (int o = 0; o < Base().ObjectCount(); ++o)
      script.Then(forms_->ZadejTab, [this] { Click(forms_->ZadejTab->OKBtn); });
  }

  void StartBase() {
    hlavni_->NovaBaze->trigger();
    const QStringList objects = {"kočka", "kůň", "pes", "slepice", "žába"};
    for (int i = 0; i < 5; ++i) Retype(forms_->Zahaj->Edits[i], objects[i]);
    ModalScript script;
    for (const QString name : {"domácí", "chlupaté", "létá"})
      script.Then(forms_->Novy, [this, name] {
        Type(forms_->Novy->Edit1, name);
        Click(forms_->Novy->OKBtn);
      });
    for (int o = 0; o < 5; ++o) script.Then(forms_->ZadejTab, [this] { Click(forms_->ZadejTab->OKBtn); });
    const QString problem = script.Run([this] { Click(forms_->Zahaj->OKBtn); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(dialogs_->notices, QStringList{kSaveAdvice});
  }

  // "Výlet" wants "létá" fully and very much.
  void StartConsultation() {
    TKonzul* konzul = forms_->Konzul;
    ModalScript script;
    script.Then(konzul, [this, konzul] {
      Type(konzul->Testy->lineEdit(), QStringLiteral("Výlet"));
      QTest::mouseDClick(konzul->Testy->lineEdit(), Qt::LeftButton);
      ClickTab(konzul->Hodn, 2);
      QCOMPARE(konzul->KP->text(), QStringLiteral("létá"));
      QAbstractButton* veryImportant = konzul->vahaItems->button(0);
      const int middle = veryImportant->height() / 2;
      QTest::mouseClick(veryImportant, Qt::LeftButton, Qt::NoModifier, QPoint(middle, middle));
      QTest::keyClick(konzul->Posun, Qt::Key_Home);
      QCOMPARE(konzul->T->text(), QStringLiteral("100"));
      Click(konzul->OKBtn);
    });
    const QString problem = script.Run([this] { hlavni_->Konzultace->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    forms_->Doporu->close();
  }

  // The consultation's columns as `file` (or memory, for none) holds them:
  // weight and wish per construct name.
  QStringList WishOnEachConstruct(const QString& file) {
    ConsultationTable table;
    if (file.isEmpty()) {
      if (!hlavni_->Document().ConsultationsInto(table).ok()) return {"unreadable"};
    } else {
      const QStringList lines = Decoded(Bytes(file));
      if (lines.size() != 3) return lines;
      const QStringList weights = lines[1].split(u'\t'), wishes = lines[2].split(u'\t');
      QStringList names;
      const QStringList grid = Decoded(Bytes(QString(file).replace(QStringLiteral(".kon"), QStringLiteral(".tab"))));
      QStringList shown;
      for (int k = 0; k < grid.size() && k < weights.size() && k < wishes.size(); ++k)
        shown << grid[k].section(u'\t', 0, 0) + u'=' + weights[k] + u'/' + wishes[k];
      return shown;
    }
    QStringList shown;
    if (table.consultations().size() != 1) return {"consultations: " + QString::number(table.consultations().size())};
    const Consultation& c = table.consultations()[0];
    for (int k = 0; k < Base().ConstructCount(); ++k)
      shown << QString::fromStdString(Base().K().name(k) + "=" + c.Weights[k] + "/" + c.Profile[k]);
    return shown;
  }

  // Memory and disk after a step: the constructs in memory, the consultation
  // on "létá" in memory, and the files of `savedAs` (none when empty) in step.
  void CheckStep(const QString& step, const QStringList& constructs, const QString& savedAs) {
    QCOMPARE(ConstructNames(), constructs);
    QCOMPARE(ListNames(hlavni_->K), constructs);
    QStringList wishes;
    for (const QString& name : constructs)
      wishes << name + (name == QStringLiteral("létá") ? QStringLiteral("=100/100") : QStringLiteral("=0/0"));
    QCOMPARE(WishOnEachConstruct(QString()), wishes);
    QVERIFY2(dialogs_->errors.isEmpty(), qPrintable(step + u':' + dialogs_->errors.join(u';')));
    if (savedAs.isEmpty()) {
      QVERIFY2(FilesInFolder().isEmpty(), qPrintable(step + u':' + FilesInFolder().join(u',')));
      QCOMPARE(hlavni_->CurrentFileName(), QString());
      return;
    }
    QCOMPARE(hlavni_->CurrentFileName(), Path(savedAs + QStringLiteral(".tab")));
    QStringList onDisk;
    for (const QString& line : Decoded(Bytes(savedAs + QStringLiteral(".tab")))) onDisk << line.section(u'\t', 0, 0);
    QCOMPARE(onDisk, constructs);
    QCOMPARE(Decoded(Bytes(savedAs + QStringLiteral(".O"))),
             (QStringList{"kočka", "kůň", "pes", "slepice", "žába"}));
    QCOMPARE(WishOnEachConstruct(savedAs + QStringLiteral(".kon")), wishes);
    QVERIFY2(!FilesInFolder().contains(QStringLiteral(".kon")), qPrintable(step));
  }

  QString SavedAs(const QStringList& answers, int upTo) {
    for (int i = 0; i <= upTo && i < answers.size(); ++i)
      if (answers[i] != QStringLiteral("-") && !answers[i].isEmpty())
        return QString(answers[i]).remove(QStringLiteral(".tab"));
    return QString();
  }

 private slots:
  void init() {
    // The constructs added here are rated alike on purpose; the warning while
    // rating has a test of its own.
    SimilarWarning::SetEnabled(false);
    CreateWindows(QStringLiteral(KELO_TEST_DATA), {});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
  }
  void cleanup() {
    forms_->ZadejTab->hide();
    DestroyWindows();
  }

  void newBaseAddsRenamesAndMergesWithOrWithoutAFile_data() {
    QTest::addColumn<Answers>("answers");
    // Steps: new construct "velké", new construct "malé", "velké" renamed
    // "dlouhé", "dlouhé" and "malé" merged under "dlouhé".
    QTest::newRow("named at the first new construct") << Answers{{"a.tab", "-", "-", "-"}, "", ""};
    QTest::newRow("Storno, then named") << Answers{{"", "a.tab", "-", "-"}, "", ""};
    QTest::newRow("Storno, then saved through the menu during the merge")
        << Answers{{"", "", "", "-"}, "b.tab", ""};
    QTest::newRow("named, then saved under another name during the merge")
        << Answers{{"a.tab", "-", "-", "-"}, "b.tab", ""};
    QTest::newRow("Storno every time, saved at the end") << Answers{{"", "", "", ""}, "", "c.tab"};
  }

  void newBaseAddsRenamesAndMergesWithOrWithoutAFile() {
    QFETCH(Answers, answers);
    StartBase();
    QVERIFY(FilesInFolder().isEmpty());
    StartConsultation();
    CheckStep(QStringLiteral("consultation"), {"domácí", "chlupaté", "létá"}, QString());

    // Two new constructs, each rated on every object afterwards.
    const QList<QStringList> afterAdding = {{"domácí", "chlupaté", "létá", "velké"},
                                            {"domácí", "chlupaté", "létá", "malé", "velké"}};
    for (int step = 0; step < 2; ++step) {
      QueueAnswer(answers.saveDialog[step]);
      ModalScript script;
      script.Then(forms_->Novy, [this, step] {
        Type(forms_->Novy->Edit1, step == 0 ? QStringLiteral("velké") : QStringLiteral("malé"));
        Click(forms_->Novy->OKBtn);
        // Cancelled or saved, the dialog has done its part.
        QVERIFY(!forms_->Novy->isVisible());
      });
      RateEveryObject(script);
      const QString problem = script.Run([this] { hlavni_->DoplnKo->trigger(); });
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
      CheckStep(QStringLiteral("construct %1").arg(step), afterAdding[step], SavedAs(answers.saveDialog, step));
      QCOMPARE(hlavni_->StavovyConstructs->text(), QStringLiteral("Počet konstruktů: %1").arg(afterAdding[step].size()));
    }

    // The rename, from the construct view.
    QueueAnswer(answers.saveDialog[2]);
    ModalScript rename;
    rename.Then(forms_->OprKon, [this] {
      ModalScript naming;
      naming.Then(forms_->Novy, [this] {
        Retype(forms_->Novy->Edit1, QStringLiteral("dlouhé"));
        Click(forms_->Novy->OKBtn);
      });
      const QString inner = naming.Run([this] { QTest::mouseClick(forms_->OprKon->Panel1, Qt::LeftButton); });
      QVERIFY2(inner.isEmpty(), qPrintable(inner));
      QCOMPARE(forms_->OprKon->Panel1->text(), QStringLiteral("dlouhé"));
      Click(forms_->OprKon->OK);
    });
    const QString renaming = rename.Run([this] { ClickRow(hlavni_->K, 4); });
    QVERIFY2(renaming.isEmpty(), qPrintable(renaming));
    // "dlouhé" sorts first: every column behind it moves.
    const QStringList renamed = {"dlouhé", "domácí", "chlupaté", "létá", "malé"};
    CheckStep(QStringLiteral("rename"), renamed, SavedAs(answers.saveDialog, 2));

    // The merge dialog waits while the base may be saved under a name: it is
    // still the base it was opened on.
    TSloucen* sloucen = forms_->Sloucen;
    sloucen->Open(MergePair{"dlouhé", "malé", Base().K()[0].Opposite, "nemalé", false});
    Click(sloucen->Ano);
    sloucen->Moznosti->hidePopup();
    QString savedAs = SavedAs(answers.saveDialog, 2);
    if (!answers.menuSaveDuringMerge.isEmpty()) {
      dialogs_->saveAnswers << Path(answers.menuSaveDuringMerge);
      hlavni_->Ulozit->trigger();
      savedAs = QString(answers.menuSaveDuringMerge).remove(QStringLiteral(".tab"));
      CheckStep(QStringLiteral("menu save"), renamed, savedAs);
    } else {
      QueueAnswer(answers.saveDialog[3]);
      if (savedAs.isEmpty()) savedAs = SavedAs(answers.saveDialog, 3);
    }
    QTest::keyClick(sloucen->Moznosti, Qt::Key_Down);
    QCOMPARE(sloucen->Moznosti->currentIndex(), 0);
    Click(sloucen->Ne);
    QVERIFY2(dialogs_->notices == QStringList{kSaveAdvice}, qPrintable(dialogs_->notices.join(u';')));
    QVERIFY(!sloucen->isVisible());
    const QStringList merged = {"dlouhé", "domácí", "chlupaté", "létá"};
    CheckStep(QStringLiteral("merge"), merged, savedAs);

    if (!answers.menuSaveAtEnd.isEmpty()) {
      dialogs_->saveAnswers << Path(answers.menuSaveAtEnd);
      hlavni_->Ulozit->trigger();
      CheckStep(QStringLiteral("menu save at the end"), merged,
                QString(answers.menuSaveAtEnd).remove(QStringLiteral(".tab")));
    }
    QVERIFY(dialogs_->saveAnswers.isEmpty());
  }

  // The merge dialog refuses only for another base.
  void aMergeDialogRefusesWhenAnotherBaseWasStarted() {
    StartBase();
    TSloucen* sloucen = forms_->Sloucen;
    sloucen->Open(MergePair{"domácí", "chlupaté", "nedomácí", "nechlupaté", false});
    Click(sloucen->Ano);
    sloucen->Moznosti->hidePopup();
    QTest::keyClick(sloucen->Moznosti, Qt::Key_Down);
    dialogs_->confirmAnswers << false;  // "Uložit bázi znalostí?"
    hlavni_->NovaBaze->trigger();
    forms_->Zahaj->reject();
    Click(sloucen->Ne);
    QCOMPARE(dialogs_->notices.last(),
             QStringLiteral("Mezitím byla otevřena jiná báze znalostí. Konstrukty se nesloučily."));
    QVERIFY(FilesInFolder().isEmpty());
  }

  // Construct lines in another order than KELO's: the consultation dialog
  // shows each wish on its own construct, its OK keeps the file's order, and
  // "Uložit" writes both files in KELO's order.
  void consultationsFollowConstructsOfAnUnsortedGrid() {
    auto write = [this](const QString& name, const std::string& utf8) {
      QFile file(Path(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray::fromStdString(*EncodeCp1250(utf8)));
    };
    write("z.tab", "zima\tleto\t10\t-10\r\nchata\tstan\t50\t-50\r\nhory\tmore\t100\t0\r\n");
    write("z.O", "a\r\nb\r\n");
    write("z.kon", "Výlet\r\n100\t50\t0\r\n100\t-40\t20\r\n");
    QVERIFY(OpenThroughMenu(QStringLiteral("z.tab")).isEmpty());
    QCOMPARE(ListNames(hlavni_->K), (QStringList{"hory", "chata", "zima"}));
    TKonzul* konzul = forms_->Konzul;
    ModalScript script;
    script.Then(konzul, [this, konzul] {
      Type(konzul->Testy->lineEdit(), QStringLiteral("Výlet"));
      QTest::mouseDClick(konzul->Testy->lineEdit(), Qt::LeftButton);
      const QList<QStringList> shown = {{"hory", "20", "2"}, {"chata", "-40", "1"}, {"zima", "100", "0"}};
      for (int tab = 0; tab < 3; ++tab) {
        ClickTab(konzul->Hodn, tab);
        QCOMPARE(konzul->KP->text(), shown[tab][0]);
        QCOMPARE(konzul->T->text(), shown[tab][1]);
        QVERIFY(konzul->vahaItems->button(shown[tab][2].toInt())->isChecked());
      }
      ClickTab(konzul->Hodn, 0);
      QTest::keyClick(konzul->Posun, Qt::Key_Home);
      Click(konzul->OKBtn);
    });
    const QString problem = script.Run([this] { hlavni_->Konzultace->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    forms_->Doporu->close();
    // "hory" stands third in the file.
    QCOMPARE(Decoded(Bytes("z.kon")), (QStringList{"Výlet", "100\t50\t0", "100\t-40\t100"}));

    dialogs_->saveAnswers << Path("z.tab");
    dialogs_->confirmAnswers << true;  // "Přepsat bázi znalostí?"
    hlavni_->Ulozit->trigger();
    QVERIFY2(dialogs_->errors.isEmpty(), qPrintable(dialogs_->errors.join(u';')));
    QCOMPARE(Decoded(Bytes("z.tab")),
             (QStringList{"hory\tmore\t100\t0", "chata\tstan\t50\t-50", "zima\tleto\t10\t-10"}));
    QCOMPARE(Decoded(Bytes("z.kon")), (QStringList{"Výlet", "0\t50\t100", "100\t-40\t100"}));
    QVERIFY(Base().FileOrder().empty());
  }

  // A consultation of an empty name, written by an empty name box: listed as
  // an empty entry, picked, and written back unchanged.
  void anEmptyConsultationNameIsKept() {
    CopyIn(QStringLiteral(KELO_TEST_DATA), {"prazdny_nazev.tab", "prazdny_nazev.O", "prazdny_nazev.kon"});
    const QByteArray saved = Bytes("prazdny_nazev.kon");
    QVERIFY(OpenThroughMenu(QStringLiteral("prazdny_nazev.tab")).isEmpty());
    TKonzul* konzul = forms_->Konzul;
    ModalScript script;
    script.Then(konzul, [this, konzul] {
      QStringList entries;
      for (int i = 0; i < konzul->Testy->count(); ++i) entries << konzul->Testy->itemText(i);
      QCOMPARE(entries, (QStringList{"", "Léto"}));
      konzul->Testy->setCurrentIndex(0);
      QTest::mouseDClick(konzul->Testy->lineEdit(), Qt::LeftButton);
      QVERIFY(dialogs_->notices.isEmpty());
      QVERIFY(konzul->OKBtn->isVisible());
      QCOMPARE(konzul->Tag, 1);
      QCOMPARE(konzul->T->text(), QStringLiteral("0"));
      Click(konzul->OKBtn);
    });
    QString problem = script.Run([this] { hlavni_->Konzultace->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    forms_->Doporu->close();
    QCOMPARE(Bytes("prazdny_nazev.kon"), saved);

    // A saved grid change keeps it too.
    dialogs_->saveAnswers << Path("prazdny_nazev.tab");
    dialogs_->confirmAnswers << true;
    hlavni_->Ulozit->trigger();
    QCOMPARE(Bytes("prazdny_nazev.kon"), saved);
    QVERIFY(dialogs_->errors.isEmpty());
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::UnsavedBaseTest)
#include "unsaved_base_test.moc"
