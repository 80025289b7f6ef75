/*
 * Drives the program's analysis dialogs (implications, similar pairs, merging and the progress
 * dialog) through their real widgets, over windows that WindowFixture builds on a copy of the
 * sample base. Before each case, init opens the sample through "Otevřít"; after it, cleanup
 * destroys the windows and fails the case when any scripted question went unanswered. Modal
 * dialogs are driven by ModalScript: each Then queues a step for one dialog, and Run triggers an
 * action that opens them, with an empty string expected back. Expected lists, pairs and merge
 * results come from the analysis and editing functions run on the same base, so what the dialogs
 * show is compared with what the library computes.
 */
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTabBar>
#include <QScrollBar>
#include <QTest>

#include <QProgressDialog>
#include <QTimer>

#include <chrono>
#include <thread>

#include "BackgroundWork.h"
#include "ModalScript.h"
#include "Nkon.h"
#include "Sloucen.h"
#include "Uimpl.h"
#include "Umrizka.h"
#include "Ushoda.h"
#include "WindowFixture.h"
#include "ZadejTab.h"
#include "analysis/Similarity.h"
#include "consultation/Consultations.h"
#include "editing/Merge.h"
#include "model/AcceptedImplications.h"
#include "model/BaseFiles.h"

namespace kelo::ui {
namespace {

// Scrolling to the row comes first, because visualRect of a row outside the viewport lies outside
// it and the click would miss. The click goes to the viewport, which is the widget that receives
// an item view's mouse events.
void ClickRow(QListView* view, int row) {
  const QModelIndex index = view->model()->index(row, 0);
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

// With no position given, QTest clicks the middle of the button.
void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// toStdString converts to UTF-8, so Czech file names reach the model functions intact.
std::filesystem::path StdPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Flattens the table into two rows per consultation, its weights and then its profile, in
// consultation order, so that a change to one construct can be applied to every row in the same
// way and compared as a whole.
std::vector<std::vector<std::string>> Columns(const ConsultationTable& table) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& c : table.consultations()) {
    rows.push_back(c.Weights);
    rows.push_back(c.Profile);
  }
  return rows;
}

}  // namespace

