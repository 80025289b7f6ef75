// Writes that fail under the windows: the error display names the file, the
// files on disk stay as they were byte for byte, and the base in memory is
// the one before the action, so the grid and the saved consultations never
// disagree.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <filesystem>

#include "ModalScript.h"
#include "ScratchMount.h"
#include "SkipReport.h"
#include "WindowFixture.h"
#include "Nkon.h"
#include "Sloucen.h"
#include "Udoporu.h"
#include "Uimpl.h"
#include "Ukonzul.h"
#include "ZadejTab.h"
#include "analysis/Similarity.h"

namespace kelo::ui {

// Each test opens the copied sample through the menu in init and keeps its three files' bytes.
// After a failing action, the test checks that the files, the constructs in memory and the window
// lists match those taken before. dialogs_ records the error messages and supplies the queued
// confirm and save answers.
class FailedSavesWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  KnowledgeBase& Base() { return hlavni_->Base(); }

  // Reads the names from the base in memory. It is called before and after an action to show that
  // the action was taken back.
  QStringList ConstructNames() {
    QStringList names;
    for (int k = 0; k < Base().ConstructCount(); ++k) names << QString::fromStdString(Base().K().name(k));
    return names;
  }

  MergePair MostSimilarConstructs() {
    const auto pairs = FindSimilarPairs(Base(), PairKind::Constructs);
    const auto order = ListOrder(pairs);
    // Takes the pair at the last position of ListOrder's order. It needs FindSimilarPairs to
    // return at least one pair.
    const SimilarPair& p = pairs[static_cast<std::size_t>(order.back())];
    return MergePair{p.Texts[0], p.Texts[1], p.Texts[2], p.Texts[3], p.Reversed};
  }

  // Merges the most similar constructs under the first one's name.
  void Merge() {
    TSloucen* sloucen = forms_->Sloucen;
    sloucen->Open(MostSimilarConstructs());
    QTest::mouseClick(sloucen->Ano, Qt::LeftButton);
    // The popup is closed first so that the Down key goes to the combo box itself, which must stay
    // on its first entry.
    sloucen->Moznosti->hidePopup();
    QTest::keyClick(sloucen->Moznosti, Qt::Key_Down);
    QCOMPARE(sloucen->Moznosti->currentIndex(), 0);
    QTest::mouseClick(sloucen->Ne, Qt::LeftButton);
    QVERIFY(!sloucen->isVisible());
  }

