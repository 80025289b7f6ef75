// The whole path of a user through the windows, on the sample base: a
// consultation with its three lists, an object dragged across and explained,
// the explanation answered "ano" with a new construct named and rated, an
// implication accepted, two similar constructs merged. Then the files on disk
// must agree with each other and with the base, and reopen to the same base.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "ModalScript.h"
#include "Nkon.h"
#include "SimilarWarning.h"
#include "Sloucen.h"
#include "Udoporu.h"
#include "Uimpl.h"
#include "Ukonzul.h"
#include "Ushoda.h"
#include "Uvysvetli.h"
#include "WindowFixture.h"
#include "ZadejTab.h"
#include "analysis/Implications.h"
#include "consultation/Consultations.h"
#include "model/BaseFiles.h"

namespace kelo::ui {
namespace {

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void ClickRadio(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->height() / 2, button->height() / 2));
}

void ClickRow(QListView* view, int row) {
  const QModelIndex index = view->model()->index(row, 0);
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

std::filesystem::path StdPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

// Every name, opposite and rating, in list order.
QString Describe(const KnowledgeBase& base) {
  QString text;
  for (int o = 0; o < base.ObjectCount(); ++o) text += QString::fromStdString(base.O().name(o)) + u'\n';
  for (int k = 0; k < base.ConstructCount(); ++k) {
    text += QString::fromStdString(base.K().name(k) + '\t' + base.K()[k].Opposite);
    for (int o = 0; o < base.ObjectCount(); ++o)
      text += u'\t' + QString::number(base.ConstructValue(o, k)) + u'/' + QString::number(base.ObjectValue(o, k));
    text += u'\n';
  }
  return text;
}

}  // namespace

class UserPathTest : public QObject, private WindowFixture {
  Q_OBJECT