// Private inheritance keeps WindowFixture's protected windows, dialogs and folder helpers inside
// the test, while QObject carries the slots that Qt Test runs.
class AnalysisDialogsTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  // The base that the main window and all its dialogs act on, so changes made through a dialog
  // show up here at once.
  KnowledgeBase& Base() { return hlavni_->Base(); }

  // Starts the merge dialog for the most similar pair of constructs, as the
  // similar-pairs dialog does after "ne".
  MergePair MostSimilarConstructs() {
    // ListOrder puts the pairs in listing order, with the most similar pair last, so back()
    // selects the pair that the similar-constructs list shows on its bottom row. This needs at
    // least one construct pair; the sample base has 18.
    const auto pairs = FindSimilarPairs(Base(), PairKind::Constructs);
    const auto order = ListOrder(pairs);
    const SimilarPair& p = pairs[static_cast<std::size_t>(order.back())];
    return MergePair{p.Texts[0], p.Texts[1], p.Texts[2], p.Texts[3], p.Reversed};
  }

  // A snapshot of the construct names in base order; comparing two snapshots shows that a step
  // added, removed or renamed nothing.
  std::vector<std::string> ConstructNames() {
    std::vector<std::string> names;
    for (int k = 0; k < Base().ConstructCount(); ++k) names.push_back(Base().K().name(k));
    return names;
  }

 private slots:
  // Checks that "Implikace" and the "Podoba" menu stay disabled until a base is open, and that the
  // opening shows no error and enables both.
  void init() {
    CreateWindows(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    QVERIFY(!hlavni_->Implikace->isEnabled());
    QVERIFY(!hlavni_->Podoba->menuAction()->isEnabled());
    QCOMPARE(OpenThroughMenu(QStringLiteral("dovolena.tab")), QStringList());
    QVERIFY(hlavni_->Implikace->isEnabled());
    QVERIFY(hlavni_->Podoba->menuAction()->isEnabled());
  }
  // Also fails the case if a confirm or file dialog was asked without a queued answer.
  void cleanup() { DestroyWindows(); }

  // --- Implications --------------------------------------------------------

  // The row whose question opens stays in view, although the question
  // takes room from the list: the last of a long list, reached by End.
  void chosenRowStaysInViewWhenItsQuestionOpens_data() {
    // Runs the same check on the implications dialog and on the similar-objects dialog, each with
    // its own list and question panel.
    QTest::addColumn<bool>("implications");
    QTest::newRow("implications") << true;
    QTest::newRow("similar objects") << false;
  }
  void chosenRowStaysInViewWhenItsQuestionOpens() {
    QFETCH(bool, implications);
    // The sample base has too few object pairs to scroll, so for objects a base is written whose
    // 20 objects are all rated 50 on one construct "a/b". Every two of them are alike, which gives
    // 20·19/2 = 190 rows.
    if (!implications) {
      // Twenty objects alike: 190 pairs.
      QFile grid(Path("podobne.tab")), names(Path("podobne.O"));
      QVERIFY(grid.open(QIODevice::WriteOnly) && names.open(QIODevice::WriteOnly));
      grid.write("a\tb");
      for (int o = 0; o < 20; ++o) {
        grid.write("\t50");
        names.write("objekt " + QByteArray::number(o + 10) + "\r\n");
      }
      grid.write("\r\n");
      grid.close();
      names.close();
      QCOMPARE(OpenThroughMenu(QStringLiteral("podobne.tab")), QStringList());
    }
    // Picks the dialog, its list of proposals and the panel that holds the question, which opens
    // when a row is chosen.
    QDialog* dialog = implications ? static_cast<QDialog*>(forms_->Impl) : forms_->Shody;
    QListView* list = implications ? forms_->Impl->Si : forms_->Shody->Si;
    QWidget* question = implications ? forms_->Impl->Panel2 : forms_->Shody->PanelO;
    ModalScript script;
    // Home and then End make the last row current, and that opens its question. The row has to lie
    // inside the viewport after the panel has taken its height.
    script.Then(dialog, [=] {
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Home);
      QTest::keyClick(list, Qt::Key_End);
      QVERIFY(question->isVisible());
      const QModelIndex chosen = list->currentIndex();
      QCOMPARE(chosen.row(), list->model()->rowCount() - 1);
      // The list is long enough to scroll, so the row could have gone.
      QVERIFY(list->verticalScrollBar()->maximum() > 0);
      QVERIFY2(list->viewport()->rect().contains(list->visualRect(chosen)),
               qPrintable(QStringLiteral("row at %1 of %2").arg(list->visualRect(chosen).top()).arg(list->viewport()->height())));
      dialog->reject();
    });
    // The menu action opens the dialog modally; the scripted step closes it with reject.
    QCOMPARE(script.Run([&] { (implications ? hlavni_->Implikace : hlavni_->ShodaO)->trigger(); }), QString());
  }

  // The sample gives no accepted implications and 21 proposals. Accepting row 1 with "platí" moves
  // it to "Uznane", shifts the counts to 1 and 20 and clears the yes/no choice. "ne" on another
  // row only closes the question. "Hotovo" stores the accepted rows.
  void acceptedImplicationLandsInTheFileAndLeavesOnClick() {
    TImpl* impl = forms_->Impl;
    QString accepted;
    ModalScript script;
    script.Then(impl, [&] {
      QCOMPARE(impl->Stavovy0->text(), QStringLiteral("Počet platných implikací: 0"));
      QCOMPARE(impl->Stavovy1->text(), QStringLiteral("Nadto dalších implikací: 21"));
      QVERIFY(impl->Si->isVisible() && impl->Panel1->isVisible() && !impl->Nic->isVisible());
      QVERIFY(!impl->Panel2->isVisible());
      ClickRow(impl->Si, 1);
      QVERIFY(impl->Panel2->isVisible());
      QCOMPARE(impl->vl1->text(), QStringLiteral("daleko"));
      QCOMPARE(impl->vl2->text(), QStringLiteral("domluvíte se česky?"));
      accepted = impl->Si->model()->index(1, 0).data().toString();
      QCOMPARE(accepted, QStringLiteral("Když daleko, tedy nutný cizí jazyk, a když domluvíte se česky, tedy blízko."));
      Click(impl->Plati);
      QVERIFY(!impl->Panel2->isVisible());
      QVERIFY(impl->AnoNe->checkedButton() == nullptr);
      QCOMPARE(impl->Stavovy0->text(), QStringLiteral("Počet platných implikací: 1"));
      QCOMPARE(impl->Stavovy1->text(), QStringLiteral("Nadto dalších implikací: 20"));
      QCOMPARE(ListNames(impl->Uznane), QStringList{accepted});
      // "ne" changes nothing but the question.
      ClickRow(impl->Si, 0);
      Click(impl->Ne);
      QVERIFY(!impl->Panel2->isVisible());
      QCOMPARE(impl->Si->model()->rowCount(), 20);
      Click(impl->OKBtn);
    });
    QCOMPARE(script.Run([&] { hlavni_->Implikace->trigger(); }), QString());
    QVERIFY(!impl->isVisible());
    // The stored file ends with a CRLF line end, and reading it back gives exactly the one
    // accepted text.
    QCOMPARE(Bytes("dovolena.imp").right(2), QByteArray("\r\n"));
    auto stored = LoadAcceptedImplications(StdPath(Path("dovolena.imp")));
    QVERIFY(stored.ok());
    QCOMPARE(*stored, std::vector<std::string>{accepted.toStdString()});

    // The next opening leaves it out; clicking it takes it out of the file.
    script.Then(impl, [&] {
      QCOMPARE(ListNames(impl->Uznane), QStringList{accepted});
      QCOMPARE(impl->Si->model()->rowCount(), 20);
      QVERIFY(!ListNames(impl->Si).contains(accepted));
      ClickRow(impl->Uznane, 0);
    });
    QCOMPARE(script.Run([&] { hlavni_->Implikace->trigger(); }), QString());
    QVERIFY(!impl->isVisible());
    stored = LoadAcceptedImplications(StdPath(Path("dovolena.imp")));
    QVERIFY(stored.ok());
    QVERIFY(stored->empty());
  }

  // A folder named like the implications file cannot be read as a file. The dialog then does not
  // open, exactly one error names the file, and the folder is still there afterwards, so nothing
  // was written over it.
  void anUnreadableImplicationsFileIsReportedAndKept() {
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("dovolena.imp")));
    hlavni_->Implikace->trigger();
    QVERIFY(!forms_->Impl->isVisible());
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY2(dialogs_->errors.first().contains(QStringLiteral("dovolena.imp")), qPrintable(dialogs_->errors.first()));
    QVERIFY(QFileInfo(Path(QStringLiteral("dovolena.imp"))).isDir());
  }

  // "ano" on a proposed implication asks for a counterexample object. Storno in the naming dialog
  // adds nothing and opens no rating. A name adds the object and opens a non-modal rating dialog
  // whose Tag is the new object's index.
  void counterExampleIsNamedAndRatedOrNothingWhenCancelled() {
    TImpl* impl = forms_->Impl;
    TNovy* novy = forms_->Novy;
    TZadejTab* rating = forms_->ZadejTab;
    const int objects = Base().ObjectCount();
    ModalScript script;
    script.Then(impl, [&] {
      ClickRow(impl->Si, 0);
      Click(impl->Ano);
    });
    script.Then(novy, [&] { Click(novy->Storno); });
    QCOMPARE(script.Run([&] { hlavni_->Implikace->trigger(); }), QString());
    QVERIFY(!impl->isVisible());
    QVERIFY(!rating->isVisible());
    QCOMPARE(Base().ObjectCount(), objects);

    script.Then(impl, [&] {
      ClickRow(impl->Si, 0);
      Click(impl->Ano);
    });
    script.Then(novy, [&] {
      QCOMPARE(novy->Label1->text(), QStringLiteral("Zadejte nový objekt :"));
      Type(novy->Edit1, QStringLiteral("Ústí nad Labem"));
      Click(novy->OKBtn);
    });
    QCOMPARE(script.Run([&] { hlavni_->Implikace->trigger(); }), QString());
    QVERIFY(!impl->isVisible());
    QCOMPARE(Base().ObjectCount(), objects + 1);
    QVERIFY(rating->isVisible());
    QVERIFY(!rating->isModal());
    QCOMPARE(rating->Panel3->text(), QStringLiteral("Ústí nad Labem"));
    QCOMPARE(Q(Base().O().name(rating->Tag)), QStringLiteral("Ústí nad Labem"));
    // The rating dialog is not modal, so it is closed here rather than through the script.
    Click(rating->OKBtn);
  }

  // --- Similar pairs -------------------------------------------------------

  void similarObjectsAskForAConstructRatedOnEveryObject() {
    // The 21 object pairs of the sample are listed from the least to the most similar, 80 % first
    // and 89 % last, and "ne" starts out checked. Choosing a row shows the object panel and hides
    // the construct panel. "ano" asks for a construct that tells the two apart and then for its
    // rating on each object.
    TShody* shody = forms_->Shody;
    TNovy* novy = forms_->Novy;
    TZadejTab* rating = forms_->ZadejTab;
    const int objects = Base().ObjectCount();
    QStringList rated;
    ModalScript script;
    script.Then(shody, [&] {
      QCOMPARE(shody->windowTitle(), QStringLiteral("Našla se ..."));
      QCOMPARE(shody->Stavovy->text(), QStringLiteral("Počet podobných dvojic: 21"));
      const QStringList listed = ListNames(shody->Si);
      QCOMPARE(listed.size(), 21);
      QCOMPARE(listed.first(), QStringLiteral(" 80 % shoda mezi Bali a Barcelona"));
      QCOMPARE(listed.last(), QStringLiteral(" 89 % shoda mezi Paříž a Řím"));
      QVERIFY(!shody->AnoNeBox->isVisible() && !shody->PanelO->isVisible());
      QVERIFY(shody->Ne->isChecked());
      ClickRow(shody->Si, 20);
      QVERIFY(shody->AnoNeBox->isVisible() && shody->PanelO->isVisible());
      QVERIFY(!shody->PanelK->isVisible());
      QCOMPARE(shody->o1->text(), QStringLiteral("Paříž"));
      QCOMPARE(shody->o2->text(), QStringLiteral("Řím"));
      // "ne" for objects leads nowhere.
      Click(shody->Ne);
      QVERIFY(shody->isVisible());
      Click(shody->Ano);
    });
    script.Then(novy, [&] {
      QCOMPARE(novy->Label1->text(), QStringLiteral("Zadejte nový konstrukt :"));
      Type(novy->Edit1, QStringLiteral("u řeky"));
      Click(novy->OKBtn);
    });
    // One rating step is queued per object, in object order. o is captured by value because the
    // steps run only after the loop has finished. Home on the first object's slider stores 100,
    // and the others are left unmoved and stored as 0.
    for (int o = 0; o < objects; ++o)
      script.Then(rating, [&, o] {
        rated << rating->Panel3->text();
        QCOMPARE(rating->Tag, o);
        QCOMPARE(rating->ZP->text(), QStringLiteral("u řeky"));
        if (o == 0) QTest::keyClick(rating->Mira, Qt::Key_Home);
        Click(rating->OKBtn);
      });
    // Neutral but for one object, the new construct is much like one of the
    // sample's: the same window asks about the two, and "ne" lets them be.
    script.Then(shody, [&] {
      QCOMPARE(ListNames(shody->Si).size(), 1);
      QVERIFY(ListNames(shody->Si).first().contains(QStringLiteral("řeky")));
      Click(shody->Ne);
    });
    QCOMPARE(script.Run([&] { hlavni_->ShodaO->trigger(); }), QString());
    QVERIFY(!shody->isVisible());
    QCOMPARE(rated.size(), objects);
    QCOMPARE(rated.first(), Q(Base().O().name(0)));
    const int k = Base().K().IndexOf("u řeky");
    QVERIFY(k >= 0);
    QCOMPARE(Base().ObjectValue(0, k), 100);
    QCOMPARE(Base().ObjectValue(1, k), 0);
    QCOMPARE(novy->Tag, 0);
  }

  void cancelledNamingAfterASimilarPairRatesNothing() {
    TShody* shody = forms_->Shody;
    TNovy* novy = forms_->Novy;
    const int objects = Base().ObjectCount(), constructs = Base().ConstructCount();
    // The same cancellation is checked from both menu items, the objects one asking for a
    // construct and the constructs one asking for an object.
    for (QAction* item : {hlavni_->ShodaO, hlavni_->ShodaK}) {
      ModalScript script;
      script.Then(shody, [&] {
        ClickRow(shody->Si, 0);
        Click(shody->Ano);
      });
      script.Then(novy, [&] { Click(novy->Storno); });
      // A rating dialog would be a modal step the script does not expect.
      QCOMPARE(script.Run([&] { item->trigger(); }), QString());
      QVERIFY(!shody->isVisible());
      QVERIFY(!forms_->ZadejTab->isVisible());
      QCOMPARE(Base().ObjectCount(), objects);
      QCOMPARE(Base().ConstructCount(), constructs);
    }
  }

  // The sample's constructs give 18 similar pairs. "klidná / chladné počasí" is a reversed pair,
  // so its question shows each pole against the other's opposite. "ano" asks for a new object and
  // then for its rating on the shown tab.
  void similarConstructsAskForAnObjectAndRateIt() {
    TShody* shody = forms_->Shody;
    TNovy* novy = forms_->Novy;
    TZadejTab* rating = forms_->ZadejTab;
    int tab = -1;
    ModalScript script;
    script.Then(shody, [&] {
      const QStringList listed = ListNames(shody->Si);
      QCOMPARE(shody->Stavovy->text(), QStringLiteral("Počet podobných dvojic: 18"));
      const int row = listed.indexOf(QStringLiteral(" 72% shoda mezi klidná a chladné počasí"));
      QVERIFY(row >= 0);
      QVERIFY(shody->AnoNe->checkedButton() == nullptr);
      ClickRow(shody->Si, row);
      QVERIFY(shody->PanelK->isVisible());
      // A reversed pair: the question pairs the disagreeing poles.
      QCOMPARE(shody->k1->text(), QStringLiteral("klidná"));
      QCOMPARE(shody->k2->text(), QStringLiteral("teplé počasí"));
      QCOMPARE(shody->k3->text(), QStringLiteral("rušná"));
      QCOMPARE(shody->k4->text(), QStringLiteral("chladné počasí ?"));
      Click(shody->Ano);
    });
    script.Then(novy, [&] {
      QCOMPARE(novy->Label1->text(), QStringLiteral("Zadejte nový objekt :"));
      Type(novy->Edit1, QStringLiteral("Zell am See"));
      Click(novy->OKBtn);
    });
    script.Then(rating, [&] {
      QCOMPARE(rating->Panel3->text(), QStringLiteral("Zell am See"));
      // The shown tab's index is kept and then used as the construct index when reading the stored
      // rating, which Home set to 100.
      tab = rating->Sesit->currentIndex();
      QTest::keyClick(rating->Mira, Qt::Key_Home);
      Click(rating->OKBtn);
    });
    QCOMPARE(script.Run([&] { hlavni_->ShodaK->trigger(); }), QString());
    const int o = Base().O().IndexOf("Zell am See");
    QVERIFY(o >= 0 && tab >= 0);
    QCOMPARE(Base().ObjectValue(o, tab), 100);
  }

  void noPairWithoutConstructsShowsTheCaption() {
    // One construct: no pair of constructs, and the objects still compare.
    Write("jediny.O", "a\r\nb\r\n");
    Write("jediny.tab", "k\tnek\t10\t-10\r\n");
    // Answers no to the confirm question that opening another base asks first.
    dialogs_->confirmAnswers << false;
    QCOMPARE(OpenThroughMenu(QStringLiteral("jediny.tab")), QStringList());
    TShody* shody = forms_->Shody;
    ModalScript script;
    script.Then(shody, [&] {
      QCOMPARE(shody->windowTitle(), QStringLiteral("Mezi konstrukty si žádné dva nejsou příliš podobné."));
      QVERIFY(!shody->Si->isVisible());
      // Said in the body too, where the list would be.
      QVERIFY(shody->Nic->isVisible());
      QCOMPARE(shody->Nic->text(), shody->windowTitle());
      QCOMPARE(shody->Stavovy->text(), QStringLiteral(" "));
      Click(shody->OK);
    });
    QCOMPARE(script.Run([&] { hlavni_->ShodaK->trigger(); }), QString());

    // No construct at all: the object measure would divide by zero.
    Write("prazdna.O", "a\r\nb\r\n");
    // An empty grid gives a base with two objects and no construct, which is also used to check
    // the implications dialog's caption.
    Write("prazdna.tab", "");
    dialogs_->confirmAnswers << false;
    QCOMPARE(OpenThroughMenu(QStringLiteral("prazdna.tab")), QStringList());
    QCOMPARE(Base().ObjectCount(), 2);
    script.Then(shody, [&] {
      QCOMPARE(shody->windowTitle(), QStringLiteral("Mezi objekty si žádné dva nejsou příliš podobné."));
      QVERIFY(!shody->Si->isVisible());
      QVERIFY(shody->Nic->isVisible());
      QCOMPARE(shody->Nic->text(), shody->windowTitle());
      Click(shody->OK);
    });
    QCOMPARE(script.Run([&] { hlavni_->ShodaO->trigger(); }), QString());
    TImpl* impl = forms_->Impl;
    script.Then(impl, [&] {
      QCOMPARE(impl->windowTitle(), QStringLiteral("Mezi konstrukty nejsou žádné implikace."));
      QVERIFY(!impl->Si->isVisible() && !impl->Panel1->isVisible());
      QVERIFY(impl->Nic->isVisible());
      QCOMPARE(impl->Nic->text(), impl->windowTitle());
      QCOMPARE(impl->Stavovy0->text(), QStringLiteral(" "));
      Click(impl->OKBtn);
    });
    QCOMPARE(script.Run([&] { hlavni_->Implikace->trigger(); }), QString());
  }

  // The work adds one step every 5 ms until it is cancelled. A 10 ms timer waits for a
  // QProgressDialog to be the active modal widget with at least 3 steps done, then clicks its only
  // push button, "Storno". RunWithProgress then returns false, and dialogShown proves that the
  // dialog really appeared.
  void longWorkShowsProgressAndStopsOnStorno() {
    Progress progress;
    progress.total = 1000;
    bool dialogShown = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!dialog || progress.done.load() < 3) return;
      dialogShown = true;
      poll.stop();
      auto* storno = dialog->findChild<QPushButton*>();
      QVERIFY(storno);
      QCOMPARE(storno->text(), QStringLiteral("Storno"));
      Click(storno);
    });
    poll.start();
    const bool finished = RunWithProgress(hlavni_.get(), QStringLiteral("Počítám..."), progress, [&] {
      while (!progress.Cancelled()) {
        progress.Add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    QVERIFY(dialogShown);
    QVERIFY(!finished);

    // Work that ends within a moment shows the wait cursor while the
    // window's thread waits for it, and nothing after.
    Progress quick;
    int runs = 0;
    bool waitCursor = false;
    // The quick work runs exactly once, with the wait cursor overridden while it runs and restored
    // once it has finished.
    QVERIFY(RunWithProgress(hlavni_.get(), QStringLiteral("Počítám..."), quick, [&] {
      ++runs;
      const QCursor* cursor = QGuiApplication::overrideCursor();
      waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
    }));
    QCOMPARE(runs, 1);
    QVERIFY(waitCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  // --- Capped lists --------------------------------------------------------

  // The lists keep at most MaxRows rows and say in a last row how many were
  // left out; the rows kept are those the whole list ends with (pairs) or
  // starts with (implications), and the counts stay those of the whole list.
  void listsAreCappedWithALeftOutRow_data() {
    // kind picks the list. The sample has 21 object pairs, 18 construct pairs and 21 implications,
    // so maxRows 5 on the objects leaves out 21−5 = 16 rows. The row text follows Czech count
    // forms: 1 "dvojice vynechána", 2 to 4 "dvojice vynechány", 5 and more "dvojic vynecháno".
    // With maxRows 21 nothing is left out and no row is added.
    QTest::addColumn<int>("kind");  // 1 similar objects, 2 similar constructs, 3 implications
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<QString>("leftOut");
    QTest::newRow("objects, 16 left out") << 1 << 5 << QStringLiteral("… a dalších 16 dvojic vynecháno");
    QTest::newRow("objects, 3 left out") << 1 << 18 << QStringLiteral("… a další 3 dvojice vynechány");
    QTest::newRow("objects, 1 left out") << 1 << 20 << QStringLiteral("… a další 1 dvojice vynechána");
    QTest::newRow("objects, none left out") << 1 << 21 << QString();
    QTest::newRow("constructs, 17 left out") << 2 << 1 << QStringLiteral("… a dalších 17 dvojic vynecháno");
    QTest::newRow("implications, 16 left out") << 3 << 5 << QStringLiteral("… a dalších 16 implikací vynecháno");
    QTest::newRow("implications, 2 left out") << 3 << 19 << QStringLiteral("… a další 2 implikace vynechány");
  }
  void listsAreCappedWithALeftOutRow() {
    QFETCH(int, kind);
    QFETCH(int, maxRows);
    QFETCH(QString, leftOut);
    const auto rows = static_cast<std::size_t>(maxRows);
    QStringList whole;
    // The whole lists are computed as the dialogs compute them: implications with no accepted
    // ones, pairs in ListOrder.
    if (kind == 3) {
      for (const auto& p : FindImplications(Base(), {})) whole << Q(p.Text);
    } else {
      const auto pairs = FindSimilarPairs(Base(), kind == 1 ? PairKind::Objects : PairKind::Constructs);
      for (const int i : ListOrder(pairs)) whole << Q(pairs[static_cast<std::size_t>(i)].ListText);
    }
    // Pairs keep the end of the list and implications its start. For example, objects with maxRows
    // 5 keep whole rows 16 to 20, followed by the left-out row.
    const int shown = std::min(maxRows, static_cast<int>(whole.size()));
    const QStringList kept = kind == 3 ? whole.mid(0, shown) : whole.mid(whole.size() - shown);
    QStringList expected = kept;
    if (!leftOut.isEmpty()) expected << leftOut;

    ModalScript script;
    if (kind == 3) {
      TImpl* impl = forms_->Impl;
      // The cap is set before the dialog opens and set back to its default afterwards.
      impl->MaxRows = rows;
      script.Then(impl, [&] {
        QCOMPARE(ListNames(impl->Si), expected);
        QCOMPARE(impl->Stavovy1->text(), QStringLiteral("Nadto dalších implikací: %1").arg(whole.size()));
        // The left-out row asks nothing; "platí" on a shown row stores that row.
        ClickRow(impl->Si, shown);
        QVERIFY(!impl->Panel2->isVisible());
        ClickRow(impl->Si, 1);
        Click(impl->Plati);
        QCOMPARE(ListNames(impl->Uznane), QStringList{kept.at(1)});
        QCOMPARE(impl->Stavovy1->text(), QStringLiteral("Nadto dalších implikací: %1").arg(whole.size() - 1));
        QCOMPARE(impl->Si->model()->rowCount(), expected.size() - 1);
        Click(impl->OKBtn);
      });
      QCOMPARE(script.Run([&] { hlavni_->Implikace->trigger(); }), QString());
      impl->MaxRows = TImpl::kMaxRows;
      return;
    }
    TShody* shody = forms_->Shody;
    shody->MaxRows = rows;
    script.Then(shody, [&] {
      QCOMPARE(ListNames(shody->Si), expected);
      QCOMPARE(shody->Stavovy->text(), QStringLiteral("Počet podobných dvojic: %1").arg(whole.size()));
      // LeftOut counts the rows of the whole list that were not shown, not the rows that are
      // listed.
      QCOMPARE(shody->LeftOut(), static_cast<std::size_t>(whole.size() - shown));
      if (!leftOut.isEmpty()) {
        ClickRow(shody->Si, shown);
        QVERIFY(!shody->PanelO->isVisible() && !shody->AnoNeBox->isVisible());
      }
      // The last shown row is the most similar pair: its names show.
      ClickRow(shody->Si, shown - 1);
      QVERIFY(shody->PanelO->isVisible());
      // The most similar pair is the last of Pairs(), and the last shown row is the one that names
      // it.
      const SimilarPair& pair = shody->Pairs().back();
      QCOMPARE(Q(pair.ListText), kept.last());
      QCOMPARE(kind == 1 ? shody->o1->text() : shody->k1->text(), Q(pair.Texts[0]));
      if (kind == 1) {
        Click(shody->OK);
        return;
      }
      // "ne" offers to merge exactly the pair of that row.
      Click(shody->Ne);
    });
    QCOMPARE(script.Run([&] { (kind == 1 ? hlavni_->ShodaO : hlavni_->ShodaK)->trigger(); }), QString());
    shody->MaxRows = TShody::kMaxRows;
    // For constructs, "ne" opens the non-modal merge dialog. The pair it shows is compared with
    // MostSimilarConstructs, which can be computed afterwards because "ne" left the base
    // unchanged.
    if (kind == 2) {
      const MergePair expectedPair = MostSimilarConstructs();
      TSloucen* sloucen = forms_->Sloucen;
      QVERIFY(sloucen->isVisible());
      QCOMPARE(sloucen->k1->text(), Q(expectedPair.FirstName));
      QCOMPARE(sloucen->k3->text(), Q(expectedPair.SecondMatching));
      QCOMPARE(sloucen->k4->text(), Q(expectedPair.SecondOther));
      sloucen->hide();
    }
  }

  // With no proposals the accepted list, the counts and "Hotovo" sit at the
  // bottom of the dialog, not halfway up.
  void implicationsWithoutProposalsKeepTheirLowerPartAtTheBottom() {
    // With one construct there are no proposals and the list is hidden. "Hotovo" must end within
    // 30 pixels of the bottom, and the counts must start within 30 pixels of the accepted list.
    Write("jediny.O", "a\r\nb\r\n");
    Write("jediny.tab", "k\tnek\t10\t-10\r\n");
    dialogs_->confirmAnswers << false;
    QCOMPARE(OpenThroughMenu(QStringLiteral("jediny.tab")), QStringList());
    TImpl* impl = forms_->Impl;
    ModalScript script;
    script.Then(impl, [&] {
      QVERIFY(!impl->Si->isVisible());
      QVERIFY(impl->Uznane->isVisible());
      const int bottom = impl->contentsRect().bottom();
      QVERIFY2(bottom - impl->OKBtn->geometry().bottom() < 30,
               qPrintable(QStringLiteral("Hotovo ends at %1 of %2").arg(impl->OKBtn->geometry().bottom()).arg(bottom)));
      QVERIFY2(impl->Stavovy0->geometry().top() - impl->Uznane->geometry().bottom() < 30,
               qPrintable(QStringLiteral("accepted list ends at %1, counts start at %2")
                              .arg(impl->Uznane->geometry().bottom())
                              .arg(impl->Stavovy0->geometry().top())));
      Click(impl->OKBtn);
    });
    QCOMPARE(script.Run([&] { hlavni_->Implikace->trigger(); }), QString());
  }

  // --- Slow steps ----------------------------------------------------------

  // Every step that can take long on a large base runs behind the progress
  // dialog with "Storno" (shown at once here, whatever the base's size).
  void everySlowStepShowsItsProgressDialog_data() {
    // Each row names a step, the label its progress dialog must show, and whether "Storno" is
    // clicked there. "open" and "map" are also tried with "Storno".
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("storno");
    const QString open = QStringLiteral("Načítám bázi znalostí...");
    const QString pairs = QStringLiteral("Hledám podobné dvojice...");
    const QString map = QStringLiteral("Počítám mapu...");
    QTest::newRow("open") << "open" << open << false;
    QTest::newRow("open, Storno") << "open" << open << true;
    QTest::newRow("similar objects") << "objects" << pairs << false;
    QTest::newRow("similar constructs") << "constructs" << pairs << false;
    QTest::newRow("implications") << "implications" << QStringLiteral("Hledám implikace mezi konstrukty...") << false;
    QTest::newRow("grid order") << "order" << QStringLiteral("Řadím mřížku podle podobnosti...") << false;
    QTest::newRow("map") << "map" << map << false;
    QTest::newRow("map, Storno") << "map" << map << true;
  }
  void everySlowStepShowsItsProgressDialog() {
    QFETCH(QString, step);
    QFETCH(QString, label);
    QFETCH(bool, storno);
    QStringList shown;
    QTimer poll;
    poll.setInterval(5);
    // Records the first progress dialog that shows the expected label and ignores later ones, so a
    // step showing it twice still records one entry. Where the row asks for it, it clicks
    // "Storno".
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog->labelText() != label || !shown.isEmpty()) return;
      shown << dialog->labelText();
      if (!storno) return;
      auto* button = dialog->findChild<QPushButton*>();
      QVERIFY(button && button->text() == QStringLiteral("Storno"));
      Click(button);
    });
    // No delay, so the dialog appears however quick the step is on the small sample. The delay is
    // set back to 250 ms afterwards.
    SetProgressDelay(std::chrono::milliseconds(0));
    poll.start();
    ModalScript script;
    TMrizka* grid = forms_->Mrizka;
    if (step == QStringLiteral("open")) {
      dialogs_->confirmAnswers << false;  // not saved before the opening
      QCOMPARE(OpenThroughMenu(QStringLiteral("dovolena.tab")), QStringList());
      // "Storno" opens nothing.
      QCOMPARE(hlavni_->CurrentFileName().isEmpty(), storno);
    } else if (step == QStringLiteral("objects") || step == QStringLiteral("constructs")) {
      script.Then(forms_->Shody, [&] { Click(forms_->Shody->OK); });
      QCOMPARE(script.Run([&] { (step == QStringLiteral("objects") ? hlavni_->ShodaO : hlavni_->ShodaK)->trigger(); }),
               QString());
    } else if (step == QStringLiteral("implications")) {
      script.Then(forms_->Impl, [&] { Click(forms_->Impl->OKBtn); });
      QCOMPARE(script.Run([&] { hlavni_->Implikace->trigger(); }), QString());
    } else {
      script.Then(grid, [&] {
        shown.clear();  // the list order of the opening
        if (step == QStringLiteral("order")) {
          // Index 1 of "Poradi" orders the grid by similarity, which is the step under test.
          grid->Poradi->setCurrentIndex(1);
          QCOMPARE(grid->Poradi->currentIndex(), 1);
        } else {
          // Tab 1 of "Zalozky" computes the map. When that is cancelled, the tab switch is undone
          // and tab 0 stays current.
          grid->Zalozky->setCurrentIndex(1);
          // "Storno" goes back to the grid.
          QCOMPARE(grid->Zalozky->currentIndex(), storno ? 0 : 1);
          grid->Zalozky->setCurrentIndex(0);
        }
        Click(grid->OK);
      });
      QCOMPARE(script.Run([&] { hlavni_->Mrizka->trigger(); }), QString());
    }
    poll.stop();
    SetProgressDelay(std::chrono::milliseconds(250));
    // Exactly one dialog with the step's label was seen.
    QCOMPARE(shown, QStringList{label});
  }

  // --- Merging -------------------------------------------------------------

  void mergedConstructsAreSavedWithAlignedConsultations() {
    // The consultations are read before the merge, with the old construct count, so that each can
    // later be checked with one column fewer.
    const int m = Base().ConstructCount();
    ConsultationTable before;
    QVERIFY(before.LoadConsultations(StdPath(Path("dovolena.kon")), m).ok());
    TShody* shody = forms_->Shody;
    TSloucen* sloucen = forms_->Sloucen;
    ModalScript script;
    script.Then(shody, [&] {
      const int last = shody->Si->model()->rowCount() - 1;
      // The most similar construct pair, the bottom row. "ne" on it offers the merge in a
      // non-modal dialog.
      QCOMPARE(ListNames(shody->Si).at(last), QStringLiteral(" 84% shoda mezi blízko a domluvíte se česky"));
      ClickRow(shody->Si, last);
      Click(shody->Ne);
    });
    QCOMPARE(script.Run([&] { hlavni_->ShodaK->trigger(); }), QString());
    QVERIFY(!shody->isVisible());
    QVERIFY(sloucen->isVisible());
    QVERIFY(!sloucen->isModal());
    QCOMPARE(sloucen->k1->text(), QStringLiteral("blízko"));
    QCOMPARE(sloucen->k2->text(), QStringLiteral("daleko"));
    QCOMPARE(sloucen->k3->text(), QStringLiteral("domluvíte se česky"));
    QCOMPARE(sloucen->k4->text(), QStringLiteral("nutný cizí jazyk"));
    QVERIFY(sloucen->Panel1->isVisible() && !sloucen->Moznosti->isVisible());
    // "Ano" replaces the question with the choice of name. "Ne" becomes "OK", and the combo offers
    // the two pair names.
    Click(sloucen->Ano);
    QVERIFY(!sloucen->Panel1->isVisible() && sloucen->Moznosti->isVisible());
    QVERIFY(!sloucen->Ano->isVisible());
    QCOMPARE(sloucen->Ne->text(), QStringLiteral("OK"));
    QCOMPARE(sloucen->Moznosti->count(), 2);
    QCOMPARE(sloucen->Moznosti->itemText(1), QStringLiteral("domluvíte se česky"));
    // The popup is closed first so that the keys reach the combo. It starts with no current item,
    // so two Downs select index 1, "domluvíte se česky".
    sloucen->Moznosti->hidePopup();
    QTest::keyClick(sloucen->Moznosti, Qt::Key_Down);
    QTest::keyClick(sloucen->Moznosti, Qt::Key_Down);
    QCOMPARE(sloucen->Moznosti->currentIndex(), 1);
    Click(sloucen->Ne);
    QVERIFY(!sloucen->isVisible());

    // "blízko" (position 0) is gone; "domluvíte se česky" keeps its ratings.
    QCOMPARE(Base().ConstructCount(), m - 1);
    QCOMPARE(Base().K().IndexOf("blízko"), -1);
    QCOMPARE(hlavni_->StavovyConstructs->text(), QStringLiteral("Počet konstruktů: %1").arg(m - 1));
    QCOMPARE(ListNames(hlavni_->K).size(), m - 1);
    KnowledgeBase reopened;
    QVERIFY(LoadBase(StdPath(Path("dovolena.tab")), reopened).ok());
    QCOMPARE(reopened.ConstructCount(), m - 1);
    // Construct 1 of the old base, "celoroční", has moved to position 0.
    QCOMPARE(reopened.K().name(0), std::string("celoroční"));
    ConsultationTable after;
    QVERIFY(after.LoadConsultations(StdPath(Path("dovolena.kon")), m - 1).ok());
    // Removing construct 0 takes the first entry out of every weights and profile row.
    auto expected = Columns(before);
    for (auto& row : expected) row.erase(row.begin());
    QVERIFY(Columns(after) == expected);
    // Each consultation has two rows of m−1 fields, separated by m−2 tabs. For example, 4
    // consultations and m = 10 give 4·2·8 = 64 tabs.
    QCOMPARE(Bytes("dovolena.kon").count('\t'), before.consultations().size() * 2 * (m - 2));
  }

  // Merged under a typed name, the pair's accepted implications follow as a
  // rename and a removal would; undo puts the file back, redo again.
  void mergeKeepsTheImplicationsFileThroughUndoAndRedo() {
    const MergePair pair = MostSimilarConstructs();
    const int a = Base().K().IndexOf(pair.FirstName), b = Base().K().IndexOf(pair.SecondName());
    // third is the first of indexes 2, 3 and 4 that is neither a nor b, so the three accepted
    // implications join a with third, b with third, and a with b. The lower index is always
    // written first.
    const int third = a != 2 && b != 2 ? 2 : a != 3 && b != 3 ? 3 : 4;
    std::vector<std::string> accepted = {ImplicationText(Base(), std::min(a, third), 0, std::max(a, third), 1),
                                         ImplicationText(Base(), std::min(b, third), 1, std::max(b, third), 0),
                                         ImplicationText(Base(), std::min(a, b), 0, std::max(a, b), 1)};
    const auto imp = ImplicationsFileName(StdPath(Path("dovolena.tab")));
    QVERIFY(SaveAcceptedImplications(imp, accepted).ok());
    const QByteArray before = Bytes("dovolena.imp");
    // The expected result is merged on a copy of the base, leaving the window's base for the
    // dialog to merge. Of the three accepted implications, only one survives the merge.
    KnowledgeBase expectedBase = Base();
    std::vector<std::string> expected = accepted;
    QVERIFY(MergeConstructs(expectedBase, expected, pair, MergeChoice::Typed, "komunikativní").ok());
    QCOMPARE(expected.size(), std::size_t{1});

    TSloucen* sloucen = forms_->Sloucen;
    sloucen->Open(pair);
    QVERIFY(QTest::qWaitForWindowActive(sloucen));
    Click(sloucen->Ano);
    sloucen->Moznosti->hidePopup();
    // Typing into the combo's line edit chooses the typed name instead of either pair name.
    Type(sloucen->Moznosti->lineEdit(), QStringLiteral("komunikativní"));
    Click(sloucen->Ne);
    QVERIFY(!sloucen->isVisible());
    const auto merged = LoadAcceptedImplications(imp);
    QVERIFY(merged.ok());
    QVERIFY(*merged == expected);
    QVERIFY(merged->front().find("komunikativní") != std::string::npos);
    const QByteArray after = Bytes("dovolena.imp");

    // Undo restores the implications file byte for byte along with the first construct, and redo
    // brings back the merged file.
    hlavni_->Zpet->trigger();
    QCOMPARE(Bytes("dovolena.imp"), before);
    QVERIFY(Base().K().IndexOf(pair.FirstName) >= 0);
    hlavni_->Znovu->trigger();
    QCOMPARE(Bytes("dovolena.imp"), after);
    QCOMPARE(Base().K().IndexOf(pair.FirstName), -1);
  }

  void escapeNeverMergesAndAStalePairChangesNothing() {
    TSloucen* sloucen = forms_->Sloucen;
    const auto names = ConstructNames();
    const MergePair pair = MostSimilarConstructs();
    sloucen->Open(pair);
    QVERIFY(QTest::qWaitForWindowActive(sloucen));
    // Escape at the question closes the dialog without merging.
    QTest::keyClick(sloucen, Qt::Key_Escape);
    QVERIFY(!sloucen->isVisible());
    QVERIFY(ConstructNames() == names);

    // Escape in the choice of name, with a name chosen.
    sloucen->Open(pair);
    QVERIFY(QTest::qWaitForWindowActive(sloucen));
    Click(sloucen->Ano);
    sloucen->Moznosti->hidePopup();
    // From no current item, one Down selects index 0. The first Escape goes to the combo and the
    // second closes the dialog, still without merging.
    QTest::keyClick(sloucen->Moznosti, Qt::Key_Down);
    QCOMPARE(sloucen->Moznosti->currentIndex(), 0);
    QTest::keyClick(sloucen->Moznosti, Qt::Key_Escape);
    QTest::keyClick(sloucen, Qt::Key_Escape);
    QVERIFY(!sloucen->isVisible());
    QVERIFY(ConstructNames() == names);

    // Opened again, it starts with the question.
    sloucen->Open(pair);
    QVERIFY(sloucen->Panel1->isVisible() && sloucen->Ano->isVisible());
    QCOMPARE(sloucen->Ne->text(), QStringLiteral("Ne"));

    // A typed name of a third construct is refused; the dialog stays.
    Click(sloucen->Ano);
    sloucen->Moznosti->hidePopup();
    // The typed name belongs to another construct of the base, so a notice refuses it and the
    // dialog stays open.
    Type(sloucen->Moznosti->lineEdit(), QStringLiteral("LEVNÁ"));
    Click(sloucen->Ne);
    QCOMPARE(dialogs_->notices.size(), 1);
    QCOMPARE(dialogs_->notices.last(), QStringLiteral("Konstrukt tohoto jména už v bázi je."));
    QVERIFY(sloucen->isVisible());
    QVERIFY(ConstructNames() == names);

    // Renamed meanwhile: "OK" says so and merges nothing.
    const int a = Base().K().IndexOf(pair.FirstName);
    // Renaming the pair's first construct behind the dialog's back makes the pair stale. "OK" then
    // reports this and changes nothing beyond the rename.
    QVERIFY(Base().ReplaceConstruct(a, "přejmenovaná", "nepřejmenovaná").ok());
    const auto renamed = ConstructNames();
    sloucen->Moznosti->lineEdit()->clear();
    Type(sloucen->Moznosti->lineEdit(), QStringLiteral("nové jméno"));
    Click(sloucen->Ne);
    QCOMPARE(dialogs_->notices.size(), 2);
    QVERIFY(dialogs_->notices.last().contains(QStringLiteral("byl mezitím přejmenován nebo odstraněn")));
    QVERIFY(ConstructNames() == renamed);
    // Closes the dialog, which is still open after the refused merges.
    QTest::keyClick(sloucen, Qt::Key_Escape);
  }

  void typedNameRenamesTheKeptConstruct() {
    TSloucen* sloucen = forms_->Sloucen;
    const int m = Base().ConstructCount();
    const MergePair pair = MostSimilarConstructs();
    const int a = Base().K().IndexOf(pair.FirstName);
    std::vector<int> ratings;
    // The first construct's ratings are kept, since it is the construct that survives under the
    // typed name.
    for (int o = 0; o < Base().ObjectCount(); ++o) ratings.push_back(Base().ConstructValue(o, a));
    sloucen->Open(pair);
    Click(sloucen->Ano);
    sloucen->Moznosti->hidePopup();
    Type(sloucen->Moznosti->lineEdit(), QStringLiteral("snadná domluva"));
    Click(sloucen->Ne);
    QVERIFY(!sloucen->isVisible());
    QCOMPARE(Base().ConstructCount(), m - 1);
    const int k = Base().K().IndexOf("snadná domluva");
    QVERIFY(k >= 0);
    // The opposite pole is derived from the typed name by prefixing "ne", so "snadná domluva" gets
    // "nesnadná domluva".
    QCOMPARE(Base().K()[k].Opposite, std::string("nesnadná domluva"));
    for (int o = 0; o < Base().ObjectCount(); ++o) QCOMPARE(Base().ConstructValue(o, k), ratings[static_cast<std::size_t>(o)]);
    QCOMPARE(Base().K().IndexOf(pair.SecondName()), -1);
  }

 private:
  // The QFile closes when it goes out of scope, which writes the bytes out before the base is
  // opened through the menu.
  void Write(const QString& file, const QByteArray& bytes) {
    QFile f(Path(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

}  // namespace kelo::ui

// Creates the application and runs every private slot as a case, with init before it and cleanup
// after it. The .moc include supplies the meta-object code for the Q_OBJECT class defined in this
// file.
QTEST_MAIN(kelo::ui::AnalysisDialogsTest)
#include "analysis_dialogs_test.moc"
