/*
 * Drives the program's elicitation dialogs through its real windows with Qt Test: the start dialog
 * Zahaj that takes five object names, the naming dialog Novy for triads, new objects and new or
 * renamed constructs, and the rating dialog ZadejTab with its slider, tabs and search box. Before
 * each test, init builds fresh windows on the zvirata base through WindowFixture, and cleanup
 * destroys them afterwards. Modal dialogs are answered by a ModalScript: Then queues a step for a
 * named dialog, and Run performs the action that opens the first one. A non-empty result from Run
 * fails the test. Each test then checks the base, the lists, the status labels, the saved files
 * and the notices collected in dialogs_.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <memory>
#include <functional>

#include "ModalScript.h"
#include "Nkon.h"
#include "Udopl.h"
#include "WindowFixture.h"
#include "ZadejTab.h"
#include "Zahaj.h"

namespace kelo::ui {
namespace {

// Every size a widget is given while watched, whenever the resize comes.
class SizeLog : public QObject {
 public:
  // Installs itself as the widget's event filter. It has no parent, so its owner deletes it; in
  // namingDialogKeepsItsSize that owner is a unique_ptr created after the dialog's first settled
  // size, so only later resizes are logged.
  explicit SizeLog(QWidget* widget) { widget->installEventFilter(this); }
  // One entry per Resize event, in arrival order, with repeats kept, so even a resize back to the
  // same size shows up.
  QList<QSize> sizes;

 protected:
  // Records the new size of each Resize event and returns false, so the widget still receives the
  // event and lays itself out. Every other event passes untouched.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) sizes << static_cast<QResizeEvent*>(event)->size();
    return false;
  }
};

// Handles what showing or typing set going (layout requests, resizes) before
// a size is read.
void Settle(QWidget* widget) {
  // Waiting for the window to be exposed first means it has its native size before the queued work
  // runs.
  QVERIFY(QTest::qWaitForWindowExposed(widget));
  // Delivers queued events such as LayoutRequest, which can resize a window after its text
  // changes. processEvents then handles whatever that delivery set going.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Keys as the user's keyboard sends them: to an open popup, else to the
// focused widget.
QWidget* KeyTarget() {
  // An open popup, such as the completer list of the rating dialog's search box, takes keys ahead
  // of the focused widget, as it does under a real keyboard.
  QWidget* popup = QApplication::activePopupWidget();
  return popup ? popup : QApplication::focusWidget();
}
// Sends one press and release to wherever KeyTarget points at that moment.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(KeyTarget(), key, modifiers);
}
void TypeToFocus(const QString& text) {
  // KeyTarget is read again for each character. Once a popup opens partway through the text, the
  // remaining characters reach it, as typing by hand would.
  for (const QChar c : text) Type(KeyTarget(), c);
}

// Tab captions in index order, used to check the rating dialog's numbered tabs "1.", "2.", and so
// on.
QStringList TabTexts(const QTabBar* tabs) {
  QStringList texts;
  for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  return texts;
}

// Tab tooltips in index order; on the rating dialog each reads "construct / opposite".
QStringList TabToolTips(const QTabBar* tabs) {
  QStringList texts;
  for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabToolTip(i);
  return texts;
}

// Combo box item texts in index order, compared with the search box entries "N. construct /
// opposite".
QStringList Entries(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

// Whether a column of the picture has a pixel of about the given colour.
bool ColumnHasColour(const QImage& image, int x, const QColor& colour) {
  // Scans the column from top to bottom and stops at the first pixel whose red, green and blue
  // each differ from the wanted colour by less than 40. Example: wanted (40, 120, 200) and pixel
  // (70, 100, 215) differ by 30, 20 and 15, so the column counts. A difference of exactly 40 in
  // any channel does not count.
  for (int y = 0; y < image.height(); ++y) {
    const QColor pixel = image.pixelColor(x, y);
    if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
        std::abs(pixel.blue() - colour.blue()) < 40)
      return true;
  }
  return false;
}

QList<QByteArray> Lines(const QByteArray& bytes) {
  // Splits file bytes into lines that keep their endings. Example: "a\r\nb\r\n" splits into "a\r",
  // "b\r" and an empty tail; the tail is dropped and '\n' is put back, giving "a\r\n" and "b\r\n".
  // Tests can then insert or remove whole rows and rebuild the bytes with Joined. Bytes that do
  // not end in '\n' get one added to their last line.
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& line : lines) line.append('\n');
  return lines;
}

// Concatenates with no separator, since each line from Lines already ends in '\n'.
QByteArray Joined(const QList<QByteArray>& lines) {
  QByteArray bytes;
  for (const QByteArray& line : lines) bytes += line;
  return bytes;
}

// Notice expected in dialogs_->notices once a new base is complete; tests compare it whole.
const QString kSaveAdvice = QStringLiteral("Nyní doporučuji zadané údaje uložit.");
// Notice expected when there is no construct to rate on: after a start whose triads were all
// cancelled, or when the rating dialog is opened on a base with objects only.
const QString kNoConstruct = QStringLiteral("Báze nemá žádný konstrukt, na kterém by šlo objekt hodnotit.");

}  // namespace

// Each private slot runs between init and cleanup on fresh windows. The windows (hlavni_, forms_),
// the recorded dialogs (dialogs_) and helpers such as Path, Bytes, Type, Retype, Click, ClickTab
// and ListNames come from WindowFixture.
class ElicitationDialogsTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  void Write(const QString& file, const QByteArray& bytes) {
    // Opens the file in the fixture's working folder write-only, which replaces any content. Used
    // to plant a consultations file before a base is opened.
    QFile f(Path(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void ClickObject(int row) {
    // Clicks the centre of a row in the main window's object list. In these tests the rating
    // dialog then opens with its Tag equal to that row, so the row is the object's index in sorted
    // order.
    QListView* view = hlavni_->O;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(row, 0)).center());
  }
  void FillStart(const QStringList& names) {
    // Retypes the five start fields with names[0] to names[4]; the list must hold at least five
    // names, and any extra ones are ignored.
    for (int i = 0; i < 5; ++i) Retype(forms_->Zahaj->Edits[i], names[i]);
  }
  // The two status labels, object count first, then construct count. Both are empty on a new base
  // until its first naming OK.
  QStringList Status() { return {hlavni_->StavovyObjects->text(), hlavni_->StavovyConstructs->text()}; }

 private slots:
  void init() {
    // Loads zvirata.tab and zvirata.O from the test data into new windows. It then waits until the
    // main window is active, so clicks and keys sent later reach it.
    CreateWindows(QStringLiteral(KELO_TEST_DATA), {"zvirata.tab", "zvirata.O"});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
  }
  // Destroys the windows so no open dialog, base or recorded notice carries into the next test.
  void cleanup() { DestroyWindows(); }

  // The naming and advice dialogs have a blank title bar. An empty title
  // would not do: the window manager would be given "KELO" in its place.
  void namingAndAdviceDialogsHaveBlankTitles() {
    // The dialog's object name is the failure message, which tells which of the two dialogs
    // failed. The title must be non-empty yet blank once trimmed, that is, whitespace only.
    for (QWidget* dialog : {static_cast<QWidget*>(forms_->Novy), static_cast<QWidget*>(forms_->Dopln)}) {
      QVERIFY2(!dialog->windowTitle().isEmpty(), qPrintable(dialog->objectName()));
      QVERIFY2(dialog->windowTitle().trimmed().isEmpty(), qPrintable(dialog->objectName()));
    }
  }


  // --- Starting a base -----------------------------------------------------

  void newBaseFromFiveNamesToSavedFiles() {
    TZahaj* zahaj = forms_->Zahaj;
    TNovy* novy = forms_->Novy;
    TZadejTab* rating = forms_->ZadejTab;
    // NovaBaze shows Zahaj and returns at once, so its fields can be filled before the script
    // starts.
    hlavni_->NovaBaze->trigger();
    QVERIFY(zahaj->isVisible());
    QCOMPARE(zahaj->windowTitle(), QStringLiteral("Zahájíme tím, že zadáme 5 objektů :"));
    // Surrounding spaces are dropped, so "  Pes  " is later listed as "Pes". The names are then
    // sorted ignoring case: kočka, kůň, Pes, slepice, Žába.
    FillStart({"  Pes  ", "kočka", "Žába", "kůň", "slepice"});

    // Eight steps run in order as their dialogs come up: three answer the naming dialog, one per
    // triad, then five answer the rating dialog, one per object.
    ModalScript script;
    struct Triad {
      QString shown, name, opposite;
    };
    // Each triad is three neighbouring names of the sorted list in a window moving by one (objects
    // 0–2, then 1–3, then 2–4), joined with ",\n".
    const QList<Triad> triads = {
        {"kočka,\nkůň,\nPes", "domácí", "divoké"},
        {"kůň,\nPes,\nslepice", "chlupaté", "nechlupaté"},
        {"Pes,\nslepice,\nŽába", "létá", "nelétá"},
    };
    for (int t = 0; t < 3; ++t) {
      // Captured by value because the steps run later, inside script.Run, after this loop has
      // ended. Each step therefore needs its own copy of t.
      script.Then(novy, [=, this] {
        QCOMPARE(novy->Label1->text(), QStringLiteral("Zadejte nějakou významnou vlastnost, kterou z objektů"));
        QVERIFY(novy->Trojice->isVisible());
        QCOMPARE(novy->Trojice->text(), triads[t].shown);
        QVERIFY(novy->Label3->isVisible());
        QCOMPARE(novy->Edit1->text(), QString());
        QVERIFY(!novy->Edit2->isVisible() && !novy->Label4->isVisible());
        QVERIFY(hlavni_->O->isVisible());
        QVERIFY(!hlavni_->K->isVisible());
        // The counts change only with each OK.
        const QStringList counts = t == 0 ? QStringList{"", ""}
                                          : QStringList{"Počet objektů: 5", QStringLiteral("Počet konstruktů: %1").arg(t)};
        // At t == 0 both labels are still empty; at t == 2 they read 5 objects and 2 constructs.
        QCOMPARE(Status(), counts);
        // The opposite is filled as "ne" plus the name while the user types. Here "lét" gives
        // "nelét"; the user's "x" replaces it; the next letter typed into the name brings back
        // "nelétá", so an edited opposite does not survive a later change of the name.
        if (t == 2) {
          // An edited opposite gives way to the next change of the name.
          Type(novy->Edit1, QStringLiteral("lét"));
          QCOMPARE(novy->Edit2->text(), QStringLiteral("nelét"));
          Retype(novy->Edit2, QStringLiteral("x"));
          Type(novy->Edit1, QStringLiteral("á"));
        } else {
          Type(novy->Edit1, triads[t].name);
        }
        // Holds for all three triads. Only triad 0 then overrides its opposite with "divoké";
        // "nechlupaté" and "nelétá" are kept as generated.
        QCOMPARE(novy->Edit2->text(), QStringLiteral("ne") + triads[t].name);
        QVERIFY(novy->Edit2->isVisible() && novy->Label4->isVisible());
        if (t == 0) Retype(novy->Edit2, triads[t].opposite);
        // Each OK adds the construct and shows the next triad. After the third OK the rating
        // dialog opens for object 0.
        Click(novy->OKBtn);
      });
    }

    // Keys pressed on the slider Mira, which starts at 0 on each tab of a new base, and the text T
    // must then show.
    struct Rating {
      QList<Qt::Key> keys;
      QString shown;
    };
    const QStringList objects = {"kočka", "kůň", "Pes", "slepice", "Žába"};
    // Per object, one entry per construct tab, in the sorted construct order
    // domácí, chlupaté, létá (Czech "ch" follows "h").
    const QList<QList<Rating>> ratings = {
        {{{Qt::Key_Home}, "100"}, {{Qt::Key_Home, Qt::Key_Right, Qt::Key_Right}, "90"}, {{Qt::Key_End}, "-100"}},
        {{{Qt::Key_Home, Qt::Key_PageUp}, "50"}, {{Qt::Key_Home}, "100"}, {{Qt::Key_End}, "-100"}},
        {{{Qt::Key_Home}, "100"}, {{Qt::Key_Home, Qt::Key_PageUp, Qt::Key_Right}, "45"},
         {{Qt::Key_End, Qt::Key_Left}, "-95"}},
        {{{Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, "80"},
         {{Qt::Key_End, Qt::Key_PageDown}, "-50"},
         {{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}, "20"}},
        {{{Qt::Key_End, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}, "-80"},
         {{Qt::Key_End}, "-100"},
         {{Qt::Key_End}, "-100"}},
    };
    const QList<QStringList> poles = {{"domácí", "divoké"}, {"chlupaté", "nechlupaté"}, {"létá", "nelétá"}};
    for (int o = 0; o < 5; ++o) {
      script.Then(rating, [=, this] {
        QVERIFY(hlavni_->K->isVisible());
        // Tag is the object being rated, following the sorted list: 0 for kočka up to 4 for Žába.
        QCOMPARE(rating->Tag, o);
        QCOMPARE(rating->Panel3->text(), objects[o]);
        QCOMPARE(TabTexts(rating->Sesit), (QStringList{"1.", "2.", "3."}));
        // Each object of the round opens on tab 0, whatever tab the previous object was left on.
        QCOMPARE(rating->Sesit->currentIndex(), 0);
        for (int k = 0; k < 3; ++k) {
          if (k > 0) ClickTab(rating->Sesit, k);
          QCOMPARE(rating->Sesit->currentIndex(), k);
          QCOMPARE(rating->ZP->text(), poles[k][0]);
          QCOMPARE(rating->KP->text(), poles[k][1]);
          QCOMPARE(rating->T->text(), QStringLiteral("0"));
          // T shows the negated slider value. The slider runs from -100 to 100; an arrow moves it
          // by 5 and a page key by 50. Example: Home, PageUp, Right goes -100, -50, -45 and shows
          // 45. End, Left goes 100, 95 and shows -95. Four Lefts from 0 give -20 and show 20.
          for (const Qt::Key key : ratings[o][k].keys) QTest::keyClick(rating->Mira, key);
          QCOMPARE(rating->T->text(), ratings[o][k].shown);
          // Stored at once, before OK, and the same value reads back through both ObjectValue and
          // ConstructValue.
          QCOMPARE(hlavni_->Base().ObjectValue(o, k), ratings[o][k].shown.toInt());
          QCOMPARE(hlavni_->Base().ConstructValue(o, k), ratings[o][k].shown.toInt());
        }
        // The save advice must not appear before the last object's OK.
        QVERIFY(dialogs_->notices.isEmpty());
        Click(rating->OKBtn);
      });
    }

    // The run starts with Zahaj's OK, which opens the first naming dialog.
    const QString problem = script.Run([&] { Click(zahaj->OKBtn); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!zahaj->isVisible());
    // Exactly one notice comes after the round: the advice to save.
    QCOMPARE(dialogs_->notices, QStringList{kSaveAdvice});
    QCOMPARE(ListNames(hlavni_->O), objects);
    QCOMPARE(ListNames(hlavni_->K), (QStringList{"domácí", "chlupaté", "létá"}));
    QVERIFY(hlavni_->O->isVisible() && hlavni_->K->isVisible());
    QCOMPARE(Status(), (QStringList{"Počet objektů: 5", "Počet konstruktů: 3"}));
    // The new base has no file name yet, so the save below takes its name from
    // dialogs_->saveAnswers.
    QCOMPARE(hlavni_->CurrentFileName(), QString());

    // Queued answer for the save-file question. The name has no extension, and the save writes
    // nova.tab and nova.O.
    dialogs_->saveAnswers << Path("nova");
    hlavni_->Ulozit->trigger();
    QVERIFY(dialogs_->questions.isEmpty());
    // One CRLF row per construct in list order: name, opposite, then the five objects' ratings in
    // sorted object order, separated by tabs. The first row holds 100, 50, 100, 80 and -80, as
    // entered for domácí above.
    QCOMPARE(Bytes("nova.tab"), QByteArray("dom\xe1""c\xed\tdivok\xe9\t100\t50\t100\t80\t-80\r\n"
                                           "chlupat\xe9\tnechlupat\xe9\t90\t100\t45\t-50\t-100\r\n"
                                           "l\xe9t\xe1\tnel\xe9t\xe1\t-100\t-100\t-95\t20\t-100\r\n"));
    // The object names in sorted order, one per CRLF line.
    QCOMPARE(Bytes("nova.O"), QByteArray("ko\xe8ka\r\nk\xf9\xf2\r\nPes\r\nslepice\r\n\x8e\xe1""ba\r\n"));
  }

  void startRefusesTheUpperOfTwoEqualNamesUntilReplaced() {
    TZahaj* zahaj = forms_->Zahaj;
    TNovy* novy = forms_->Novy;
    hlavni_->NovaBaze->trigger();
    // "Kocka" and "kocka" differ only in case and count as one name. The one in field 0 is
    // refused; the other four names are taken.
    FillStart({"Kocka", "kocka", "Pes", "Kůň", "Žába"});
    // An empty script: no dialog may come up, because this OK stops at the refusal.
    QString problem = ModalScript().Run([&] { Click(zahaj->OKBtn); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(zahaj->isVisible());
    // The four accepted names are already in the base, though Zahaj stays open and the object list
    // stays hidden.
    QCOMPARE(ListNames(hlavni_->O), (QStringList{"kocka", "Kůň", "Pes", "Žába"}));
    QVERIFY(!hlavni_->O->isVisible());
    // This refusal is shown beside the field, not as a notice.
    QVERIFY(dialogs_->notices.isEmpty());
    QCOMPARE(zahaj->Edits[0]->text(), QStringLiteral("Kocka"));

    // Replacing the refused name lets the next OK go on; the names already taken are not added a
    // second time.
    Retype(zahaj->Edits[0], QStringLiteral("Slepice"));
    // Every triad left with Storno: the position still moves on.
    ModalScript script;
    // Storno on a triad adds no construct, but the next naming dialog still shows the following
    // triad.
    for (const QString triad : {"kocka,\nKůň,\nPes", "Kůň,\nPes,\nSlepice", "Pes,\nSlepice,\nŽába"}) {
      script.Then(novy, [=] {
        QCOMPARE(novy->Trojice->text(), triad);
        Type(novy->Edit1, QStringLiteral("zbytečné"));
        Click(novy->Storno);
      });
    }
    problem = script.Run([&] { Click(zahaj->OKBtn); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!zahaj->isVisible());
    QCOMPARE(ListNames(hlavni_->O), (QStringList{"kocka", "Kůň", "Pes", "Slepice", "Žába"}));
    QCOMPARE(hlavni_->Base().ConstructCount(), 0);
    // With no construct, the user is told so before the save advice.
    QCOMPARE(dialogs_->notices, (QStringList{kNoConstruct, kSaveAdvice}));
  }

  void startRefusesAnEntry_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("explained");
    // Each row puts the entry into field 2. Only the name outside Windows-1250 gets a notice, and
    // that notice quotes its first character.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("only spaces") << QStringLiteral("   ") << false;
    QTest::newRow("outside Windows-1250") << QStringLiteral("日本") << true;
  }
  void startRefusesAnEntry() {
    QFETCH(QString, entry);
    QFETCH(bool, explained);
    TZahaj* zahaj = forms_->Zahaj;
    hlavni_->NovaBaze->trigger();
    FillStart({"Pes", "kočka", entry, "kůň", "slepice"});
    // The field holds the entry exactly as typed, spaces included; only the OK refuses it.
    QCOMPARE(zahaj->Edits[2]->text(), entry);
    const QString problem = ModalScript().Run([&] { Click(zahaj->OKBtn); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(zahaj->isVisible());
    // The other four names are taken on the refused OK.
    QCOMPARE(ListNames(hlavni_->O), (QStringList{"kočka", "kůň", "Pes", "slepice"}));
    QCOMPARE(dialogs_->notices.size(), explained ? 1 : 0);
    if (explained) QVERIFY2(dialogs_->notices[0].contains(QStringLiteral("日")), qPrintable(dialogs_->notices[0]));
    // Storno drops the objects this start had already taken.
    QTest::mouseClick(zahaj->CancelBtn, Qt::LeftButton);
    // Cancelling empties the base and the object list; the check below finds no row.
    QVERIFY(!zahaj->isVisible());
    QVERIFY(hlavni_->Base().empty());
    QCOMPARE(hlavni_->O->model()->rowCount(), 0);
  }

  void stornoLeavesTheBaseEmptyAndTheListsHidden() {
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    // The base has an unsaved change here, so NovaBaze asks first.
    hlavni_->Base().SetValue(-5, 0, 0);  // something to save
    // Answers the save question with no, so nothing is written before the start dialog opens.
    dialogs_->confirmAnswers << false;
    hlavni_->NovaBaze->trigger();
    QCOMPARE(dialogs_->questions, QStringList{"Uložit bázi znalostí?"});
    FillStart({"a", "b", "c", "d", "e"});
    QTest::mouseClick(forms_->Zahaj->CancelBtn, Qt::LeftButton);
    QVERIFY(!forms_->Zahaj->isVisible());
    QVERIFY(hlavni_->Base().empty());
    QCOMPARE(hlavni_->O->model()->rowCount(), 0);
    QVERIFY(!hlavni_->O->isVisible() && !hlavni_->K->isVisible());
    QVERIFY(hlavni_->Ulozit->isEnabled());
    QCOMPARE(hlavni_->Tag, 1);
    // Nothing rewrites the status until a naming dialog's OK.
    QCOMPARE(Status(), (QStringList{"Počet objektů: 5", "Počet konstruktů: 3"}));
    QVERIFY(dialogs_->notices.isEmpty());
  }

  // Enter moves from field to field and in the last one presses OK.
  void startEnterMovesOnThenPressesOk() {
    TZahaj* zahaj = forms_->Zahaj;
    hlavni_->NovaBaze->trigger();
    // Polls until Zahaj is the active window; key events go to the focus widget and could
    // otherwise land in another window.
    QTRY_VERIFY(zahaj->isActiveWindow());
    const QStringList names = {"Pes", "kočka", "Žába", "kůň", "slepice"};
    for (int i = 0; i < 4; ++i) {
      // Focus starts in field 0, and each Enter moves it one field on. OK stays the default
      // button, yet Enter in fields 0–3 does not press it: the dialog stays open and the base
      // stays empty.
      QCOMPARE(QApplication::focusWidget(), zahaj->Edits[i]);
      QVERIFY(zahaj->OKBtn->isDefault());
      TypeToFocus(names[i]);
      Press(Qt::Key_Return);
      QVERIFY(zahaj->isVisible());
      QVERIFY(hlavni_->Base().empty());
    }
    QCOMPARE(QApplication::focusWidget(), zahaj->Edits[4]);
    TypeToFocus(names[4]);
    ModalScript script;
    for (int t = 0; t < 3; ++t) script.Then(forms_->Novy, [this] { Click(forms_->Novy->Storno); });
    // Enter in the last field presses OK, and the script cancels all three triads.
    const QString problem = script.Run([] { Press(Qt::Key_Return); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!zahaj->isVisible());
    QCOMPARE(ListNames(hlavni_->O), (QStringList{"kočka", "kůň", "Pes", "slepice", "Žába"}));
    QCOMPARE(dialogs_->notices, (QStringList{kNoConstruct, kSaveAdvice}));
  }

  // Enter on a focused button presses that button, which shows it is the one.
  void startEnterPressesTheFocusedButton_data() {
    QTest::addColumn<bool>("onOk");
    QTest::newRow("OK") << true;
    QTest::newRow("Storno") << false;
  }
  void startEnterPressesTheFocusedButton() {
    QFETCH(bool, onOk);
    TZahaj* zahaj = forms_->Zahaj;
    hlavni_->NovaBaze->trigger();
    QTRY_VERIFY(zahaj->isActiveWindow());
    FillStart({"a", "b", "c", "d", "e"});
    zahaj->Edits[4]->setFocus();
    // From field 4, one Tab reaches OK and a second Tab reaches Storno.
    Press(Qt::Key_Tab);
    if (!onOk) Press(Qt::Key_Tab);
    QPushButton* focused = onOk ? zahaj->OKBtn : zahaj->CancelBtn;
    QPushButton* other = onOk ? zahaj->CancelBtn : zahaj->OKBtn;
    QCOMPARE(QApplication::focusWidget(), focused);
    // A focused push button becomes the default and the other loses it, so Enter goes to the
    // focused one.
    QVERIFY(focused->isDefault());
    QVERIFY(!other->isDefault());
    ModalScript script;
    // On Storno no naming dialog may open, so the script stays empty.
    if (onOk)
      for (int t = 0; t < 3; ++t) script.Then(forms_->Novy, [this] { Click(forms_->Novy->Storno); });
    const QString problem = script.Run([] { Press(Qt::Key_Return); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!zahaj->isVisible());
    QCOMPARE(hlavni_->Base().O().size(), onOk ? 5 : 0);
    QCOMPARE(dialogs_->notices, onOk ? (QStringList{kNoConstruct, kSaveAdvice}) : QStringList());
  }

  void startMarksAndFocusesTheRefusedField_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("refused");
    QTest::addColumn<int>("notices");
    // Shown beside the field; a part of it for a name the files cannot hold.
    QTest::addColumn<QString>("reason");
    // "Kocka" in field 1 and "kocka" in field 3 are one name. Field 3 is refused, and its reason
    // names the 2nd object, counting fields from 1.
    QTest::newRow("repeat of an earlier name") << QStringList{"Pes", "Kocka", "kůň", "kocka", "Žába"} << 3 << 0
                                               << QStringLiteral("Stejné jméno jako 2. objekt.");
    // 日本 is refused with one notice, and the reason beside field 3 contains 日.
    QTest::newRow("name the files cannot hold") << QStringList{"Pes", "kočka", "kůň", "日本", "Žába"} << 3 << 1
                                                << QStringLiteral("日");
    // An empty field 2 is refused without a notice.
    QTest::newRow("empty") << QStringList{"Pes", "kočka", "", "kůň", "Žába"} << 2 << 0 << QStringLiteral("Jméno chybí.");
  }
  void startMarksAndFocusesTheRefusedField() {
    QFETCH(QStringList, names);
    QFETCH(int, refused);
    QFETCH(int, notices);
    QFETCH(QString, reason);
    TZahaj* zahaj = forms_->Zahaj;
    hlavni_->NovaBaze->trigger();
    QTRY_VERIFY(zahaj->isActiveWindow());
    FillStart(names);
    // No script here: the OK only refuses, so no naming dialog can open.
    Click(zahaj->OKBtn);
    QVERIFY(zahaj->isVisible());
    QCOMPARE(dialogs_->notices.size(), notices);
    // Focus moves to the refused field so the user can type straight into it.
    QCOMPARE(QApplication::focusWidget(), zahaj->Edits[refused]);
    for (int i = 0; i < 5; ++i) {
      // Only the refused field carries the "refused" property, and only its reason label in Duvody
      // is visible.
      QCOMPARE(zahaj->Edits[i]->property("refused").toBool(), i == refused);
      QCOMPARE(zahaj->Duvody[i]->isVisible(), i == refused);
    }
    QVERIFY2(zahaj->Duvody[refused]->text().contains(reason), qPrintable(zahaj->Duvody[refused]->text()));
    // The refused field's tooltip repeats the reason text.
    QCOMPARE(zahaj->Edits[refused]->toolTip(), zahaj->Duvody[refused]->text());
    // The user sees the mark: a red frame on the refused field only.
    const auto frameIsRed = [](QLineEdit* edit) {
      // Samples the pixel at x = 1, halfway down, on the field's frame. Red above 150 with green
      // and blue under 80 counts as red.
      const QColor edge = edit->grab().toImage().pixelColor(1, edit->height() / 2);
      return edge.red() > 150 && edge.green() < 80 && edge.blue() < 80;
    };
    QVERIFY(frameIsRed(zahaj->Edits[refused]));
    // (refused + 1) % 5 picks another field within 0..4; for refused 3 that is field 4.
    QVERIFY(!frameIsRed(zahaj->Edits[(refused + 1) % 5]));

    // The first key typed into the refused field clears its mark and hides its reason.
    TypeToFocus(QStringLiteral("x"));
    QVERIFY(!zahaj->Edits[refused]->property("refused").toBool());
    QVERIFY(!zahaj->Duvody[refused]->isVisible());
    Retype(zahaj->Edits[refused], QStringLiteral("Slepice"));
    ModalScript script;
    for (int t = 0; t < 3; ++t) script.Then(forms_->Novy, [this] { Click(forms_->Novy->Storno); });
    const QString problem = script.Run([&] { Click(zahaj->OKBtn); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!zahaj->isVisible());
    QCOMPARE(hlavni_->Base().O().size(), 5);
  }

  // After an OK that refused a name, correcting that field and an accepted
  // one starts the base with exactly the five names the fields show.
  void startTakesTheFieldsAsTheyStandOnEveryOk() {
    TZahaj* zahaj = forms_->Zahaj;
    TNovy* novy = forms_->Novy;
    hlavni_->NovaBaze->trigger();
    FillStart({"Kocka", "kocka", "Pes", "Kůň", "Žába"});
    Click(zahaj->OKBtn);
    QVERIFY(zahaj->isVisible());
    // Four names are taken; "Kocka" in field 0 is refused.
    QCOMPARE(hlavni_->Base().O().size(), 4);
    Retype(zahaj->Edits[0], QStringLiteral("Slepice"));
    // Field 2 held "Pes", which is already in the base; replacing it must drop "Pes".
    Retype(zahaj->Edits[2], QStringLiteral("Koza"));
    ModalScript script;
    // The triads show "Koza" and no "Pes", so the second OK builds from the five fields as they
    // now stand, not from what the first OK stored.
    for (const QString triad : {"kocka,\nKoza,\nKůň", "Koza,\nKůň,\nSlepice", "Kůň,\nSlepice,\nŽába"}) {
      script.Then(novy, [=] {
        QCOMPARE(novy->Trojice->text(), triad);
        Click(novy->Storno);
      });
    }
    const QString problem = script.Run([&] { Click(zahaj->OKBtn); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!zahaj->isVisible());
    QCOMPARE(ListNames(hlavni_->O), (QStringList{"kocka", "Koza", "Kůň", "Slepice", "Žába"}));
    for (int o = 0; o < 5; ++o) QCOMPARE(hlavni_->Base().O()[o].Values.size(), std::size_t{3});
  }

  // --- Rating dialog -------------------------------------------------------

  void sliderStoresTheNegatedPosition_data() {
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<QString>("shown");
    // kočka on domácí starts at 60, i.e. the slider at -60.
    QTest::newRow("far left") << QList<Qt::Key>{Qt::Key_Home} << QStringLiteral("100");
    QTest::newRow("far right") << QList<Qt::Key>{Qt::Key_End} << QStringLiteral("-100");
    QTest::newRow("middle") << QList<Qt::Key>{Qt::Key_Home, Qt::Key_PageUp, Qt::Key_PageUp} << QStringLiteral("0");
    QTest::newRow("arrow right") << QList<Qt::Key>{Qt::Key_Right} << QStringLiteral("55");
    QTest::newRow("arrow left") << QList<Qt::Key>{Qt::Key_Left} << QStringLiteral("65");
    QTest::newRow("page up") << QList<Qt::Key>{Qt::Key_PageUp} << QStringLiteral("10");
    QTest::newRow("page down") << QList<Qt::Key>{Qt::Key_End, Qt::Key_PageDown} << QStringLiteral("-50");
  }
  void sliderStoresTheNegatedPosition() {
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(QString, shown);
    // Opens the zvirata base through the menu; an empty result means it opened.
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    // Snapshot of the grid file: slider moves must not write it.
    const QByteArray grid = Bytes("zvirata.tab");
    TZadejTab* rating = forms_->ZadejTab;
    ModalScript script;
    script.Then(rating, [=, this] {
      QCOMPARE(rating->T->text(), QStringLiteral("60"));
      QCOMPARE(rating->Mira->value(), -60);
      for (const Qt::Key key : keys) {
        QTest::keyClick(rating->Mira, key);
        // Stored with every move, not at OK.
        QCOMPARE(hlavni_->Base().ObjectValue(0, 0), -rating->Mira->value());
        QCOMPARE(hlavni_->Base().ConstructValue(0, 0), -rating->Mira->value());
      }
      QCOMPARE(rating->T->text(), shown);
      Click(rating->OKBtn);
    });
    // Opens the rating dialog on object 0; all checks read construct 0.
    const QString problem = script.Run([&] { ClickObject(0); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(hlavni_->Base().ObjectValue(0, 0), shown.toInt());
    // The object's rating on another construct stays as loaded.
    QCOMPARE(hlavni_->Base().ObjectValue(0, 1), 100);
    // The new ratings are held in memory only; the file is unchanged until a save.
    QCOMPARE(Bytes("zvirata.tab"), grid);
  }

  void ratingOpensOnTheNamingDialogsTab_data() {
    // novyTag is the naming dialog's Tag, which picks the tab the rating dialog opens on. Values
    // outside 0..2 fall back to tab 0.
    QTest::addColumn<int>("novyTag");
    QTest::addColumn<int>("tab");
    QTest::newRow("second construct") << 1 << 1;
    QTest::newRow("third construct") << 2 << 2;
    QTest::newRow("past the last tab") << 3 << 0;
    QTest::newRow("negative") << -1 << 0;
  }
  void ratingOpensOnTheNamingDialogsTab() {
    QFETCH(int, novyTag);
    QFETCH(int, tab);
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    forms_->Novy->Tag = novyTag;
    TZadejTab* rating = forms_->ZadejTab;
    const QList<QStringList> shown = {{"domácí", "divoké", "100"}, {"chlupaté", "lysé", "100"}, {"létá", "neletí", "-100"}};
    ModalScript script;
    script.Then(rating, [=, this] {
      QCOMPARE(rating->Tag, 2);
      QCOMPARE(rating->Panel3->text(), QStringLiteral("pes"));
      QCOMPARE(TabTexts(rating->Sesit), (QStringList{"1.", "2.", "3."}));
      QCOMPARE(rating->Sesit->currentIndex(), tab);
      // Starts on the opening tab, then visits the others in mixed order and returns to 2,
      // checking poles and value each time.
      for (int k : {tab, 0, 2, 1, 2}) {
        // ClickTab is used only when the tab has to change.
        if (k != rating->Sesit->currentIndex()) ClickTab(rating->Sesit, k);
        QCOMPARE(rating->Sesit->currentIndex(), k);
        QCOMPARE((QStringList{rating->ZP->text(), rating->KP->text(), rating->T->text()}), shown[k]);
      }
      Click(rating->OKBtn);
    });
    const QString problem = script.Run([&] { ClickObject(2); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Looking at the tabs stored nothing new.
    for (int k = 0; k < 3; ++k) QCOMPARE(hlavni_->Base().ObjectValue(2, k), shown[k][2].toInt());
  }

  // Coming back from another application keeps the user's tab; coming from
  // another window of the program shows the construct that window chose.
  void ratingKeepsItsTabWhenTheUserReturnsAndNothingChanged() {
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    forms_->Novy->Tag = 0;
    TZadejTab* rating = forms_->ZadejTab;
    // The dialog's Tag picks the object; Novy's Tag 0 is the construct the dialog goes to whenever
    // it has to choose.
    rating->Tag = 1;
    // Shown without a modal loop, so the test can continue and send events to it.
    rating->ShowModeless();
    QVERIFY(rating->isVisible());
    ClickTab(rating->Sesit, 2);
    // Sends WindowActivate directly rather than switching windows, so the outcome does not depend
    // on the window manager.
    const auto activate = [](QWidget* window) {
      QEvent activation(QEvent::WindowActivate);
      QCoreApplication::sendEvent(window, &activation);
    };
    activate(rating);
    // An activation with no other window of the program activated before it keeps the tab the user
    // clicked.
    QCOMPARE(rating->Sesit->currentIndex(), 2);
    // Nor from another window of the program where nothing changed.
    activate(hlavni_.get());
    activate(rating);
    QCOMPARE(rating->Sesit->currentIndex(), 2);
    // A rating changed there brings the dialog back to the wanted construct.
    hlavni_->Base().SetValue(40, 0, 0);
    activate(hlavni_.get());
    activate(rating);
    QCOMPARE(rating->Sesit->currentIndex(), 0);
    rating->hide();
  }

  void ratingOutsideTheScaleShowsAtTheNearerEnd_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("above") << 150 << QStringLiteral("100");
    QTest::newRow("below") << -250 << QStringLiteral("-100");
  }
  void ratingOutsideTheScaleShowsAtTheNearerEnd() {
    QFETCH(int, stored);
    QFETCH(QString, shown);
    // The file holds 150 for České Budějovice on velké.
    CopyIn(QStringLiteral(KELO_TEST_DATA "/cli"), {"mimo_rozsah.tab", "mimo_rozsah.O"});
    QVERIFY(OpenThroughMenu("mimo_rozsah.tab").isEmpty());
    QCOMPARE(hlavni_->Base().ObjectValue(1, 1), 150);
    // Replaces the loaded 150 with the row's value, so each end of the scale is tried.
    hlavni_->Base().SetValue(stored, 1, 1);
    // Opens on tab 1, the construct velké.
    forms_->Novy->Tag = 1;
    TZadejTab* rating = forms_->ZadejTab;
    ModalScript script;
    script.Then(rating, [=] {
      QCOMPARE(rating->ZP->text(), QStringLiteral("velké"));
      // 150 shows "100" and -250 shows "-100"; the slider stands at the negation of what is shown.
      QCOMPARE(rating->T->text(), shown);
      QCOMPARE(rating->Mira->value(), -shown.toInt());
      Click(rating->OKBtn);
    });
    const QString problem = script.Run([&] { ClickObject(1); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // After OK the base holds the shown value: 150 becomes 100, and -250 becomes -100.
    QCOMPARE(hlavni_->Base().ObjectValue(1, 1), shown.toInt());
    QCOMPARE(hlavni_->Base().ConstructValue(1, 1), shown.toInt());
  }

  void ratingNeedsAConstructAndAnObject_data() {
    // Rows: a base with one object and no construct; an object index one past zvirata's five
    // objects; a negative index.
    QTest::addColumn<bool>("withConstructs");
    QTest::addColumn<int>("object");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no construct") << false << 0 << kNoConstruct;
    QTest::newRow("object past the end") << true << 5 << QStringLiteral("Objekt k hodnocení v bázi není.");
    QTest::newRow("negative object") << true << -1 << QStringLiteral("Objekt k hodnocení v bázi není.");
  }
  void ratingNeedsAConstructAndAnObject() {
    QFETCH(bool, withConstructs);
    QFETCH(int, object);
    QFETCH(QString, notice);
    if (withConstructs)
      QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    else
      QVERIFY(hlavni_->Base().AddNewObject("Brno").ok());
    TZadejTab* rating = forms_->ZadejTab;
    rating->Tag = object;
    // ShowModal refuses before the dialog appears. The script has no step, and only the notice is
    // given.
    const QString problem = ModalScript().Run([&] { rating->ShowModal(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!rating->isVisible());
    QCOMPARE(dialogs_->notices, QStringList{notice});
  }

  // Another object clicked while the dialog is still up beside the main
  // window: the slider shows that object's rating at once, and a modal
  // showing makes the dialog modal.
  void ratingDialogShownAgainWhileUpShowsTheNewObject() {
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    KnowledgeBase& base = hlavni_->Base();
    // A different rating on construct 0 for each of objects 0 to 2, so the slider shows which
    // object is loaded.
    base.SetValue(30, 0, 0);
    base.SetValue(-70, 1, 0);
    base.SetValue(55, 2, 0);
    forms_->Novy->Tag = 0;
    TZadejTab* rating = forms_->ZadejTab;
    rating->Tag = 0;
    rating->ShowModeless();
    // The negated slider value is the rating, 30 for object 0.
    QCOMPARE(-rating->Mira->value(), 30);
    rating->Tag = 1;
    // Showing again while visible reloads the slider for object 1: the slider moves to 70, and T
    // reads "-70".
    rating->ShowModeless();
    QVERIFY(rating->isVisible());
    QCOMPARE(-rating->Mira->value(), -70);
    QCOMPARE(rating->T->text(), QStringLiteral("-70"));
    rating->Tag = 2;
    bool checked = false;
    ModalScript script;
    // Captured by reference: Run is called within this scope, and checked must be set by the step.
    script.Then(rating, [&] {
      QVERIFY(rating->isModal());
      QCOMPARE(-rating->Mira->value(), 55);
      checked = true;
      rating->OKBtn->click();
    });
    // ShowModal on the dialog that is still up turns it modal and loads object 2.
    QCOMPARE(script.Run([&] { rating->ShowModal(); }), QString());
    QVERIFY(checked);
    // Nothing was stored from a stale slider position.
    QCOMPARE(base.ObjectValue(0, 0), 30);
    QCOMPARE(base.ObjectValue(1, 0), -70);
    QCOMPARE(base.ObjectValue(2, 0), 55);
  }

  // The slider has the focus from the start, so the arrow keys rate; Enter
  // presses OK from the slider and from the search box alike.
  void ratingKeyboardPath() {
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    forms_->Novy->Tag = 0;
    TZadejTab* rating = forms_->ZadejTab;
    rating->Tag = 0;
    // The rating of object 0 on construct 0 before both passes. Only the first pass moves it, one
    // step of 5 down, clamped at -100; a loaded 60 would end at 55.
    const int before = hlavni_->Base().ObjectValue(0, 0);
    // First pass: Right, then Enter on the slider. Second pass: focus moves to the search box
    // Hledej, and Enter is pressed without typing. Both must close the dialog.
    for (const bool fromSearch : {false, true}) {
      bool closed = false;
      ModalScript script;
      script.Then(rating, [&] {
        QTRY_VERIFY(rating->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(rating->Mira));
        if (!fromSearch) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        if (fromSearch) rating->Hledej->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Read inside the step, before Run returns, so it tells whether Enter closed the dialog at
        // once.
        closed = !rating->isVisible();
      });
      QCOMPARE(script.Run([&] { rating->ShowModal(); }), QString());
      QVERIFY2(closed, fromSearch ? "from the search box" : "from the slider");
    }
    // Right moves towards the opposite pole: the stored rating goes down a step.
    QCOMPARE(hlavni_->Base().ObjectValue(0, 0), std::max(-100, before - 5));
  }

  // The construct box is as wide as its entries: a name of ordinary length
  // shows whole, a very long one cut in the middle, its number and its
  // opposite in view, whole in the tooltip and while the box is edited.
  void ratingConstructBoxShowsNamesWholeOrCutInTheMiddle() {
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    KnowledgeBase& base = hlavni_->Base();
    const QString ordinary = QStringLiteral("žije převážně ve vodě");
    const QString longName = QStringLiteral("má srst tak hustou a dlouhou, že v ní přečká i tu nejtužší zimu na horách");
    // AddNewConstruct takes std::string; toStdString gives UTF-8.
    QVERIFY(base.AddNewConstruct(ordinary.toStdString(), "na souši").ok());
    QVERIFY(base.AddNewConstruct(longName.toStdString(), "lysé až holé").ok());
    // After these direct base changes the lists are refreshed before the dialog is shown, as in
    // the later tests.
    hlavni_->RefreshLists();
    forms_->Novy->Tag = 0;
    TZadejTab* rating = forms_->ZadejTab;
    rating->Tag = 0;
    rating->ShowModeless();
    QTRY_VERIFY(rating->isActiveWindow());
    QComboBox* box = rating->Hledej;
    const auto showTab = [&](const QString& name) {
      // Looks the construct up by name in the sorted list. A missing name returns an empty string,
      // which the checks after each call reject.
      const int k = base.K().IndexOf(name.toStdString());
      if (k < 0) return QString();
      ClickTab(rating->Sesit, k);
      // Delivers posted events, so any deferred update of the box text is in place before it is
      // read.
      QCoreApplication::sendPostedEvents();
      return box->itemText(k);
    };
    // Focus on the slider, away from the box, so the box shows its display form.
    rating->Mira->setFocus();
    const QString whole = showTab(ordinary);
    QVERIFY(!whole.isEmpty());
    QCOMPARE(box->lineEdit()->text(), whole);
    QVERIFY(box->toolTip().contains(whole));
    const QString entry = showTab(longName);
    QVERIFY(!entry.isEmpty());
    const QString shown = box->lineEdit()->text();
    // U+2026, the ellipsis, marks where the middle was cut.
    QVERIFY2(shown != entry && shown.contains(QChar(0x2026)), qPrintable(shown));
    // The entry's first three characters, its "N. " number with this base's few constructs, stay
    // in view.
    QVERIFY(shown.startsWith(entry.left(3)));
    // The end of the entry, the opposite "lysé až holé", stays in view.
    QVERIFY(shown.endsWith(QStringLiteral("holé")));
    // The cut text fits within the line edit's inner width.
    QVERIFY(box->lineEdit()->fontMetrics().horizontalAdvance(shown) <= box->lineEdit()->contentsRect().width());
    QVERIFY(box->toolTip().contains(entry));
    box->setFocus();
    // While the box has focus it shows the whole entry, so it can be edited.
    QCOMPARE(box->lineEdit()->text(), entry);
    rating->Mira->setFocus();
    // Polled: the cut text may return only after the focus change is handled.
    QTRY_COMPARE(box->lineEdit()->text(), shown);
    rating->hide();
  }

  void ratingTabsShowThePolesAndFollowTheConstructs() {
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    TZadejTab* rating = forms_->ZadejTab;
    rating->Tag = 0;
    rating->ShowModeless();
    QCOMPARE(TabTexts(rating->Sesit), (QStringList{"1.", "2.", "3."}));
    QCOMPARE(TabToolTips(rating->Sesit), (QStringList{"domácí / divoké", "chlupaté / lysé", "létá / neletí"}));
    // Search box entries are numbered from 1, like the tabs, and show name and opposite.
    QCOMPARE(Entries(rating->Hledej),
             (QStringList{"1. domácí / divoké", "2. chlupaté / lysé", "3. létá / neletí"}));
    ClickTab(rating->Sesit, 2);
    QCOMPARE(rating->Hledej->currentText(), QStringLiteral("3. létá / neletí"));
    // Opening again on the same constructs keeps the tabs as they were built.
    rating->Sesit->setTabData(0, 42);
    rating->hide();
    rating->ShowModeless();
    QCOMPARE(rating->Sesit->tabData(0).toInt(), 42);
    rating->hide();
    // A renamed construct and a new one show at the next opening.
    QVERIFY(hlavni_->Base().ReplaceConstruct(0, "zdomácnělé", "divoké").ok());
    QVERIFY(hlavni_->Base().AddNewConstruct("běhá", "neběhá").ok());
    hlavni_->RefreshLists();
    // Tag 3 now falls within the four tabs, so the dialog opens on the 4th, "zdomácnělé".
    forms_->Novy->Tag = 3;
    rating->ShowModeless();
    QCOMPARE(TabTexts(rating->Sesit), (QStringList{"1.", "2.", "3.", "4."}));
    QCOMPARE(TabToolTips(rating->Sesit),
             (QStringList{"běhá / neběhá", "chlupaté / lysé", "létá / neletí", "zdomácnělé / divoké"}));
    QCOMPARE(Entries(rating->Hledej), (QStringList{"1. běhá / neběhá", "2. chlupaté / lysé", "3. létá / neletí",
                                                   "4. zdomácnělé / divoké"}));
    QCOMPARE(rating->Sesit->currentIndex(), 3);
    QCOMPARE(rating->Hledej->currentText(), QStringLiteral("4. zdomácnělé / divoké"));
    QCOMPARE(rating->ZP->text(), QStringLiteral("zdomácnělé"));
    rating->hide();
  }

  // The groove is filled from the centre toward the handle: a full rating
  // shows a full half, a neutral one no fill.
  void ratingSliderFillsFromTheCentre_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("leftFilled");
    QTest::addColumn<bool>("rightFilled");
    // Positive ratings put the slider below 0, so its handle sits left of centre and the fill runs
    // leftward.
    QTest::newRow("100") << 100 << true << false;
    QTest::newRow("50") << 50 << true << false;
    QTest::newRow("0") << 0 << false << false;
    QTest::newRow("-50") << -50 << false << true;
    QTest::newRow("-100") << -100 << false << true;
  }
  void ratingSliderFillsFromTheCentre() {
    QFETCH(int, stored);
    QFETCH(bool, leftFilled);
    QFETCH(bool, rightFilled);
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    hlavni_->Base().SetValue(stored, 0, 0);
    forms_->Novy->Tag = 0;
    TZadejTab* rating = forms_->ZadejTab;
    rating->Tag = 0;
    rating->ShowModeless();
    QCOMPARE(rating->T->text(), QString::number(stored));
    const QImage image = rating->Mira->grab().toImage();
    // The fill looked for is the slider palette's Highlight colour.
    const QColor fill = rating->Mira->palette().color(QPalette::Highlight);
    // Samples columns at 35 % and 65 % of the width, between the centre and each end; for a
    // 200-pixel slider these are x = 70 and x = 130. At a rating of 50 the slider stands at -50,
    // about a quarter of the way in, so the fill from the centre crosses 35 %. At 0 neither column
    // is filled.
    QCOMPARE(ColumnHasColour(image, image.width() * 35 / 100, fill), leftFilled);
    QCOMPARE(ColumnHasColour(image, image.width() * 65 / 100, fill), rightFilled);
    rating->hide();
  }

  // With hundreds of constructs the drop-down reaches any of them by a part
  // of its name or by its number, without stepping through the tabs.
  void ratingDropDownReachesAFarConstruct() {
    KnowledgeBase& base = hlavni_->Base();
    QVERIFY(base.AddNewObject("pes").ok());
    // 300 constructs named "vlastnost 000" to "vlastnost 299", except number 286, which also
    // carries "Modrá". The three-digit padding keeps the sorted index equal to k.
    for (int k = 0; k < 300; ++k) {
      const QString name = k == 286 ? QStringLiteral("vlastnost 286 Modrá")
                                    : QStringLiteral("vlastnost %1").arg(k, 3, 10, QLatin1Char('0'));
      // Each opposite is "ne" plus the name.
      QVERIFY(base.AddNewConstruct(name.toStdString(), "ne" + name.toStdString()).ok());
    }
    hlavni_->RefreshLists();
    forms_->Novy->Tag = 0;
    TZadejTab* rating = forms_->ZadejTab;
    rating->Tag = 0;
    rating->ShowModeless();
    QTRY_VERIFY(rating->isActiveWindow());
    QComboBox* hledej = rating->Hledej;
    // One entry per construct, all 300 of them.
    QCOMPARE(hledej->count(), 300);
    QCOMPARE(hledej->currentText(), QStringLiteral("1. vlastnost 000 / nevlastnost 000"));

    // Clicks into the box's text, and Ctrl+A then selects it, so the typing replaces the current
    // entry.
    QTest::mouseClick(hledej->lineEdit(), Qt::LeftButton);
    Press(Qt::Key_A, Qt::ControlModifier);
    // "mODR" matches "Modrá" ignoring case and from inside the name; exactly one entry is offered.
    TypeToFocus(QStringLiteral("mODR"));
    QAbstractItemView* offered = hledej->completer()->popup();
    QTRY_VERIFY(offered->isVisible());
    QCOMPARE(hledej->completer()->completionCount(), 1);
    // Down picks the single offered entry, and Return confirms it: tab 286, shown as entry 287.
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    QCOMPARE(rating->Sesit->currentIndex(), 286);
    QCOMPARE(rating->ZP->text(), QStringLiteral("vlastnost 286 Modrá"));
    QCOMPARE(hledej->currentText(), QStringLiteral("287. vlastnost 286 Modrá / nevlastnost 286 Modrá"));
    QVERIFY(rating->isVisible());

    // A number picks that entry, counting from 1: "12" goes to tab 11 even though "vlastnost 012"
    // contains "12". "zzz" matches nothing and leaves tab 11. "VLASTNOST 029" matches ignoring
    // case. "ost 29" first matches "vlastnost 290". "300." is the last entry's number, tab 299.
    const struct {
      QString typed;
      int tab;
    } typedThenEnter[] = {{"12", 11}, {"zzz", 11}, {"VLASTNOST 029", 29}, {"ost 29", 290}, {"300.", 299}};
    for (const auto& [typed, tab] : typedThenEnter) {
      hledej->setFocus();
      Press(Qt::Key_A, Qt::ControlModifier);
      TypeToFocus(typed);
      // Unlike Enter on an untouched search box in ratingKeyboardPath, Enter after typing only
      // chooses a construct; the dialog stays open and the popup closes.
      Press(Qt::Key_Return);
      QVERIFY2(rating->isVisible(), qPrintable(typed));
      QVERIFY2(!offered->isVisible(), qPrintable(typed));
      QCOMPARE(rating->Sesit->currentIndex(), tab);
      QCOMPARE(hledej->currentIndex(), tab);
    }
    rating->hide();
  }

  // --- Naming dialog -------------------------------------------------------

  // Delete (or "Nezadáno") makes the shown cell unrated; the save lists it
  // beside a grid that keeps 0, and moving the slider rates it again.
  void deleteMakesTheShownCellUnratedUntilTheSliderMoves() {
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    TZadejTab* rating = forms_->ZadejTab;
    ModalScript script;
    script.Then(rating, [=, this] {
      QCOMPARE(rating->T->text(), QStringLiteral("60"));
      // The slider has focus when the dialog opens, so Delete reaches it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
      QCOMPARE(rating->T->text(), QStringLiteral("nezadáno"));
      QVERIFY(!hlavni_->Base().IsRated(0, 0));
      // An unrated cell puts the slider at the centre.
      QCOMPARE(rating->Mira->value(), 0);
      Click(rating->OKBtn);
    });
    QString problem = script.Run([&] { ClickObject(0); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(!hlavni_->Base().IsRated(0, 0), "OK outside a round rates nothing");
    // The status label counts unrated cells.
    QCOMPARE(hlavni_->StavovyUnrated->text(), QStringLiteral("Nezadáno: 1"));
    QVERIFY(hlavni_->StavovyUnrated->isVisible());
    // Saving over zvirata.tab takes a file answer and a confirmation, both queued here.
    dialogs_->saveAnswers << Path("zvirata.tab");
    dialogs_->confirmAnswers << true;
    hlavni_->Ulozit->trigger();
    // The unrated cell is listed in zvirata.nz as construct name, a tab, then object name, on a
    // CRLF line.
    QCOMPARE(Bytes("zvirata.nz"), QByteArray("dom\xe1""c\xed\tko\xe8ka\r\n"));
    // The grid keeps 0 where the rating is missing.
    QVERIFY(Bytes("zvirata.tab").startsWith("dom\xe1""c\xed\tdivok\xe9\t0\t"));

    script.Then(rating, [=, this] {
      QCOMPARE(rating->T->text(), QStringLiteral("nezadáno"));
      // From the centre, Left moves the slider to -5, shown as "5", and rates the cell again.
      QTest::keyClick(rating->Mira, Qt::Key_Left);
      QCOMPARE(rating->T->text(), QStringLiteral("5"));
      Click(rating->OKBtn);
    });
    problem = script.Run([&] { ClickObject(0); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(hlavni_->Base().IsRated(0, 0));
    QVERIFY(!hlavni_->StavovyUnrated->isVisible());
    dialogs_->saveAnswers << Path("zvirata.tab");
    dialogs_->confirmAnswers << true;
    hlavni_->Ulozit->trigger();
    // With no unrated cell left, the save removes zvirata.nz.
    QVERIFY(!QFileInfo::exists(Path("zvirata.nz")));
  }

  // A new construct is rated object by object; Esc stops the round and the
  // objects not reached stay unrated, while OK rated the one shown.
  void escStopsTheNewConstructsRoundLeavingTheRestUnrated() {
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    TNovy* novy = forms_->Novy;
    TZadejTab* rating = forms_->ZadejTab;
    ModalScript script;
    // DoplnKo opens Novy for a new construct. Typing "velký" and pressing OK starts a rating round
    // over the objects.
    script.Then(novy, [=] {
      Type(novy->Edit1, QStringLiteral("velký"));
      Click(novy->OKBtn);
    });
    // First object of the round: shown unrated, with the dialog's Storno button visible. OK
    // without moving the slider rates it.
    script.Then(rating, [=] {
      QCOMPARE(rating->ZP->text(), QStringLiteral("velký"));
      QCOMPARE(rating->T->text(), QStringLiteral("nezadáno"));
      QVERIFY(rating->StornoBtn->isVisible());
      Click(rating->OKBtn);
    });
    script.Then(rating, [=] {
      // Second object: End rates it -100 as the slider moves. Esc then ends the round and closes
      // the dialog.
      QTest::keyClick(rating->Mira, Qt::Key_End);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    const QString problem = script.Run([&] { hlavni_->DoplnKo->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!rating->isVisible());
    const KnowledgeBase& base = hlavni_->Base();
    const int k = base.K().IndexOf("velký");
    QVERIFY(base.IsRated(0, k));
    // An OK inside a round stored 0 from the untouched slider, unlike an OK outside a round.
    QCOMPARE(base.ObjectValue(0, k), 0);
    QVERIFY(base.IsRated(1, k));
    QCOMPARE(base.ObjectValue(1, k), -100);
    // Objects 2 to 4 were never shown and stay unrated, which gives the count of 3.
    for (int o = 2; o < base.ObjectCount(); ++o) QVERIFY(!base.IsRated(o, k));
    QCOMPARE(hlavni_->StavovyUnrated->text(), QStringLiteral("Nezadáno: 3"));
  }

  void newObjectTakesItsSortedPlaceAndIsSaved_data() {
    // grid and objects are the expected file bytes after the add: every grid row gains a 0 at the
    // new object's sorted position.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("grid");
    QTest::addColumn<QByteArray>("objects");
    QTest::newRow("middle") << QStringLiteral("mravenec") << 2
                            << QByteArray("dom\xe1""c\xed\tdivok\xe9\t60\t70\t0\t100\t80\t-80\r\n"
                                          "chlupat\xe9\tlys\xe9\t100\t80\t0\t100\t-50\t-100\r\n"
                                          "l\xe9t\xe1\tnelet\xed\t-100\t-100\t0\t-100\t-20\t-100\r\n")
                            << QByteArray("ko\xe8ka\r\nk\xf9\xf2\r\nmravenec\r\npes\r\nslepice\r\n\x9e\xe1""ba\r\n");
    // Czech "ch" sorts after "h", but still before "k".
    QTest::newRow("ch first") << QStringLiteral("chobotnice") << 0
                              << QByteArray("dom\xe1""c\xed\tdivok\xe9\t0\t60\t70\t100\t80\t-80\r\n"
                                            "chlupat\xe9\tlys\xe9\t0\t100\t80\t100\t-50\t-100\r\n"
                                            "l\xe9t\xe1\tnelet\xed\t0\t-100\t-100\t-100\t-20\t-100\r\n")
                              << QByteArray("chobotnice\r\nko\xe8ka\r\nk\xf9\xf2\r\npes\r\nslepice\r\n\x9e\xe1""ba\r\n");
    // A name sorting after all others takes the last place, and each row ends with the new 0.
    QTest::newRow("last") << QStringLiteral("želva") << 5
                          << QByteArray("dom\xe1""c\xed\tdivok\xe9\t60\t70\t100\t80\t-80\t0\r\n"
                                        "chlupat\xe9\tlys\xe9\t100\t80\t100\t-50\t-100\t0\r\n"
                                        "l\xe9t\xe1\tnelet\xed\t-100\t-100\t-100\t-20\t-100\t0\r\n")
                          << QByteArray("ko\xe8ka\r\nk\xf9\xf2\r\npes\r\nslepice\r\n\x9e\xe1""ba\r\n\x9e""elva\r\n");
  }
  void newObjectTakesItsSortedPlaceAndIsSaved() {
    QFETCH(QString, name);
    QFETCH(int, position);
    QFETCH(QByteArray, grid);
    QFETCH(QByteArray, objects);
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    TNovy* novy = forms_->Novy;
    // Tag 2 makes Novy ask for a new object; exec runs it modally right here.
    hlavni_->Tag = 2;
    ModalScript script;
    script.Then(novy, [=] {
      QCOMPARE(novy->Label1->text(), QStringLiteral("Zadejte nový objekt :"));
      QVERIFY(!novy->Trojice->isVisible() && !novy->Label3->isVisible());
      for (const QChar c : name) {
        Type(novy->Edit1, c);
        // Objects have no opposite: the second field and its label stay hidden through every
        // keystroke.
        QVERIFY(!novy->Edit2->isVisible() && !novy->Label4->isVisible());
      }
      QCOMPARE(novy->Edit1->text(), name);
      Click(novy->OKBtn);
    });
    const QString problem = script.Run([&] { novy->exec(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(ListNames(hlavni_->O).indexOf(name), position);
    QCOMPARE(hlavni_->O->model()->rowCount(), 6);
    // AddedObject records the new object's sorted index.
    QCOMPARE(novy->AddedObject, position);
    QCOMPARE(Status(), (QStringList{"Počet objektů: 6", "Počet konstruktů: 3"}));
    // The add is saved at once: both files are rewritten without a save command.
    QCOMPARE(Bytes("zvirata.tab"), grid);
    QCOMPARE(Bytes("zvirata.O"), objects);
    QVERIFY(dialogs_->notices.isEmpty());
  }

  void newConstructIsSavedAndGivesEveryConsultationAColumn() {
    // The dovolena example base, with its consultations file .kon.
    CopyIn(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
    QVERIFY(OpenThroughMenu("dovolena.tab").isEmpty());
    const QByteArray grid = Bytes("dovolena.tab"), objects = Bytes("dovolena.O");
    TNovy* novy = forms_->Novy;
    // Tag 3 makes Novy ask for a new construct.
    hlavni_->Tag = 3;
    ModalScript script;
    script.Then(novy, [=] {
      QCOMPARE(novy->Label1->text(), QStringLiteral("Zadejte nový konstrukt :"));
      QVERIFY(!novy->Trojice->isVisible() && !novy->Label3->isVisible() && !novy->Edit2->isVisible());
      Type(novy->Edit1, QStringLiteral("moderní"));
      QCOMPARE(novy->Edit2->text(), QStringLiteral("nemoderní"));
      QVERIFY(novy->Edit2->isVisible());
      Click(novy->OKBtn);
    });
    QString problem = script.Run([&] { novy->exec(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Novy's Tag becomes the new construct's sorted index, 6, which the next rating opens on.
    QCOMPARE(novy->Tag, 6);
    QCOMPARE(ListNames(hlavni_->K).indexOf(QStringLiteral("moderní")), 6);
    QCOMPARE(Status(), (QStringList{"Počet objektů: 16", "Počet konstruktů: 11"}));
    // All 16 objects are unrated on the new construct.
    QCOMPARE(hlavni_->StavovyUnrated->text(), QStringLiteral("Nezadáno: 16"));
    // Each consultation row gains one column, and the rows are saved at once.
    QCOMPARE(Bytes("dovolena.kon"), QByteArray("Rodinn\xe1 dovolen\xe1 u mo\xf8""e\r\n"
                                               "0\t0\t0\t0\t50\t50\t0\t0\t50\t100\t100\r\n"
                                               "0\t0\t0\t0\t40\t60\t0\t0\t80\t100\t100\r\n"
                                               "Zimn\xed v\xed""kend na hor\xe1""ch\r\n"
                                               "100\t100\t50\t100\t0\t50\t0\t0\t50\t0\t0\r\n"
                                               "80\t100\t50\t100\t0\t40\t0\t0\t-60\t0\t0\r\n"));
    QList<QByteArray> lines = Lines(grid);
    // Expected grid: the old rows, plus a row at index 6, the new construct's sorted place,
    // holding its opposite and a 0 for each of the 16 objects.
    lines.insert(6, "modern\xed\tnemodern\xed\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n");
    QCOMPARE(Bytes("dovolena.tab"), Joined(lines));
    QCOMPARE(Bytes("dovolena.O"), objects);
    // Rated in the round that follows; until then the grid's 0 stands for
    // no rating, and the list of unrated cells says so.
    QByteArray unrated;
    // Each object line from Lines already ends in CRLF, so prefixing the construct name and a tab
    // gives a whole line per object.
    for (const QByteArray& object : Lines(objects)) unrated += "modern\xed\t" + object;
    QCOMPARE(Bytes("dovolena.nz"), unrated);

    // The next rating opens on the new construct.
    TZadejTab* rating = forms_->ZadejTab;
    script.Then(rating, [=] {
      // Still 11 tabs, since the round that follows the new construct is answered only once here.
      QCOMPARE(rating->Sesit->count(), 11);
      QCOMPARE(rating->Sesit->currentIndex(), 6);
      QCOMPARE(rating->ZP->text(), QStringLiteral("moderní"));
      QCOMPARE(rating->T->text(), QStringLiteral("nezadáno"));
      Click(rating->OKBtn);
    });
    problem = script.Run([&] { ClickObject(0); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  void renamedConstructMovesWithItsRatingsAndConsultationColumns() {
    CopyIn(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
    QVERIFY(OpenThroughMenu("dovolena.tab").isEmpty());
    const QByteArray grid = Bytes("dovolena.tab");
    const KnowledgeBase& base = hlavni_->Base();
    QList<int> ratings;
    // Ratings on construct 0 before renaming, by object index.
    for (int o = 0; o < base.ObjectCount(); ++o) ratings << base.ObjectValue(o, 0);
    TNovy* novy = forms_->Novy;
    // Tag 5 renames a construct; RenamedConstruct picks which one, here construct 0, "blízko".
    hlavni_->Tag = 5;
    novy->RenamedConstruct = 0;
    ModalScript script;
    script.Then(novy, [=] {
      QCOMPARE(novy->Label1->text(), QStringLiteral("Opravte jméno konstruktu :"));
      QCOMPARE(novy->Edit1->text(), QStringLiteral("blízko"));
      QCOMPARE(novy->Edit2->text(), QStringLiteral("daleko"));
      QVERIFY(novy->Edit2->isVisible() && novy->Label4->isVisible());
      QVERIFY(!novy->Trojice->isVisible());
      // Changing the name makes the opposite "ne" plus the name, "nenedaleko", so the old opposite
      // has to be typed again.
      Retype(novy->Edit1, QStringLiteral("nedaleko"));
      QCOMPARE(novy->Edit2->text(), QStringLiteral("nenedaleko"));
      Retype(novy->Edit2, QStringLiteral("daleko"));
      Click(novy->OKBtn);
    });
    const QString problem = script.Run([&] { novy->exec(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // RenamedConstruct becomes the construct's new sorted index, 5.
    QCOMPARE(novy->RenamedConstruct, 5);
    QCOMPARE(ListNames(hlavni_->K),
             (QStringList{"celoroční", "domluvíte se česky", "horská turistika", "klidná", "levná", "nedaleko",
                          "plno památek", "teplé počasí", "u moře", "vhodná pro malé děti"}));
    for (int o = 0; o < base.ObjectCount(); ++o) {
      // The ratings moved with the construct to index 5.
      QCOMPARE(base.ObjectValue(o, 5), ratings[o]);
      QCOMPARE(base.ConstructValue(o, 5), ratings[o]);
    }
    QCOMPARE(Status(), (QStringList{"Počet objektů: 16", "Počet konstruktů: 10"}));
    // The consultation columns are reordered the same way.
    QCOMPARE(Bytes("dovolena.kon"), QByteArray("Rodinn\xe1 dovolen\xe1 u mo\xf8""e\r\n"
                                               "0\t0\t0\t50\t50\t0\t0\t50\t100\t100\r\n"
                                               "0\t0\t0\t40\t60\t0\t0\t80\t100\t100\r\n"
                                               "Zimn\xed v\xed""kend na hor\xe1""ch\r\n"
                                               "100\t50\t100\t0\t50\t100\t0\t50\t0\t0\r\n"
                                               "100\t50\t100\t0\t40\t80\t0\t-60\t0\t0\r\n"));
    QList<QByteArray> lines = Lines(grid);
    // Expected grid: the old first row is removed, and the renamed row is inserted at index 5 with
    // the same ratings.
    lines.removeFirst();
    lines.insert(5, "nedaleko\tdaleko\t-100\t-40\t80\t-70\t-60\t-50\t90\t80\t0\t-30\t50\t-40\t90\t90\t70\t50\r\n");
    QCOMPARE(Bytes("dovolena.tab"), Joined(lines));
  }

  void refusedOrCancelledNameChangesNothing_data() {
    // mode is the main window's Tag that Novy acts on: 2 adds an object, 3 a construct, and 5
    // renames construct 0.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("notice");  // empty: the user presses Storno at once
    const QString object = QStringLiteral("Objekt tohoto jména už v bázi je.");
    const QString construct = QStringLiteral("Konstrukt tohoto jména už v bázi je.");
    // A name equal to an existing one, ignoring case, is refused with a notice.
    QTest::newRow("object named like another") << 2 << QStringLiteral("PES") << object;
    QTest::newRow("construct named like another") << 3 << QStringLiteral("DOMÁCÍ") << construct;
    QTest::newRow("renamed like another construct") << 5 << QStringLiteral("CHLUPATÉ") << construct;
    QTest::newRow("Storno on a new object") << 2 << QStringLiteral("mravenec") << QString();
    QTest::newRow("Storno on a new construct") << 3 << QStringLiteral("moderní") << QString();
    QTest::newRow("Storno on a new name") << 5 << QStringLiteral("zdomácnělé") << QString();
  }
  void refusedOrCancelledNameChangesNothing() {
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(QString, notice);
    // One consultation, "test", whose two rows hold one value per construct, so any construct
    // change would have to rewrite this file.
    Write("zvirata.kon", "test\r\n100\t0\t50\r\n80\t0\t-20\r\n");
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    // An unsaved change, so that any save would show in the files.
    hlavni_->Base().SetValue(-5, 0, 0);
    const QStringList files = {"zvirata.tab", "zvirata.O", "zvirata.kon"};
    QList<QByteArray> before;
    for (const QString& file : files) before << Bytes(file);
    const QStringList objects = ListNames(hlavni_->O), constructs = ListNames(hlavni_->K), status = Status();
    TNovy* novy = forms_->Novy;
    hlavni_->Tag = mode;
    novy->RenamedConstruct = 0;
    // Tags are set to values that a completed naming would change, so any stray write shows.
    novy->Tag = 1;
    forms_->ZadejTab->Tag = 4;
    ModalScript script;
    script.Then(novy, [=, this] {
      Retype(novy->Edit1, name);
      if (!notice.isEmpty()) {
        Click(novy->OKBtn);
        // A refused OK leaves the dialog open for another try.
        QVERIFY(novy->isVisible());
        QCOMPARE(dialogs_->notices, QStringList{notice});
      }
      Click(novy->Storno);
    });
    const QString problem = script.Run([&] { novy->exec(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!novy->isVisible());
    for (int i = 0; i < files.size(); ++i) QVERIFY2(Bytes(files[i]) == before[i], qPrintable(files[i]));
    QCOMPARE(ListNames(hlavni_->O), objects);
    QCOMPARE(ListNames(hlavni_->K), constructs);
    QCOMPARE(Status(), status);
    QCOMPARE(hlavni_->Base().ObjectValue(0, 0), -5);
    QCOMPARE(hlavni_->Base().ConstructValue(0, 0), -5);
    QCOMPARE(hlavni_->Base().O()[0].Values.size(), std::size_t{3});
    QCOMPARE(hlavni_->Base().K()[0].Opposite, std::string("divoké"));
    QCOMPARE(novy->Tag, 1);
    QCOMPARE(novy->RenamedConstruct, 0);
    QCOMPARE(forms_->ZadejTab->Tag, 4);
    if (notice.isEmpty()) QVERIFY(dialogs_->notices.isEmpty());
  }

  // The opposite field appears with the first letter typed, and the triads
  // differ in length: the dialog keeps one size through all of it.
  void namingDialogKeepsItsSize() {
    TZahaj* zahaj = forms_->Zahaj;
    TNovy* novy = forms_->Novy;
    hlavni_->NovaBaze->trigger();
    // A long fifth name makes the last triad longer than the first.
    FillStart({"a", "b", "c", "d", "velmi dlouhé jméno pátého objektu v bázi"});
    QList<QSize> sizes;
    std::unique_ptr<SizeLog> resizes;
    ModalScript script;
    for (int t = 0; t < 3; ++t) {
      // Captured by reference: Run is called within this scope, while sizes and resizes still
      // exist.
      script.Then(novy, [&sizes, &resizes, novy] {
        Settle(novy);
        sizes << novy->size();
        if (!resizes) resizes = std::make_unique<SizeLog>(novy);  // from the first size shown on
        Type(novy->Edit1, QStringLiteral("v"));
        Settle(novy);
        QVERIFY(novy->Edit2->isVisible());
        sizes << novy->size();
        Type(novy->Edit1, QStringLiteral("elmi dlouhá vlastnost"));
        Settle(novy);
        sizes << novy->size();
        Click(novy->Storno);
      });
    }
    const QString problem = script.Run([&] { Click(zahaj->OKBtn); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Three sizes per triad: when shown, after the opposite field appears, and after a long name
    // is typed.
    QCOMPARE(sizes.size(), 9);
    for (const QSize& size : sizes) QCOMPARE(size, sizes.first());
    // Nor was it resized in between, however late.
    QVERIFY(resizes);
    // Every resize that came later, even one delivered after a size was read, must also match.
    for (const QSize& size : resizes->sizes) QCOMPARE(size, sizes.first());
  }

  // Saved consultations that cannot take the change (here a weight that is
  // no number) leave the base as it was, in memory and on disk.
  void namingChangesNothingWhenTheConsultationsCannotFollow_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::newRow("new construct") << 3 << QStringLiteral("běhá");
    QTest::newRow("renamed construct") << 5 << QStringLiteral("zdomácnělé");
  }
  void namingChangesNothingWhenTheConsultationsCannotFollow() {
    QFETCH(int, mode);
    QFETCH(QString, name);
    // "velmi" is not a number in a weight column, so the consultations file cannot be rewritten.
    Write("zvirata.kon", "test\r\n100\tvelmi\t50\r\n80\t0\t-20\r\n");
    QVERIFY(OpenThroughMenu("zvirata.tab").isEmpty());
    hlavni_->Base().SetValue(-5, 0, 0);
    const QStringList files = {"zvirata.tab", "zvirata.O", "zvirata.kon"};
    QList<QByteArray> before;
    for (const QString& file : files) before << Bytes(file);
    const QStringList constructs = ListNames(hlavni_->K), status = Status();
    TNovy* novy = forms_->Novy;
    hlavni_->Tag = mode;
    novy->RenamedConstruct = 0;
    novy->Tag = 1;
    ModalScript script;
    script.Then(novy, [=, this] {
      Retype(novy->Edit1, name);
      Click(novy->OKBtn);
      QVERIFY(novy->isVisible());
      // One error naming the consultations file; the dialog stays open, and the construct list is
      // unchanged even before Storno.
      QCOMPARE(dialogs_->errors.size(), 1);
      QVERIFY2(dialogs_->errors[0].contains(QStringLiteral("zvirata.kon")), qPrintable(dialogs_->errors[0]));
      QCOMPARE(ListNames(hlavni_->K), constructs);
      Click(novy->Storno);
    });
    const QString problem = script.Run([&] { novy->exec(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (int i = 0; i < files.size(); ++i) QVERIFY2(Bytes(files[i]) == before[i], qPrintable(files[i]));
    const KnowledgeBase& base = hlavni_->Base();
    QCOMPARE(ListNames(hlavni_->K), constructs);
    QCOMPARE(base.ConstructCount(), 3);
    QCOMPARE(base.K()[0].Opposite, std::string("divoké"));
    QCOMPARE(base.ObjectValue(0, 0), -5);
    QCOMPARE(base.ConstructValue(0, 0), -5);
    for (int o = 0; o < base.ObjectCount(); ++o) QCOMPARE(base.O()[o].Values.size(), std::size_t{3});
    QCOMPARE(Status(), status);
    QCOMPARE(novy->Tag, 1);
    QCOMPARE(novy->RenamedConstruct, 0);
    QVERIFY(dialogs_->notices.isEmpty());
  }
};

}  // namespace kelo::ui

// Creates the QApplication and runs each private slot as a test; the moc include supplies the
// meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(kelo::ui::ElicitationDialogsTest)
#include "elicitation_dialogs_test.moc"
