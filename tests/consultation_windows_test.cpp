/*
 * Drives the consultation windows through Qt Test: the consultation dialog (konzul) picks or
 * creates a named consultation and sets a weight and a wish per construct. The recommendation
 * window (doporu) lists objects as recommended, undecided and not recommended, and dragging
 * between its lists opens the explanation dialog (vysvetli). The fixture supplies the windows, a
 * data folder and a record of error, notice and question dialogs. Steps for modal windows are
 * queued with ModalScript::Then, Run performs the action that opens them, and each test requires
 * Run to return an empty string.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableView>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "ModalScript.h"
#include "SkipReport.h"
#include "Nkon.h"
#include "Udoporu.h"
#include "Ukonzul.h"
#include "Uvysvetli.h"
#include "WindowFixture.h"
#include "ZadejTab.h"
#include "consultation/Recommendation.h"
#include "foundation/Cp1250.h"

namespace kelo::ui {
namespace {

// The animals of the test data with two saved consultations: "Mazlíček"
// wants a domestic, hairy animal, both very important; "Nic" weighs nothing
// above 20.
const char* const kSavedConsultations =
    "Mazlíček\r\n100\t100\t0\r\n100\t100\t0\r\n"
    "Nic\r\n0\t20\t-1\r\n100\t100\t100\r\n";

// Two objects whose names agree in their first 50 characters.
const QString kLongA = QStringLiteral("Velmi dlouhý název objektu, který se do seznamu nevejde: A");
const QString kLongB = QStringLiteral("Velmi dlouhý název objektu, který se do seznamu nevejde: B");

// Reads column 0 of every row of the list's model, top to bottom; entries look like "96  kočka" (a
// score, two spaces and the object name), so one comparison checks order and scores together.
QStringList Texts(const QListView* view) {
  QStringList texts;
  for (int row = 0; row < view->model()->rowCount(); ++row) texts << view->model()->index(row, 0).data().toString();
  return texts;
}


// A radio button takes clicks on its circle and its text only.
void ClickRadio(QAbstractButton* button) {
  // The point (height/2, height/2) lies on the indicator at the button's left edge whatever the
  // button's width; a 20-pixel-high button is clicked at (10, 10).
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->height() / 2, button->height() / 2));
}

// Collects one table column's display text row by row; in the explanation table column 0 holds
// construct names and columns 1 to 3 the values under the titles Header returns.
QStringList Column(const QTableView* table, int column) {
  QStringList cells;
  for (int row = 0; row < table->model()->rowCount(); ++row)
    cells << table->model()->index(row, column).data().toString();
  return cells;
}

// Title of a horizontal header section, read from the model rather than from the painted header.
QString Header(const QTableView* table, int section) {
  return table->model()->headerData(section, Qt::Horizontal).toString();
}

}  // namespace

// QObject makes the private slots test functions; WindowFixture is inherited privately for the
// windows (forms_, hlavni_), the recorded dialogs (dialogs_) and the file and input helpers.
class ConsultationWindowsTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  // Shortcuts to forms held by the fixture; they are valid between CreateWindows in init and
  // DestroyWindows in cleanup.
  TKonzul* konzul() { return forms_->Konzul; }
  TDoporu* doporu() { return forms_->Doporu; }
  TVysvetli* vysvetli() { return forms_->Vysvetli; }

  // Encodes the text as Windows-1250 and writes it under the fixture's data path, replacing any
  // file there, so test data has the bytes the program reads.
  void WriteCp1250(const QString& name, const QString& text) {
    QFile file(Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(*EncodeCp1250(text.toStdString())));
  }
  // Inverse of WriteCp1250: decodes the file's raw bytes so saved consultations can be compared as
  // readable text.
  QString ReadCp1250(const QString& name) {
    return QString::fromStdString(DecodeCp1250(Bytes(name).toStdString()));
  }

  // Opens a base through the main menu and requires the opening to report nothing, an empty list.
  void OpenBase(const QString& name) { QCOMPARE(OpenThroughMenu(name), QStringList()); }

  // Names the consultation in the dialog, picks it by a double click, lets
  // `edit` change it and presses OK.
  void Consult(const QString& name, const std::function<void()>& edit = [] {}) {
    // The dialog step types the name and double-clicks to pick it, which must show Panel3 with the
    // construct controls, then runs edit and presses OK.
    ModalScript script;
    script.Then(konzul(), [=, this] {
      QLineEdit* line = konzul()->Testy->lineEdit();
      Type(line, name);
      QTest::mouseDClick(line, Qt::LeftButton);
      QVERIFY(konzul()->Panel3->isVisible());
      // The panels shown are laid out (posted layout requests) before they are clicked.
      QCoreApplication::sendPostedEvents();
      edit();
      Click(konzul()->OKBtn);
    });
    QCOMPARE(script.Run([this] { hlavni_->Konzultace->trigger(); }), QString());
    // OK opens the recommendation; callers read its lists next, so it must be active before
    // Consult returns.
    QVERIFY(QTest::qWaitForWindowActive(doporu()));
  }

  // Drops row `row` of `from` on `to` and lets `answer` answer the
  // explanation that opens.
  void DropAndExplain(QListView* from, int row, QListView* to, const std::function<void()>& answer) {
    // Set only inside the explanation's step, so the wait below ends once answer has run, not
    // merely when the drop returns.
    bool answered = false;
    ModalScript script;
    script.Then(vysvetli(), [&] {
      answer();
      answered = true;
    });
    QCOMPARE(script.Run([&] {
      Drop(from, row, to);
      // The drop opens the explanation modally; up to 8000 ms are allowed for it to appear and be
      // answered.
      QTRY_VERIFY_WITH_TIMEOUT(answered, 8000);
    }),
             QString());
  }

 private slots:
  void init() {
    // Every test starts from fresh windows and files: the zvirata base with its two saved
    // consultations, and a dlouha base with one construct rating its two objects 100 and -100 and
    // one saved consultation, Velké.
    CreateWindows(QStringLiteral(KELO_TEST_DATA), {"zvirata.tab", "zvirata.O"});
    WriteCp1250(QStringLiteral("zvirata.kon"), QString::fromUtf8(kSavedConsultations));
    WriteCp1250(QStringLiteral("dlouha.tab"), QStringLiteral("velké\tmalé\t100\t-100\r\n"));
    WriteCp1250(QStringLiteral("dlouha.O"), kLongA + QStringLiteral("\r\n") + kLongB + QStringLiteral("\r\n"));
    WriteCp1250(QStringLiteral("dlouha.kon"), QStringLiteral("Velké\r\n100\r\n100\r\n"));
    // Waits until the main window is active before any step sends it input.
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
  }
  void cleanup() {
    // A test may end with the recommendation still shown; it is closed first so the next test
    // starts with it hidden.
    if (doporu()->isVisible()) doporu()->close();
    DestroyWindows();
  }

  // Every opening fits the dialog to what it shows, centred on the main
  // window: a pick enlarges it, and the next opening is as small as the
  // first. Hundreds of constructs do not widen it; its search box finds a
  // far tab by number.
  void consultationDialogFitsEveryOpening_data() {
    // The 300-construct row writes its own base, so the last construct's tab lies far from the
    // first and the tab bar is long.
    QTest::addColumn<int>("constructs");
    QTest::newRow("3 constructs") << 3;
    QTest::newRow("300 constructs") << 300;
  }
  void consultationDialogFitsEveryOpening() {
    QFETCH(int, constructs);
    // Each generated line is one construct with its two poles and the ratings 50 and -50 for the
    // two objects of siroka.O; k = 0 gives "vlastnost 1\tnevlastnost 1\t50\t-50".
    if (constructs > 3) {
      QString grid;
      for (int k = 0; k < constructs; ++k)
        grid += QStringLiteral("vlastnost %1\tnevlastnost %1\t50\t-50\r\n").arg(k + 1);
      WriteCp1250(QStringLiteral("siroka.tab"), grid);
      WriteCp1250(QStringLiteral("siroka.O"), QStringLiteral("první\r\ndruhý\r\n"));
      OpenBase(QStringLiteral("siroka.tab"));
    } else {
      OpenBase(QStringLiteral("zvirata.tab"));
    }
    // Compares the two frames' centres, tolerating at most 2 pixels summed over both axes.
    const auto centred = [this] {
      const QPoint apart = konzul()->frameGeometry().center() - hlavni_->frameGeometry().center();
      return apart.manhattanLength() <= 2;
    };
    // Size at the first opening, before any pick; the second opening must match it, so the growth
    // a pick causes is not carried over.
    QSize first;
    for (int opening = 0; opening < 2; ++opening) {
      ModalScript script;
      script.Then(konzul(), [&] {
        // Handles posted layout requests first, so the size read is the laid-out one.
        QCoreApplication::sendPostedEvents();
        if (opening == 0)
          first = konzul()->size();
        else
          QCOMPARE(konzul()->size(), first);
        QVERIFY(centred());
        // Posun's minimum width plus 120 bounds the width before and after the pick, so 300 tabs
        // in Hodn do not widen the dialog.
        QVERIFY(konzul()->width() <= konzul()->Posun->minimumWidth() + 120);
        // A name not among the saved ones and Return pick a new consultation, which shows Panel3
        // and makes the dialog taller.
        Type(konzul()->Testy->lineEdit(), QStringLiteral("Nová"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        QVERIFY(konzul()->Panel3->isVisible());
        QVERIFY(konzul()->height() > first.height());
        QVERIFY(konzul()->width() <= konzul()->Posun->minimumWidth() + 120);
        QVERIFY(centred());
        konzul()->Hledej->setFocus();
        // Selecting all first lets the typed number replace earlier text; with 300 constructs,
        // "300" and Return select tab 299, and KP shows the base's construct at index constructs −
        // 1.
        konzul()->Hledej->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::number(constructs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(konzul()->Hodn->currentIndex(), constructs - 1);
        QCOMPARE(konzul()->KP->text(), QString::fromStdString(hlavni_->Base().K().name(constructs - 1)));
        QVERIFY(konzul()->isVisible());  // Enter chose a construct, not OK
        // Rejecting saves nothing, so the second round opens the dialog afresh on the same base.
        konzul()->reject();
      });
      QCOMPARE(script.Run([this] { hlavni_->Konzultace->trigger(); }), QString());
    }
  }


  // Expected lefts leave four equal gaps around three equally wide lists: for 780 and 230 the free
  // width is 90, each gap 90 / 4 = 22, giving 22, 22 + 230 + 22 = 274 and 526; for 700 and 200
  // each gap is 25.
  void listLayoutSpreadsThreeListsWithEqualGaps_data() {
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("listWidth");
    QTest::addColumn<QList<int>>("lefts");
    QTest::newRow("window") << 780 << 230 << QList<int>{22, 274, 526};
    QTest::newRow("exact") << 700 << 200 << QList<int>{25, 250, 475};
    // (590 − 600) / 4 truncates toward zero.
    QTest::newRow("too narrow") << 590 << 200 << QList<int>{-2, 196, 394};
  }
  void listLayoutSpreadsThreeListsWithEqualGaps() {
    QFETCH(int, clientWidth);
    QFETCH(int, listWidth);
    QFETCH(QList<int>, lefts);
    // Only the first three entries are compared, one left edge per list.
    const auto actual = TDoporu::ListLefts(clientWidth, listWidth);
    QCOMPARE((QList<int>{actual[0], actual[1], actual[2]}), lefts);
  }

  void wholeConsultationFromTheDialogToTheThreeLists() {
    OpenBase(QStringLiteral("zvirata.tab"));
    QVERIFY(hlavni_->Konzultace->isEnabled());
    // The zvirata base offers two saved consultations and three constructs on tabs titled "1." to
    // "3."; KP and ZP show the current construct's two poles.
    Consult(QStringLiteral("Domácí mazlíček"), [this] {
      TKonzul* k = konzul();
      QCOMPARE(k->Testy->count(), 2);
      QCOMPARE(k->Testy->itemText(0), QStringLiteral("Mazlíček"));
      QCOMPARE(k->Hodn->count(), 3);
      QCOMPARE(k->Hodn->tabText(2), QStringLiteral("3."));
      QCOMPARE(k->KP->text(), QStringLiteral("domácí"));
      QCOMPARE(k->ZP->text(), QStringLiteral("divoké"));
      // A new consultation: nothing important, nothing wished.
      QVERIFY(k->vahaItems->button(2)->isChecked());
      QCOMPARE(k->T->text(), QStringLiteral("0"));
      QCOMPARE(k->Posun->value(), 0);
      for (int tab : {0, 1}) {
        ClickTab(k->Hodn, tab);
        ClickRadio(k->vahaItems->button(0));
        QTest::keyClick(k->Posun, Qt::Key_Home);  // the construct's own pole, at the left
        QCOMPARE(k->T->text(), QStringLiteral("100"));
      }
      QCOMPARE(k->KP->text(), QStringLiteral("chlupaté"));
      // On tab 2 End gives the wish -100, while the weight stays at button 2, which the file
      // stores as 0.
      ClickTab(k->Hodn, 2);
      QTest::keyClick(k->Posun, Qt::Key_End);
      QCOMPARE(k->T->text(), QStringLiteral("-100"));
      QVERIFY(k->vahaItems->button(2)->isChecked());
    });
    QVERIFY(!konzul()->isVisible());
    // The new consultation is appended after the saved ones as three CRLF lines: its name, its
    // tab-separated weights and its tab-separated wishes.
    QCOMPARE(ReadCp1250(QStringLiteral("zvirata.kon")),
             QString::fromUtf8(kSavedConsultations) +
                 QStringLiteral("Domácí mazlíček\r\n100\t100\t0\r\n100\t100\t-100\r\n"));

    QCOMPARE(doporu()->windowTitle(), QStringLiteral("Konzultace Domácí mazlíček"));
    // h1 holds the recommended objects with their scores, h2 the undecided ones and h3 those not
    // recommended.
    QCOMPARE(Texts(doporu()->h1), (QStringList{"96  kočka", "96  kůň", "96  pes", "80  slepice"}));
    QCOMPARE(Texts(doporu()->h2), QStringList());
    QCOMPARE(Texts(doporu()->h3), QStringList{"-80  žába"});
    // The warning Upozorneni is hidden here; the test with "nic", where every object is undecided,
    // expects it shown.
    QVERIFY(!doporu()->Upozorneni->isVisible());
    // Each list's left edge must be what ListLefts computes for the window's actual width and list
    // width.
    const auto lefts = TDoporu::ListLefts(doporu()->width(), doporu()->h1->width());
    QCOMPARE((QList<int>{doporu()->h1->x(), doporu()->h2->x(), doporu()->h3->x()}),
             (QList<int>{lefts[0], lefts[1], lefts[2]}));

    // OK hides the window, empties its lists and clears the consultation dialog's name box for the
    // next opening.
    Click(doporu()->ok);
    QVERIFY(!doporu()->isVisible());
    QCOMPARE(Texts(doporu()->h1), QStringList());
    QCOMPARE(konzul()->Testy->currentText(), QString());
  }

  // Picks a new consultation Jaro and leaves with Escape, twice; the second visit still offers two
  // names and the file keeps its bytes, so nothing of the abandoned consultation was stored.
  void aConsultationAbandonedWithoutOkIsNotStored() {
    OpenBase(QStringLiteral("zvirata.tab"));
    const QByteArray before = Bytes(QStringLiteral("zvirata.kon"));
    for (int visit = 0; visit < 2; ++visit) {
      ModalScript script;
      script.Then(konzul(), [this] {
        QCOMPARE(konzul()->Testy->count(), 2);  // "Jaro" is not offered again
        // Before a pick the construct panel and OK are hidden.
        QVERIFY(!konzul()->Panel3->isVisible());
        QVERIFY(!konzul()->OKBtn->isVisible());
        Type(konzul()->Testy->lineEdit(), QStringLiteral("Jaro"));
        QTest::mouseDClick(konzul()->Testy->lineEdit(), Qt::LeftButton);
        QVERIFY(konzul()->Panel3->isVisible());
        QTest::keyClick(konzul(), Qt::Key_Escape);
      });
      QCOMPARE(script.Run([this] { hlavni_->Konzultace->trigger(); }), QString());
    }
    QCOMPARE(Bytes(QStringLiteral("zvirata.kon")), before);
    QVERIFY(!doporu()->isVisible());
  }

  void aSavedConsultationShowsItsWeightsAndWishesConstructByConstruct() {
    OpenBase(QStringLiteral("zvirata.tab"));
    ModalScript script;
    script.Then(konzul(), [this] {
      TKonzul* k = konzul();
      // Typed in capitals, NIC still picks the saved "Nic".
      Type(k->Testy->lineEdit(), QStringLiteral("NIC"));
      QTest::keyClick(k->Testy->lineEdit(), Qt::Key_Return);  // Enter picks as a double click does
      QVERIFY(k->Panel3->isVisible());
      // Weights 0, 20 and the filler −1: item (100 − weight) div 50.
      const int items[] = {2, 1, 2};
      for (int tab = 0; tab < 3; ++tab) {
        ClickTab(k->Hodn, tab);
        QVERIFY2(k->vahaItems->button(items[tab])->isChecked(), qPrintable(QString::number(tab)));
        // Each wish of Nic is 100, shown in T, while the slider stands at -100: its value is the
        // negative of the wish, as Home giving 100 in the whole-consultation test also shows.
        QCOMPARE(k->Posun->value(), -100);
        QCOMPARE(k->T->text(), QStringLiteral("100"));
      }
      QCOMPARE(k->KP->text(), QStringLiteral("létá"));
      QCOMPARE(k->ZP->text(), QStringLiteral("neletí"));
      QTest::keyClick(k, Qt::Key_Escape);
    });
    QCOMPARE(script.Run([this] { hlavni_->Konzultace->trigger(); }), QString());
    QVERIFY(!doporu()->isVisible());
  }

  void aConsultationsFileThatCannotBeReadKeepsTheDialogShutAndTheFileWhole() {
    OpenBase(QStringLiteral("zvirata.tab"));
    WriteCp1250(QStringLiteral("zvirata.kon"), QStringLiteral("Léto\r\n100\tx\t0\r\n0\t0\t0\r\n"));
    const QByteArray before = Bytes(QStringLiteral("zvirata.kon"));
    ModalScript none;  // closes the dialog, should it open after all
    QCOMPARE(none.Run([this] { hlavni_->Konzultace->trigger(); }), QString());
    QVERIFY(!konzul()->isVisible());
    // Exactly one error is reported, naming the consultations file, and the file's bytes stay
    // unchanged.
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY2(dialogs_->errors[0].contains(QStringLiteral("zvirata.kon")), qPrintable(dialogs_->errors[0]));
    QCOMPARE(Bytes(QStringLiteral("zvirata.kon")), before);
  }

  void nothingWeightedAboveTwentyLeavesAllUndecidedAndSaysSo() {
    OpenBase(QStringLiteral("zvirata.tab"));
    // Nic weights its constructs 0, 20 and -1, so none exceeds 20: every object scores 0, lands in
    // h2, and the warning shows.
    Consult(QStringLiteral("nic"));
    QCOMPARE(Texts(doporu()->h1), QStringList());
    QCOMPARE(Texts(doporu()->h2), (QStringList{"0  kočka", "0  kůň", "0  pes", "0  slepice", "0  žába"}));
    QCOMPARE(Texts(doporu()->h3), QStringList());
    QVERIFY(doporu()->Upozorneni->isVisible());
    QCOMPARE(doporu()->windowTitle(), QStringLiteral("Konzultace nic"));  // as typed
  }

  // An empty grid file gives a base with two objects and no constructs; the menu action stays
  // enabled, and triggering it records a notice instead of opening the dialog.
  void aBaseWithoutConstructsGetsANoticeInsteadOfTheDialog() {
    WriteCp1250(QStringLiteral("prazdna.tab"), QString());
    WriteCp1250(QStringLiteral("prazdna.O"), QStringLiteral("a\r\nb\r\n"));
    OpenBase(QStringLiteral("prazdna.tab"));
    QVERIFY(hlavni_->Konzultace->isEnabled());
    hlavni_->Konzultace->trigger();
    QVERIFY(!konzul()->isVisible());
    QCOMPARE(dialogs_->notices,
             QStringList{QStringLiteral("Báze nemá žádný konstrukt, podle kterého by šlo konzultovat.")});
  }

  void aDragFromRecommendedToNotRecommendedOpensTheExplanation() {
    OpenBase(QStringLiteral("zvirata.tab"));
    Consult(QStringLiteral("mazlíček"));
    QCOMPARE(Texts(doporu()->h1), (QStringList{"96  kočka", "96  kůň", "96  pes", "80  slepice"}));
    // Dragging kočka from recommended to not recommended asks whether it is unsuitable ("nehodí");
    // the table lists each construct with kočka's rating, the consultation's wish and, under
    // Rozdíl, "shoda" where they agree.
    DropAndExplain(doporu()->h1, 0, doporu()->h3, [this] {
      TVysvetli* v = vysvetli();
      // Tag is 0 here; in the long-names test the second of two objects gives 1.
      QCOMPARE(v->Tag, 0);
      QCOMPARE(v->Udiv->text(), QStringLiteral("kočka se nehodí jako mazlíček?"));
      QCOMPARE(v->Panel4->text(), QStringLiteral("opačné hodnoty než u konzultace."));
      QCOMPARE(Header(v->Tabul, 1), QStringLiteral("kočka"));
      QCOMPARE(Header(v->Tabul, 2), QStringLiteral("mazlíček"));
      QCOMPARE(Header(v->Tabul, 3), QStringLiteral("Rozdíl"));
      QCOMPARE(Column(v->Tabul, 0), (QStringList{"domácí", "chlupaté", "létá"}));
      QCOMPARE(Column(v->Tabul, 1), (QStringList{"60", "100", "-100"}));
      QCOMPARE(Column(v->Tabul, 2), (QStringList{"100", "100", "0"}));
      QCOMPARE(Column(v->Tabul, 3), (QStringList{"shoda", "shoda", ""}));
      // The table has two shoda rows and no other mark, and Vysl reads "2 : 0.".
      QCOMPARE(v->Vysl->text(), QStringLiteral("2 : 0."));
      // No answer is preselected; button 1 is "ne", which keeps the drop.
      QVERIFY(!v->AnoNeItems->checkedButton());
      ClickRadio(v->AnoNeItems->button(1));  // "ne"
    });
    QVERIFY(!vysvetli()->isVisible());
    // Coming back from the explanation keeps the item where it was dropped:
    // once the window is active again and every event of the return is
    // handled, a rebuild would have happened.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(doporu()));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(doporu()->isVisible());
    // kočka left h1 and was appended to h3 after žába, keeping its score.
    QCOMPARE(Texts(doporu()->h1), (QStringList{"96  kůň", "96  pes", "80  slepice"}));
    QCOMPARE(Texts(doporu()->h3), (QStringList{"-80  žába", "96  kočka"}));

    // The report prints the lists as they stand.
    if (!QPrinterInfo::defaultPrinter().isNull()) KELO_QSKIP("a printer is set up here: the report would be printed");
    // Without a default printer the report is offered as a PDF: the confirmation is answered yes
    // and the save dialog is given zprava.pdf in the data folder.
    dialogs_->confirmAnswers << true;
    dialogs_->saveAnswers << Path(QStringLiteral("zprava.pdf"));
    Click(doporu()->Tisk);
    QCOMPARE(dialogs_->questions.last(),
             QStringLiteral("Není nastavena žádná tiskárna. Uložit zprávu jako soubor PDF?"));
    QCOMPARE(dialogs_->errors, QStringList());
    // A written PDF starts with the "%PDF-" signature.
    QVERIFY(Bytes(QStringLiteral("zprava.pdf")).startsWith("%PDF-"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) KELO_QSKIP("pdftotext is missing (apt-get install poppler-utils): PDF text not checked");
    QProcess process;
    process.start(pdftotext, {Path(QStringLiteral("zprava.pdf")), QStringLiteral("-")});
    QVERIFY(process.waitForFinished(20000));
    // simplified collapses runs of whitespace, so the list entry "96  kůň" appears as "96 kůň".
    const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    const QStringList inOrder = {"KONZULTACE mazlíček", "Zadání :", "velmi důležité : domácí (100)",
                                 "velmi důležité : chlupaté (100)", "KELO doporučuje :", "96 kůň", "96 pes",
                                 "80 slepice", "KELO nedoporučuje :", "-80 žába", "96 kočka"};
    // Each part is searched from the end of the previous match, so a part found only earlier
    // fails; "96 kočka" must follow "-80 žába".
    qsizetype from = 0;
    for (const QString& part : inOrder) {
      const qsizetype at = text.indexOf(part, from);
      QVERIFY2(at >= 0, qPrintable(QStringLiteral("„%1“ missing or out of order in: %2").arg(part, text)));
      from = at + part.size();
    }
    // h2 is empty, so the report has no undecided heading.
    QVERIFY(!text.contains(QStringLiteral("Nelze rozhodnout")));
  }

  void comingBackFromAnotherWindowRebuildsTheLists() {
    OpenBase(QStringLiteral("zvirata.tab"));
    Consult(QStringLiteral("Mazlíček"));
    DropAndExplain(doporu()->h1, 0, doporu()->h3, [this] { ClickRadio(vysvetli()->AnoNeItems->button(1)); });
    // After "ne" the dropped kočka ends h3.
    QTRY_VERIFY(doporu()->isActiveWindow());
    QCOMPARE(Texts(doporu()->h3), (QStringList{"-80  žába", "96  kočka"}));
    // Ratings changed elsewhere count when the user comes back.
    hlavni_->Base().SetValue(-100, 4, 0);  // žába: wild after all, not only hairless
    // (A window counts as active while a window it owns is; so ask which
    // window is the active one.)
    hlavni_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(hlavni_.get()));
    // Activating the recommendation after the main window is a fresh activation, the return that
    // rebuilds the lists.
    doporu()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(doporu()));
    // The rebuild discards the drop: kočka is back in h1, and žába's changed rating moves its
    // score from -80 to -96.
    QCOMPARE(Texts(doporu()->h1), (QStringList{"96  kočka", "96  kůň", "96  pes", "80  slepice"}));
    QCOMPARE(Texts(doporu()->h3), QStringList{"-96  žába"});
  }

  // However many activations the window manager delivers on the way back
  // from the explanation, a dropped object stays where it was dropped, in
  // the lists and in the report.
  void twentyDropsWithNeAllStayWhereTheyWereDropped() {
    OpenBase(QStringLiteral("zvirata.tab"));
    Consult(QStringLiteral("Mazlíček"));
    for (int drop = 0; drop < 20; ++drop) {
      // Even drops move the top of h1 to the end of h3; odd drops move the last row of h3, the
      // object just moved, back to the end of h1.
      const bool down = drop % 2 == 0;
      QListView* from = down ? doporu()->h1 : doporu()->h3;
      QListView* to = down ? doporu()->h3 : doporu()->h1;
      const int row = down ? 0 : from->model()->rowCount() - 1;
      const QString moved = Texts(from)[row];
      DropAndExplain(from, row, to, [this] { ClickRadio(vysvetli()->AnoNeItems->button(1)); });
      QTRY_VERIFY(doporu()->isActiveWindow());
      QTest::qWait(50);  // room for a late second activation
      QCOMPARE(Texts(to).last(), moved);
      QVERIFY(!Texts(from).contains(moved));
      // The report must agree with the lists: its target list also ends with the moved object.
      const ReportContent report = doporu()->Report();
      QCOMPARE(QString::fromStdString(report.lists[down ? kNotRecommended : kRecommended].back()), moved);
    }
  }

  // Keys go where the keyboard sends them: to the widget with the focus.
  void enterInTheNameBoxPicksTheTypedNameAndNeverActsAsOk() {
    OpenBase(QStringLiteral("zvirata.tab"));
    bool checked = false;
    ModalScript script;
    script.Then(konzul(), [&] {
      QTRY_VERIFY(konzul()->isActiveWindow());
      // The name box holds the focus when the dialog opens, so keys go to whatever has it rather
      // than straight to Testy.
      QWidget* box = QApplication::focusWidget();
      QVERIFY(box);
      Type(box, QStringLiteral("Mazlíček"));
      QTest::keyClick(box, Qt::Key_Return);
      QVERIFY(konzul()->Panel3->isVisible());
      QCOMPARE(konzul()->ConsultationName(), QStringLiteral("Mazlíček"));
      // Another name and Enter: picked as well, the dialog stays.
      konzul()->Testy->setFocus();
      // Ctrl+A selects the whole name so "Nic" replaces it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      Type(QApplication::focusWidget(), QStringLiteral("Nic"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      // Return picked Nic without pressing OK: the dialog stays and no recommendation appears.
      QVERIFY(konzul()->isVisible());
      QCOMPARE(konzul()->ConsultationName(), QStringLiteral("Nic"));
      QVERIFY(!doporu()->isVisible());
      checked = true;
      konzul()->reject();
    });
    QCOMPARE(script.Run([this] { hlavni_->Konzultace->trigger(); }), QString());
    QVERIFY(checked);
  }

  void aNameChosenFromTheDropDownIsPicked() {
    OpenBase(QStringLiteral("zvirata.tab"));
    bool checked = false;
    ModalScript script;
    script.Then(konzul(), [&] {
      QComboBox* box = konzul()->Testy;
      const int at = box->findText(QStringLiteral("Nic"));
      QVERIFY(at >= 0);
      // setCurrentIndex alone emits no activated signal, so it is emitted by hand as a choice in
      // the list would.
      box->setCurrentIndex(at);
      emit box->activated(at);  // what the drop-down sends on a choice
      QVERIFY(konzul()->Panel3->isVisible());
      QCOMPARE(konzul()->ConsultationName(), QStringLiteral("Nic"));
      checked = true;
      konzul()->reject();
    });
    QCOMPARE(script.Run([this] { hlavni_->Konzultace->trigger(); }), QString());
    QVERIFY(checked);
  }

  // Escape answers nothing: the explanation waits for "ano" or "ne".
  void escapeLeavesTheExplanationUnanswered() {
    OpenBase(QStringLiteral("zvirata.tab"));
    Consult(QStringLiteral("Mazlíček"));
    const QString moved = Texts(doporu()->h1)[0];
    DropAndExplain(doporu()->h1, 0, doporu()->h3, [this] {
      // Escape goes to the focused widget, or to the dialog when nothing has focus; the dialog
      // stays open with no button checked (checkedId -1), and only "ne" closes it.
      QTRY_VERIFY(vysvetli()->isActiveWindow());
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : vysvetli(), Qt::Key_Escape);
      QVERIFY(vysvetli()->isVisible());
      QCOMPARE(vysvetli()->AnoNeItems->checkedId(), -1);
      ClickRadio(vysvetli()->AnoNeItems->button(1));
      QVERIFY(!vysvetli()->isVisible());
    });
    QVERIFY(doporu()->isVisible());
    // The "ne" answer kept the drop: the moved object ends h3.
    QCOMPARE(Texts(doporu()->h3).last(), moved);
  }

  // The recommendation grows its lists with the window.
  void recommendationListsGrowWithTheWindow() {
    OpenBase(QStringLiteral("zvirata.tab"));
    Consult(QStringLiteral("Mazlíček"));
    // The lists must take all of the extra 200 pixels of height, while OK stays inside the window.
    const int height = doporu()->h1->height();
    // A maximum height above the minimum means the window can be resized vertically.
    QVERIFY(doporu()->maximumHeight() > doporu()->minimumHeight());
    doporu()->resize(doporu()->width() + 200, doporu()->height() + 200);
    QTRY_COMPARE(doporu()->h1->height(), height + 200);
    QCOMPARE(doporu()->h3->height(), height + 200);
    QVERIFY(doporu()->ok->geometry().bottom() < doporu()->height());
    const auto lefts = TDoporu::ListLefts(doporu()->width(), doporu()->h1->width());
    QCOMPARE(doporu()->h3->x(), lefts[2]);
    doporu()->close();
  }

  // The explanation's columns are as wide as their texts and titles, the
  // last one clear of the scroll bar also at 300 constructs, and the dialog
  // grows its table when the user makes it larger.
  void explanationColumnsShowTheirTextsWhole_data() {
    QTest::addColumn<int>("constructs");
    QTest::newRow("3 long names") << 3;
    QTest::newRow("300 constructs") << 300;
  }
  void explanationColumnsShowTheirTextsWhole() {
    QFETCH(int, constructs);
    QString grid, weights, wishes;
    QStringList names;
    // Names carry three zero-padded digits, e.g. "velmi dlouhá vlastnost číslo 001 z mnoha", so
    // the last name is as wide as any; every weight and wish is 100.
    for (int k = 0; k < constructs; ++k) {
      names << QStringLiteral("velmi dlouhá vlastnost číslo %1 z mnoha").arg(k + 1, 3, 10, QChar(u'0'));
      grid += names.last() + QStringLiteral("\topak %1\t50\t-50\r\n").arg(k + 1);
      weights += QStringLiteral("100\t");
      wishes += QStringLiteral("100\t");
    }
    // Drops the tab after the last field.
    weights.chop(1);
    wishes.chop(1);
    WriteCp1250(QStringLiteral("siroka.tab"), grid);
    WriteCp1250(QStringLiteral("siroka.O"), QStringLiteral("první objekt s delším jménem\r\ndruhý\r\n"));
    WriteCp1250(QStringLiteral("siroka.kon"), QStringLiteral("Všechno důležité\r\n") + weights + QStringLiteral("\r\n") + wishes +
                                                  QStringLiteral("\r\n"));
    OpenBase(QStringLiteral("siroka.tab"));
    Consult(QStringLiteral("Všechno důležité"));
    QVERIFY(!Texts(doporu()->h1).isEmpty());
    DropAndExplain(doporu()->h1, 0, doporu()->h3, [&, this] {
      TVysvetli* v = vysvetli();
      QTableView* table = v->Tabul;
      // Column widths are read after posted layout and resize events are handled.
      QCoreApplication::sendPostedEvents();
      const QFontMetrics cells(table->font());
      const QFontMetrics titles(table->horizontalHeader()->font());
      // Column 0 must fit the last construct name and columns 1 to 3 their titles, measured with
      // the fonts the table and its header use.
      QVERIFY(table->columnWidth(0) >= cells.horizontalAdvance(names.last()));
      for (int column = 1; column < 4; ++column)
        QVERIFY2(table->columnWidth(column) >= titles.horizontalAdvance(Header(table, column)),
                 qPrintable(Header(table, column)));
      // The last column ends within the view, not under its scroll bar.
      QVERIFY2(table->columnViewportPosition(3) + titles.horizontalAdvance(Header(table, 3)) <= table->viewport()->width(),
               qPrintable(QStringLiteral("%1 + %2 > %3")
                              .arg(table->columnViewportPosition(3))
                              .arg(titles.horizontalAdvance(Header(table, 3)))
                              .arg(table->viewport()->width())));
      // A maximum of 0 means no horizontal scrolling is needed.
      QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
      // Resizable: a larger dialog shows more of the table.
      QVERIFY(v->maximumHeight() > v->minimumHeight());
      const int before = table->height();
      // Growing the dialog by 100 by 150 pixels must make the table taller.
      v->resize(v->width() + 100, v->height() + 150);
      QCoreApplication::sendPostedEvents();
      QTRY_VERIFY(table->height() > before);
      ClickRadio(v->AnoNeItems->button(1));
    });
  }


  void aDropOnItsOwnListMovesItToTheEndAndExplainsAllTheSame() {
    OpenBase(QStringLiteral("zvirata.tab"));
    Consult(QStringLiteral("Mazlíček"));
    // Row 3 is slepice, already last, so the list is unchanged; row 0, kočka, then moves to the
    // end, and each drop opens the explanation as a drop on another list does.
    for (int row : {3, 0}) {
      DropAndExplain(doporu()->h1, row, doporu()->h1, [this] { ClickRadio(vysvetli()->AnoNeItems->button(1)); });
    }
    QCOMPARE(Texts(doporu()->h1), (QStringList{"96  kůň", "96  pes", "80  slepice", "96  kočka"}));
  }

  void aClickInTheTableClosesTheExplanationAndTheRecommendation() {
    OpenBase(QStringLiteral("zvirata.tab"));
    Consult(QStringLiteral("Mazlíček"));
    // žába goes from h3 to h1; a click on the cell at row 1, column 2 closes the explanation
    // unanswered and the recommendation too, and the base keeps 3 constructs.
    DropAndExplain(doporu()->h3, 0, doporu()->h1, [this] {
      QTableView* table = vysvetli()->Tabul;
      QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                        table->visualRect(table->model()->index(1, 2)).center());
    });
    QVERIFY(!vysvetli()->isVisible());
    QVERIFY(!doporu()->isVisible());
    QCOMPARE(hlavni_->Base().K().size(), 3);
  }

  void answeringYesAddsAConstructAndHasEveryObjectRated() {
    OpenBase(QStringLiteral("zvirata.tab"));
    Consult(QStringLiteral("Mazlíček"));
    QStringList rated;
    ModalScript script;
    // The answer is clicked from a zero-delay timer, so the dialogs "ano" opens run after this
    // step returns and the script's later steps can handle them.
    script.Then(vysvetli(), [this] {
      QCOMPARE(vysvetli()->Udiv->text(), QStringLiteral("žába se hodí jako Mazlíček?"));
      QCOMPARE(vysvetli()->Panel4->text(), QStringLiteral("stejné hodnoty jako u konzultace."));
      // Later, so that the dialogs the answer opens run outside this step.
      QTimer::singleShot(0, vysvetli(), [this] { ClickRadio(vysvetli()->AnoNeItems->button(0)); });
    });
    // "ano" asks for a new construct, named plave here.
    script.Then(forms_->Novy, [this] {
      QCOMPARE(forms_->Novy->Label1->text(), QStringLiteral("Zadejte nový konstrukt :"));
      Type(forms_->Novy->Edit1, QStringLiteral("plave"));
      Click(forms_->Novy->OKBtn);
    });
    // One rating dialog follows per object, five for zvirata; each records the object in Panel3
    // and confirms while the recommendation is hidden.
    for (int o = 0; o < 5; ++o)
      script.Then(forms_->ZadejTab, [&, this] {
        QVERIFY(!doporu()->isVisible());
        rated << forms_->ZadejTab->Panel3->text();
        Click(forms_->ZadejTab->OKBtn);
      });
    QCOMPARE(script.Run([&, this] {
      Drop(doporu()->h3, 0, doporu()->h1);
      // Waits up to 8000 ms for five ratings and for the last rating dialog to close.
      QTRY_VERIFY_WITH_TIMEOUT(rated.size() == 5 && !forms_->ZadejTab->isVisible(), 8000);
    }),
             QString());
    QCOMPARE(rated, (QStringList{"kočka", "kůň", "pes", "slepice", "žába"}));
    QVERIFY(!doporu()->isVisible());
    QCOMPARE(hlavni_->Base().K().size(), 4);
    // The saved consultations gained a neutral column at the new construct.
    QCOMPARE(ReadCp1250(QStringLiteral("zvirata.kon")),
             QStringLiteral("Mazlíček\r\n100\t100\t0\t0\r\n100\t100\t0\t0\r\n"
                            "Nic\r\n0\t20\t-1\t0\r\n100\t100\t100\t0\r\n"));
  }

  void longNamesFindTheirObjectByPosition() {
    OpenBase(QStringLiteral("dlouha.tab"));
    Consult(QStringLiteral("Velké"));
    // Both names show cut to their first 50 characters, so the list entries are equal and only the
    // row tells the objects apart.
    const QString cut = kLongA.left(50);
    QCOMPARE(kLongB.left(50), cut);
    QCOMPARE(Texts(doporu()->h1), QStringList{QStringLiteral("96  ") + cut});
    QCOMPARE(Texts(doporu()->h3), QStringList{QStringLiteral("-96  ") + cut});
    DropAndExplain(doporu()->h3, 0, doporu()->h1, [&, this] {
      // The dropped h3 entry is the second object: Tag 1, its full name in the header and its
      // rating -100 from dlouha.tab.
      QCOMPARE(vysvetli()->Tag, 1);
      QCOMPARE(Header(vysvetli()->Tabul, 1), kLongB);
      QCOMPARE(Column(vysvetli()->Tabul, 1), QStringList{"-100"});
      QCOMPARE(vysvetli()->Udiv->text(), cut + QStringLiteral(" se hodí jako Velké?"));
      ClickRadio(vysvetli()->AnoNeItems->button(1));
    });
  }

  void anotherBaseOpenedClosesTheRecommendation() {
    OpenBase(QStringLiteral("zvirata.tab"));
    Consult(QStringLiteral("Mazlíček"));
    QVERIFY(doporu()->isVisible());
    // Answers no to the question whether to save the current base.
    dialogs_->confirmAnswers << false;  // "Uložit bázi znalostí?"
    OpenBase(QStringLiteral("dlouha.tab"));
    QVERIFY(!doporu()->isVisible());
    QCOMPARE(Texts(doporu()->h1), QStringList());
    // Coming back to it cannot happen; a new consultation scores the new base.
    Consult(QStringLiteral("Velké"));
    QCOMPARE(Texts(doporu()->h1), QStringList{QStringLiteral("96  ") + kLongA.left(50)});
  }
};

}  // namespace kelo::ui

KELO_QTEST_MAIN(kelo::ui::ConsultationWindowsTest)
#include "consultation_windows_test.moc"
