/*
 * Drives the main window through ModalScript to add a new object or construct, rating it either
 * like an existing one or unlike all. The test then checks whether the similar-pairs question
 * comes up for the new entry. Each data row sets the kind, the likeness, whether the warning is on
 * and the answer to give. After the run the test checks that answering changed no rating and no
 * count, and that "ne" on constructs only offers the merge window. Settings go to a scratch
 * folder, so the warning toggle persists from one set of windows to the next.
 */
#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "ModalScript.h"
#include "Nkon.h"
#include "SimilarWarning.h"
#include "Sloucen.h"
#include "Ushoda.h"
#include "WindowFixture.h"
#include "ZadejTab.h"
#include "analysis/Similarity.h"

namespace kelo::ui {
namespace {

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// One name for every new object or construct, so NewIndex finds the entry by it.
const QString kNewName = QStringLiteral("zz nový");

}  // namespace

// A new object or construct rated like one already there brings the
// similar-pairs question for the two at once; one rated unlike any, or with
// the warning turned off, brings nothing.
class SimilarWarningTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  KnowledgeBase& Base() { return hlavni_->Base(); }

  static PairKind Kind(bool objects) { return objects ? PairKind::Objects : PairKind::Constructs; }
  // Meaningful only after the rating dialogs have added the entry; before that the name is not in
  // either list.
  int NewIndex(bool objects) {
    const std::string name = kNewName.toStdString();
    return objects ? Base().O().IndexOf(name) : Base().K().IndexOf(name);
  }

  // Flattens every rating object by object; any changed value, or a change in the grid's shape,
  // makes the before and after lists differ.
  std::vector<int> AllRatings() {
    std::vector<int> values;
    for (int o = 0; o < Base().ObjectCount(); ++o)
      for (int k = 0; k < Base().ConstructCount(); ++k) values.push_back(Base().ObjectValue(o, k));
    return values;
  }

  // Rates the new entry on the slider shown, like `model` or unlike every
  // one: an object on construct k, a construct for object o.
  int Wanted(bool objects, bool alike, int shown) {
    const std::string model = objects ? "Bali" : Base().K().name(0);
    if (objects) {
      const int bali = Base().O().IndexOf(model);
      // An unlike object gets 100, -100, 0 repeating by construct index (construct 4: 4 % 3 = 1,
      // so -100); an alike one copies Bali's rating.
      return alike ? Base().ObjectValue(bali, shown) : (shown % 3 == 0 ? 100 : shown % 3 == 1 ? -100 : 0);
    }
    // An unlike construct gets 100 for odd objects and -100 for even ones; an alike one copies the
    // first construct's rating for that object.
    return alike ? Base().ObjectValue(shown, Base().K().IndexOf(model)) : (shown % 2 ? 100 : -100);
  }

  // The similar-pairs window's question about two constructs, with "ano"
  // adding an object: a new object brings that question.
  void NewObjectSteps(ModalScript& script, bool alike) {
    // Queues one step per modal window, in the order they appear: the pairs question opened by
    // ShodaK, the name dialog, then the rating dialog.
    TShody* shody = forms_->Shody;
    TNovy* novy = forms_->Novy;
    TZadejTab* rating = forms_->ZadejTab;
    script.Then(shody, [=] {
      // Clicks the centre of the first row through the viewport, as a user would, so the pair is
      // selected before Ano.
      const QModelIndex first = shody->Si->model()->index(0, 0);
      QTest::mouseClick(shody->Si->viewport(), Qt::LeftButton, Qt::NoModifier, shody->Si->visualRect(first).center());
      Click(shody->Ano);
    });
    script.Then(novy, [=] {
      Type(novy->Edit1, kNewName);
      Click(novy->OKBtn);
    });
    script.Then(rating, [=, this] {
      QCOMPARE(rating->Panel3->text(), kNewName);
      // Sesit has one page per construct; each page's slider rates the new object on that
      // construct.
      for (int k = 0; k < rating->Sesit->count(); ++k) {
        rating->Sesit->setCurrentIndex(k);
        // The slider takes the negated value; the later check, that MostSimilarTo finds a match
        // exactly in alike rows, depends on this sign.
        rating->Mira->setValue(-Wanted(true, alike, k));
      }
      Click(rating->OKBtn);
    });
  }

  void NewConstructSteps(ModalScript& script, bool alike) {
    TNovy* novy = forms_->Novy;
    TZadejTab* rating = forms_->ZadejTab;
    script.Then(novy, [=] {
      Type(novy->Edit1, kNewName);
      Click(novy->OKBtn);
    });
    // One rating step per existing object, each capturing its own o by value, since the construct
    // is rated for each object in a dialog of its own.
    for (int o = 0; o < Base().ObjectCount(); ++o)
      script.Then(rating, [=, this] {
        QCOMPARE(rating->ZP->text(), kNewName);
        rating->Mira->setValue(-Wanted(false, alike, o));
        Click(rating->OKBtn);
      });
  }

  std::unique_ptr<QTemporaryDir> settings_;