  // The grid file turned into a folder: every save of the grid fails, while
  // the consultations file beside it can still be written.
  void MakeGridUnwritable() {
    // Replaces the grid file with a folder of the same name, so that creating the grid file fails
    // while the .O and .kon files stay writable.
    QVERIFY(QFile::remove(Path("dovolena.tab")));
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("dovolena.tab")));
  }

  // The bytes read in init, after the sample is opened; they are the reference for "unchanged".
  QByteArray grid_, objects_, consultations_;

 private slots:
  void init() {
    CreateWindows(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
    QCOMPARE(OpenThroughMenu(QStringLiteral("dovolena.tab")), QStringList());
    grid_ = Bytes("dovolena.tab");
    objects_ = Bytes("dovolena.O");
    consultations_ = Bytes("dovolena.kon");
  }
  void cleanup() { DestroyWindows(); }

  void aMergeWhoseConsultationsCannotBeRealignedIsTakenBack() {
    // A consultations file the merge cannot read: its columns would shift.
    const QByteArray broken = consultations_ + "Nov\xe1\r\n100\tx\r\n";
    QFile file(Path("dovolena.kon"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(broken);
    file.close();
    const QStringList names = ConstructNames();
    Merge();
    QCOMPARE(dialogs_->errors.size(), 1);
    // The message must point at the consultations file and a line inside it.
    QVERIFY2(dialogs_->errors[0].contains(Path("dovolena.kon") + QStringLiteral(", řádek ")), qPrintable(dialogs_->errors[0]));
    QCOMPARE(ConstructNames(), names);
    QCOMPARE(ListNames(hlavni_->K), names);
    QCOMPARE(Bytes("dovolena.tab"), grid_);
    // The broken file is left as written, not rewritten or repaired.
    QCOMPARE(Bytes("dovolena.kon"), broken);
  }

  void aMergeWhoseGridCannotBeSavedPutsTheConsultationsBack() {
    MakeGridUnwritable();
    const QStringList names = ConstructNames();
    Merge();
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY2(dialogs_->errors[0].startsWith(QStringLiteral("Cannot create file ") + Path("dovolena.tab")),
             qPrintable(dialogs_->errors[0]));
    QCOMPARE(ConstructNames(), names);
    QCOMPARE(ListNames(hlavni_->K), names);
    // The merge may rewrite the consultations before the grid save fails. The file must still hold
    // the bytes from init, so any such rewrite has to be undone.
    QCOMPARE(Bytes("dovolena.kon"), consultations_);
    QCOMPARE(Bytes("dovolena.O"), objects_);
    // The status bar has to show the old construct count too, not the count after the merge.
    QCOMPARE(hlavni_->StavovyConstructs->text(), QStringLiteral("Počet konstruktů: %1").arg(names.size()));
  }

  void aNewConstructWhoseGridCannotBeSavedIsTakenBack() {
    MakeGridUnwritable();
    const QStringList names = ConstructNames();
    TNovy* novy = forms_->Novy;
    ModalScript script;
    // The script's steps run as each dialog opens. The name dialog comes first, and the per-object
    // value dialogs queued below open inside its OK click.
    script.Then(novy, [&] {
      QTest::keyClicks(novy->Edit1, QStringLiteral("dobre jidlo"));
      QTest::mouseClick(novy->OKBtn, Qt::LeftButton);
      // Told, and still asked: nothing changed.
      QCOMPARE(dialogs_->errors.size(), 1);
      QVERIFY(novy->isVisible());
      QCOMPARE(ConstructNames(), names);
      QTest::mouseClick(novy->Storno, Qt::LeftButton);
    });
    // One value dialog per object, each accepted as offered.
    for (int i = 0; i < Base().ObjectCount(); ++i)
      script.Then(forms_->ZadejTab, [this] { QTest::mouseClick(forms_->ZadejTab->OKBtn, Qt::LeftButton); });
    const QString problem = script.Run([this] { hlavni_->DoplnKo->trigger(); });
    // An empty text from Run means every queued step ran as scripted.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(dialogs_->errors[0].startsWith(QStringLiteral("Cannot create file ") + Path("dovolena.tab")),
             qPrintable(dialogs_->errors[0]));
    QCOMPARE(ConstructNames(), names);
    QCOMPARE(Bytes("dovolena.kon"), consultations_);
    QCOMPARE(Bytes("dovolena.O"), objects_);
  }

  // In a read-only folder: the consultation dialog's OK and an accepted
  // implication are told, the dialogs stay, and the files stay as they were.
  void consultationAndImplicationInAReadOnlyFolderAreToldAndKeepTheFiles() {
    // A small tmpfs at "ro" is made read-only after the files are copied and opened. Where it
    // cannot be mounted, the test is skipped.
    kelo::testing::ScratchMount mount(std::filesystem::path(Path("ro").toStdString()), "size=1m,mode=0700");
    if (!mount.mounted()) KELO_QSKIP(qPrintable(QStringLiteral("a tmpfs cannot be mounted here (%1)").arg(QString::fromStdString(mount.error()))));
    for (const char* name : {"dovolena.tab", "dovolena.O", "dovolena.kon"})
      QVERIFY(QFile::copy(Path(name), Path(QStringLiteral("ro/") + name)));
    // If the current base has unsaved changes, opening another asks about saving first, and the
    // queued answer declines.
    if (hlavni_->Unsaved()) dialogs_->confirmAnswers << false;
    QCOMPARE(OpenThroughMenu(QStringLiteral("ro/dovolena.tab")), QStringList());
    QVERIFY(mount.MakeReadOnly());

    TKonzul* konzul = forms_->Konzul;
    ModalScript consult;
    consult.Then(konzul, [&] {
      QLineEdit* line = konzul->Testy->lineEdit();
      Type(line, QStringLiteral("Nova"));
      QTest::mouseDClick(line, Qt::LeftButton);
      // Typing a new consultation name and pressing OK tries to write the .kon file, which the
      // read-only mount refuses.
      QTest::mouseClick(konzul->OKBtn, Qt::LeftButton);
      QCOMPARE(dialogs_->errors.size(), 1);
      QVERIFY2(dialogs_->errors[0].startsWith(QStringLiteral("Cannot create file ") + Path("ro/dovolena.kon")),
               qPrintable(dialogs_->errors[0]));
      QVERIFY(konzul->isVisible());
      konzul->reject();
    });
    QCOMPARE(consult.Run([this] { hlavni_->Konzultace->trigger(); }), QString());
    // The recommendation window must not open after a failed save.
    QVERIFY(!forms_->Doporu->isVisible());
    QCOMPARE(Bytes("ro/dovolena.kon"), consultations_);

    TImpl* impl = forms_->Impl;
    ModalScript implications;
    implications.Then(impl, [&] {
      const QModelIndex first = impl->Si->model()->index(0, 0);
      QTest::mouseClick(impl->Si->viewport(), Qt::LeftButton, Qt::NoModifier, impl->Si->visualRect(first).center());
      // Accepting the selected implication tries to write the .imp file beside the base. That is
      // the second error of the test.
      QTest::mouseClick(impl->Plati, Qt::LeftButton);
      QCOMPARE(dialogs_->errors.size(), 2);
      QVERIFY2(dialogs_->errors[1].startsWith(QStringLiteral("Cannot create file ") + Path("ro/dovolena.imp")),
               qPrintable(dialogs_->errors[1]));
      QTest::mouseClick(impl->OKBtn, Qt::LeftButton);
    });
    QCOMPARE(implications.Run([this] { hlavni_->Implikace->trigger(); }), QString());
    // The .imp file did not exist before and must not have been created.
    QVERIFY(!QFile::exists(Path("ro/dovolena.imp")));
  }

  // "Uložit bázi znalostí?" on closing, answered Yes: a save that fails
  // keeps the window and the base; a cancelled file dialog still closes.
  void closingAfterASaveThatFailedStaysOpen_data() {
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<bool>("staysOpen");
    // The user picks the same file, overwriting is confirmed and the save fails, so the window
    // stays open with one error.
    QTest::newRow("save failed") << true << true;
    // The file dialog is cancelled, so nothing is saved, no error is shown and the window closes.
    QTest::newRow("file dialog cancelled") << false << false;
  }
  void closingAfterASaveThatFailedStaysOpen() {
    QFETCH(bool, chooseFile);
    QFETCH(bool, staysOpen);
    MakeGridUnwritable();
    const QStringList names = ConstructNames();
    // Makes the base unsaved, so closing asks whether to save it.
    hlavni_->Base().SetValue(-5, 0, 0);  // something to save
    dialogs_->confirmAnswers << true;  // "Uložit bázi znalostí?"
    if (chooseFile) {
      dialogs_->saveAnswers << Path("dovolena.tab");
      dialogs_->confirmAnswers << true;  // "Přepsat bázi znalostí?"
    } else {
      dialogs_->saveAnswers << std::nullopt;
    }
    // close() returns false when the window refuses to close.
    QCOMPARE(hlavni_->close(), !staysOpen);
    QCOMPARE(hlavni_->isVisible(), staysOpen);
    QCOMPARE(dialogs_->errors.size(), staysOpen ? 1 : 0);
    QCOMPARE(ConstructNames(), names);
    // After either outcome, the window still refers to the original grid file.
    QCOMPARE(hlavni_->CurrentFileName(), Path("dovolena.tab"));
    QCOMPARE(Bytes("dovolena.kon"), consultations_);
  }

  void savingIntoAReadOnlyFolderChangesNothing() {
    kelo::testing::ScratchMount mount(std::filesystem::path(Path("ro").toStdString()), "size=1m,mode=0700");
    if (!mount.mounted()) KELO_QSKIP(qPrintable(QStringLiteral("a tmpfs cannot be mounted here (%1)").arg(QString::fromStdString(mount.error()))));
    for (const char* name : {"dovolena.tab", "dovolena.O", "dovolena.kon"})
      QVERIFY(QFile::copy(Path(name), Path(QStringLiteral("ro/") + name)));
    // The open base is unchanged: nothing asks to save it first.
    QCOMPARE(OpenThroughMenu(QStringLiteral("ro/dovolena.tab")), QStringList());
    // The folder is made read-only only after the open, since the open needs to read the files.
    QVERIFY(mount.MakeReadOnly());
    const QStringList names = ConstructNames();
    // The file dialog returns the open base's path, and the overwrite question is answered Yes.
    dialogs_->saveAnswers << Path("ro/dovolena.tab");
    dialogs_->confirmAnswers << true;  // "Přepsat bázi znalostí?"
    hlavni_->Ulozit->trigger();
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY2(dialogs_->errors[0].startsWith(QStringLiteral("Cannot create file ") + Path("ro/dovolena.tab")),
             qPrintable(dialogs_->errors[0]));
    QCOMPARE(ConstructNames(), names);
    // Both the grid and the objects files keep the bytes they had before the save.
    QCOMPARE(Bytes("ro/dovolena.tab"), grid_);
    QCOMPARE(Bytes("ro/dovolena.O"), objects_);
  }
};

}  // namespace kelo::ui

KELO_QTEST_MAIN(kelo::ui::FailedSavesWindowTest)
#include "failed_saves_window_test.moc"