 private slots:
  void init() {
    // The new construct is alike an old one on purpose; the warning while
    // rating has a test of its own.
    SimilarWarning::SetEnabled(false);
    CreateWindows(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
  }
  void cleanup() {
    if (forms_->Doporu->isVisible()) forms_->Doporu->close();
    DestroyWindows();
  }

  void fromOpeningToMergingTheFilesStayInStep() {
    QCOMPARE(OpenThroughMenu(QStringLiteral("dovolena.tab")), QStringList());
    KnowledgeBase& base = hlavni_->Base();
    const int objects = base.ObjectCount(), constructs = base.ConstructCount();

    // A consultation: the first two constructs very important, wished at
    // their own poles.
    TKonzul* konzul = forms_->Konzul;
    ModalScript consult;
    consult.Then(konzul, [&] {
      QLineEdit* line = konzul->Testy->lineEdit();
      Type(line, QStringLiteral("Cesta"));
      QTest::mouseDClick(line, Qt::LeftButton);
      QVERIFY(konzul->Panel3->isVisible());
      QCoreApplication::sendPostedEvents();  // the panels shown are laid out before they are clicked
      for (int tab : {0, 1}) {
        ClickTab(konzul->Hodn, tab);
        ClickRadio(konzul->vahaItems->button(0));
        QTest::keyClick(konzul->Posun, Qt::Key_Home);
      }
      Click(konzul->OKBtn);
    });
    QCOMPARE(consult.Run([this] { hlavni_->Konzultace->trigger(); }), QString());
    TDoporu* doporu = forms_->Doporu;
    QVERIFY(QTest::qWaitForWindowActive(doporu));
    const int listed = doporu->h1->model()->rowCount() + doporu->h2->model()->rowCount() + doporu->h3->model()->rowCount();
    QCOMPARE(listed, objects);
    QVERIFY(doporu->h1->model()->rowCount() > 0);

    // A recommended object dragged to the not recommended: explained, "ano",
    // a new construct named and every object rated on it.
    bool rated = false;
    int ratings = 0;
    ModalScript explain;
    explain.Then(forms_->Vysvetli, [this] {
      QTimer::singleShot(0, forms_->Vysvetli, [this] { ClickRadio(forms_->Vysvetli->AnoNeItems->button(0)); });
    });
    explain.Then(forms_->Novy, [this] {
      Type(forms_->Novy->Edit1, QStringLiteral("u vody"));
      Click(forms_->Novy->OKBtn);
    });
    for (int o = 0; o < objects; ++o)
      explain.Then(forms_->ZadejTab, [&, this, o] {
        // Every other object fully at the new construct's own pole.
        if (o % 2 == 0) QTest::keyClick(forms_->ZadejTab->Mira, Qt::Key_Home);
        Click(forms_->ZadejTab->OKBtn);
        rated = ++ratings == objects;
      });
    QCOMPARE(explain.Run([&] {
      Drop(doporu->h1, 0, doporu->h3);
      QTRY_VERIFY_WITH_TIMEOUT(rated && !forms_->ZadejTab->isVisible(), 15000);
    }),
             QString());
    QCOMPARE(base.ConstructCount(), constructs + 1);
    const int added = base.K().IndexOf("u vody");
    QVERIFY(added >= 0);
    QCOMPARE(base.ConstructValue(0, added), 100);

    // An implication accepted.
    TImpl* impl = forms_->Impl;
    QString accepted;
    ModalScript implications;
    implications.Then(impl, [&] {
      QVERIFY(impl->Si->model()->rowCount() > 0);
      ClickRow(impl->Si, 0);
      accepted = impl->Si->model()->index(0, 0).data().toString();
      Click(impl->Plati);
      Click(impl->OKBtn);
    });
    QCOMPARE(implications.Run([this] { hlavni_->Implikace->trigger(); }), QString());
    QVERIFY(!accepted.isEmpty());

    // The two most similar constructs merged under the first one's name.
    TShody* shody = forms_->Shody;
    TSloucen* sloucen = forms_->Sloucen;
    ModalScript similar;
    similar.Then(shody, [&] {
      ClickRow(shody->Si, shody->Si->model()->rowCount() - 1);
      Click(shody->Ne);
    });
    QCOMPARE(similar.Run([this] { hlavni_->ShodaK->trigger(); }), QString());
    QVERIFY(sloucen->isVisible());
    Click(sloucen->Ano);
    sloucen->Moznosti->hidePopup();
    QTest::keyClick(sloucen->Moznosti, Qt::Key_Down);
    QCOMPARE(sloucen->Moznosti->currentIndex(), 0);
    Click(sloucen->Ne);
    QVERIFY(!sloucen->isVisible());
    QCOMPARE(base.ConstructCount(), constructs);
    QCOMPARE(dialogs_->errors, QStringList());

    // On disk: the grid and object names are the base; the consultations have
    // a column per construct with "Cesta" among them; the implication is kept.
    const QString inMemory = Describe(base);
    KnowledgeBase reread;
    const auto loaded = LoadBase(StdPath(Path("dovolena.tab")), reread);
    QVERIFY2(loaded.ok(), loaded.message().c_str());
    QCOMPARE(Describe(reread), inMemory);
    ConsultationTable table;
    const auto names = table.LoadConsultations(StdPath(Path("dovolena.kon")), base.ConstructCount());
    QVERIFY2(names.ok(), names.message().c_str());
    QVERIFY(std::find(names->begin(), names->end(), std::string("Cesta")) != names->end());
    for (const auto& c : table.consultations()) {
      QCOMPARE(static_cast<int>(c.Weights.size()), base.ConstructCount());
      QCOMPARE(static_cast<int>(c.Profile.size()), base.ConstructCount());
    }
    const auto implicationsOnDisk = LoadAcceptedImplications(StdPath(Path("dovolena.imp")));
    QVERIFY(implicationsOnDisk.ok());
    QCOMPARE(*implicationsOnDisk, std::vector<std::string>{accepted.toStdString()});

    // Reopened through the window: the same base. It is saved already, so
    // nothing asks to save it.
    const auto asked = dialogs_->questions.size();
    QCOMPARE(OpenThroughMenu(QStringLiteral("dovolena.tab")), QStringList());
    QCOMPARE(dialogs_->questions.size(), asked);
    QCOMPARE(Describe(hlavni_->Base()), inMemory);
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::UserPathTest)
#include "user_path_test.moc"