 private slots:
  // Runs once for the whole test case, so every row and settingIsKept read and write the toggle in
  // the scratch folder, not in the user's settings.
  void initTestCase() {
    settings_ = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
  }
  void init() { OpenSampleBase(); }
  void cleanup() {
    // Turning the warning back on lets the next row start from the checked state that
    // warningWhileRating requires.
    SimilarWarning::SetEnabled(true);
    DestroyWindows();
  }

  void warningWhileRating_data() {
    QTest::addColumn<bool>("objects");
    QTest::addColumn<bool>("alike");
    QTest::addColumn<bool>("enabled");
    // "ano", "ne", or "" when no question is to come.
    QTest::addColumn<QString>("answer");
    for (const bool objects : {true, false}) {
      const char* kind = objects ? "object" : "construct";
      QTest::addRow("%s alike, ano", kind) << objects << true << true << QStringLiteral("ano");
      QTest::addRow("%s alike, ne", kind) << objects << true << true << QStringLiteral("ne");
      QTest::addRow("%s unlike", kind) << objects << false << true << QString();
      QTest::addRow("%s alike, warning off", kind) << objects << true << false << QString();
    }
  }

  // The steps below capture locals by reference; they run inside script.Run, while these locals
  // are still in scope.
  void warningWhileRating() {
    QFETCH(bool, objects);
    QFETCH(bool, alike);
    QFETCH(bool, enabled);
    QFETCH(QString, answer);
    TShody* shody = forms_->Shody;
    TNovy* novy = forms_->Novy;
    QVERIFY(hlavni_->Upozornovat->isCheckable() && hlavni_->Upozornovat->isChecked());
    // Triggering the checkable action turns the warning off; the comparison shows the action and
    // SimilarWarning::Enabled change together.
    if (!enabled) hlavni_->Upozornovat->trigger();
    QCOMPARE(SimilarWarning::Enabled(), enabled);

    ModalScript script;
    if (objects)
      NewObjectSteps(script, alike);
    else
      NewConstructSteps(script, alike);
    std::optional<SimilarPair> expected;
    std::vector<int> before;
    int objectCount = 0, constructCount = 0;
    // Queued only for rows that expect the question.
    if (!answer.isEmpty())
      script.Then(shody, [&] {
        // Computed inside the step, once the new entry exists; the list must then show exactly
        // that one pair.
        expected = MostSimilarTo(Base(), Kind(objects), NewIndex(objects));
        QVERIFY(expected.has_value());
        QCOMPARE(ListNames(shody->Si), QStringList{QString::fromStdString(expected->ListText)});
        QVERIFY(shody->PanelO->isVisible() && shody->AnoNeBox->isVisible());
        QCOMPARE(shody->PanelK->isVisible(), !objects);
        QCOMPARE(objects ? shody->o1->text() : shody->k1->text(), QString::fromStdString(expected->Texts[0]));
        QVERIFY(shody->AnoNe->checkedButton() == nullptr);
        // Snapshot taken just before answering, so the checks after the run show the answer itself
        // changed no data.
        before = AllRatings();
        objectCount = Base().ObjectCount();
        constructCount = Base().ConstructCount();
        Click(answer == QStringLiteral("ano") ? shody->Ano : shody->Ne);
      });
    if (answer == QStringLiteral("ano"))
      // Two objects want a construct that tells them apart, two constructs an object.
      script.Then(novy, [&] {
        QCOMPARE(novy->Label1->text(), objects ? QStringLiteral("Zadejte nový konstrukt :")
                                               : QStringLiteral("Zadejte nový objekt :"));
        Click(novy->Storno);
      });
    // Triggers ShodaK for a new object or DoplnKo for a new construct, and expects an empty string
    // back once every queued step has run.
    QCOMPARE(script.Run([&] { (objects ? hlavni_->ShodaK : hlavni_->DoplnKo)->trigger(); }), QString());
    QVERIFY(!shody->isVisible());

    // The fixture is what its row says.
    QCOMPARE(MostSimilarTo(Base(), Kind(objects), NewIndex(objects)).has_value(), alike);
    // Rows with no question have nothing further to check.
    if (answer.isEmpty()) return;
    QCOMPARE(Base().ObjectCount(), objectCount);
    QCOMPARE(Base().ConstructCount(), constructCount);
    QVERIFY(AllRatings() == before);
    // "ne" about two constructs offers to merge them, and only offers.
    QCOMPARE(forms_->Sloucen->isVisible(), !objects && answer == QStringLiteral("ne"));
    // Closed here so the merge window is hidden before cleanup.
    forms_->Sloucen->close();
  }

  // Destroying the windows and opening the base again makes the fresh window read the toggle back
  // from the scratch settings; the last trigger turns it back on.
  void settingIsKept() {
    hlavni_->Upozornovat->trigger();
    QVERIFY(!SimilarWarning::Enabled());
    // A program started later shows it as it was left.
    DestroyWindows();
    OpenSampleBase();
    QVERIFY(!hlavni_->Upozornovat->isChecked());
    hlavni_->Upozornovat->trigger();
    QVERIFY(SimilarWarning::Enabled());
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::SimilarWarningTest)
#include "similar_warning_test.moc"
