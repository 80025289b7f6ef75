/*
 * Opens the sample base, opens the modeless rating dialog on one object, changes the object list
 * in the main window (add, rename, remove, undo, redo) and checks the result. The dialog must
 * either still rate that object under its current name on the same construct, or be hidden so that
 * a slider move stores nothing. New names and renames go through the Novy dialog, scripted with
 * ModalScript because exec blocks. init opens a fresh base for each data row, and cleanup hides
 * the rating dialog before DestroyWindows.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <vector>

#include "ModalScript.h"
#include "Nkon.h"
#include "WindowFixture.h"
#include "ZadejTab.h"

namespace kelo::ui {

// A rating dialog left open beside the main window, as the implications and
// the construct view leave it, while the base changes there: it keeps rating
// the object it showed, under that object's current name, or closes.
class RatingFollowsObjectTest : public QObject, private WindowFixture {
  Q_OBJECT

 public:
  // Each value is the change made while the dialog is open; for the Undo and Redo values the
  // forward step is made before it opens, and Q_ENUM lets QTest carry the value as a data column.
  enum class Change { NewObject, RenameShown, RemoveShown, RemoveOther, UndoNewObject, UndoRemoval, UndoRename, RedoRename };
  Q_ENUM(Change)

 private:
  // Finds the row by shown name, so rows shifted by earlier changes are still found; a failed
  // QVERIFY returns from this helper only.
  void Select(const QString& name) {
    const int row = static_cast<int>(ListNames(hlavni_->O).indexOf(name));
    QVERIFY(row >= 0);
    hlavni_->O->setCurrentIndex(hlavni_->O->model()->index(row, 0));
  }
  // The script is queued before start runs, because exec blocks until Novy closes; Run returns a
  // non-empty text when a step did not happen.
  void Name(const std::function<void()>& start, const QString& name) {
    ModalScript run;
    run.Then(forms_->Novy, [=, this] {
      Retype(forms_->Novy->Edit1, name);
      Click(forms_->Novy->OKBtn);
    });
    const QString problem = run.Run(start);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
  void AddObject(const QString& name) {
    Name(
        [this] {
          hlavni_->Tag = 2;
          forms_->Novy->exec();
        },
        name);
  }
  void Remove(const QString& name) {
    Select(name);
    // Queues one yes for the removal's confirmation, so the action goes through without a user.
    dialogs_->confirmAnswers << true;
    hlavni_->OdstranitObjekt->trigger();
  }
  // Sets the dialog to the object's current row and name and shows it without blocking, so the
  // main window stays usable while it is open.
  void OpenRating(const QString& name) {
    const int row = static_cast<int>(ListNames(hlavni_->O).indexOf(name));
    QVERIFY(row >= 0);
    TZadejTab* rating = forms_->ZadejTab;
    forms_->Novy->Tag = 1;
    rating->Tag = row;
    rating->Panel3->setText(name);
    rating->ShowModeless();
    QVERIFY(rating->isVisible());
  }
  // Every rating of the base, object by object.
  std::vector<int> AllRatings() const {
    // Object-major order: the cell of object o and construct k lands at o × ConstructCount + k,
    // the index changed in the expected copy below.
    std::vector<int> all;
    const KnowledgeBase& base = hlavni_->Base();
    for (int o = 0; o < base.ObjectCount(); ++o)
      for (int k = 0; k < base.ConstructCount(); ++k) all.push_back(base.ObjectValue(o, k));
    return all;
  }

 private slots:
  void init() {
    OpenSampleBase();
  }
  void cleanup() {
    forms_->ZadejTab->hide();
    DestroyWindows();
  }

  void followsItsObjectOrCloses_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<Change>("change");
    // The object the dialog then rates; empty when it closed.
    QTest::addColumn<QString>("follows");
    // Aaa sorts before Bali and shifts Bali's row by one, so the dialog must keep Bali rather than
    // the row it opened on.
    QTest::newRow("new object before it") << "Bali" << Change::NewObject << "Bali";
    QTest::newRow("renamed") << "Bali" << Change::RenameShown << "Zanzibar";
    QTest::newRow("removed") << "Bali" << Change::RemoveShown << "";
    QTest::newRow("another before it removed") << "Barcelona" << Change::RemoveOther << "Barcelona";
    QTest::newRow("new object taken back") << "Aaa" << Change::UndoNewObject << "";
    QTest::newRow("removal before it taken back") << "Barcelona" << Change::UndoRemoval << "Barcelona";
    QTest::newRow("rename taken back") << "Zanzibar" << Change::UndoRename << "Bali";
    QTest::newRow("rename done again") << "Bali" << Change::RedoRename << "Zanzibar";
  }
  void followsItsObjectOrCloses() {
    QFETCH(QString, shown);
    QFETCH(Change, change);
    QFETCH(QString, follows);
    // For RedoRename the rename is made and then taken back, so the dialog opens on Bali and Znovu
    // brings Zanzibar.
    if (change == Change::UndoNewObject) AddObject(shown);
    if (change == Change::UndoRemoval) Remove(QStringLiteral("Bali"));
    if (change == Change::UndoRename || change == Change::RedoRename) {
      Select(QStringLiteral("Bali"));
      Name([this] { hlavni_->PrejmenovatObjekt->trigger(); }, QStringLiteral("Zanzibar"));
    }
    if (change == Change::RedoRename) hlavni_->Zpet->trigger();
    OpenRating(shown);
    TZadejTab* rating = forms_->ZadejTab;
    const QString construct = rating->ZP->text();
    switch (change) {
      case Change::NewObject:
        AddObject(QStringLiteral("Aaa"));
        break;
      case Change::RenameShown:
        Select(shown);
        Name([this] { hlavni_->PrejmenovatObjekt->trigger(); }, follows);
        break;
      case Change::RemoveShown:
        Remove(shown);
        break;
      case Change::RemoveOther:
        Remove(QStringLiteral("Bali"));
        break;
      case Change::UndoNewObject:
      case Change::UndoRemoval:
      case Change::UndoRename:
        hlavni_->Zpet->trigger();
        break;
      case Change::RedoRename:
        hlavni_->Znovu->trigger();
        break;
    }
    // Taken after the change, so the comparisons below see only what the slider stores.
    const std::vector<int> before = AllRatings();
    const KnowledgeBase& base = hlavni_->Base();
    if (follows.isEmpty()) {
      QVERIFY(!rating->isVisible());
      // A slider moved after all stores nothing anywhere.
      rating->Mira->setValue(rating->Mira->value() == -100 ? 100 : -100);
      QCOMPARE(AllRatings(), before);
      return;
    }
    QVERIFY(rating->isVisible());
    QCOMPARE(rating->Panel3->text(), follows);
    QCOMPARE(rating->ZP->text(), construct);
    const int o = base.O().IndexOf(follows.toStdString());
    const int k = rating->Sesit->currentIndex();
    QCOMPARE(QString::fromStdString(base.K().name(k)), construct);
    // Aims for the end opposite the stored rating, so a write that missed this cell cannot pass by
    // chance; Home is expected to store 100 and End −100.
    const int wanted = base.ObjectValue(o, k) == 100 ? -100 : 100;
    QTest::keyClick(rating->Mira, wanted == 100 ? Qt::Key_Home : Qt::Key_End);
    QCOMPARE(base.ObjectValue(o, k), wanted);
    std::vector<int> expected = before;
    expected[static_cast<std::size_t>(o * base.ConstructCount() + k)] = wanted;
    QCOMPARE(AllRatings(), expected);
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::RatingFollowsObjectTest)
#include "rating_follows_object_test.moc"
