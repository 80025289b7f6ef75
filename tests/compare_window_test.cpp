/*
 * Drives the comparison window through the main window's menu against a second base derived from
 * the sample, and checks what it shows against the numbers kelo-cli compare prints for the same
 * pair. Before each test the fixture opens the sample and writes druhy.tab, and afterwards it
 * destroys the windows. InWindow queues the other file as the open dialog's answer, then has
 * ModalScript run the checks once the window appears, while the Porovnat action is triggered. The
 * checks must close the window with OK, and any failure comes back as the returned text, which
 * must be empty. Other tests check taking a construct over, refusals, copying and saving,
 * cancelling the progress dialog, and files that do not open.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <set>
#include <sstream>

#include "BackgroundWork.h"
#include "ModalScript.h"
#include "StatisticsModels.h"
#include "Uporovnani.h"
#include "WindowFixture.h"
#include "cli/Commands.h"
#include "editing/BaseDocument.h"

namespace kelo::ui {
namespace {

// kelo-cli compare's C and O lines, their fields as the window shows them
// (a decimal comma in the change).
struct CliComparison {
  // Each C line's fields after the kind, in printed order, as in
  // "1\tcheap\tcheap\t95\tpřímý\tshoda": base, construct, match, similarity, direction, kind.
  QList<QStringList> constructs;
  // A set, because the window orders objects by change, so only the contents are compared, not the
  // order.
  std::set<QStringList> objects;
  // The line "S\tshared objects\t4" leaves ["shared objects", "4"] after takeFirst, so fields[1]
  // is "4".
  QStringList counts;  // the S lines' numbers
};

CliComparison CompareOf(const QString& first, const QString& second) {
  std::ostringstream out, err;
  CliComparison result;
  // A failing command gives an empty result, which then fails numbersEqualTheCommandLine's size
  // checks rather than crashing.
  if (RunCli({"compare", first.toStdString(), second.toStdString()}, out, err) != 0) return result;
  for (const QString& line : QString::fromStdString(out.str()).split(u'\n', Qt::SkipEmptyParts)) {
    QStringList fields = line.split(u'\t');
    // Removing the kind leaves the remaining fields lined up with the window's columns, which is
    // how RowOf's rows are compared.
    const QString kind = fields.takeFirst();
    if (kind == u"S") result.counts << fields[1];
    if (kind == u"C") result.constructs << fields;
    if (kind == u"O") {
      // After takeFirst an O line is name, similarity, change, so fields[2] "100.00" becomes
      // "100,00".
      fields[2].replace(u'.', u',');
      result.objects.insert(fields);
    }
  }
  return result;
}

// Display text of every column of the row, left to right.
QStringList RowOf(const QAbstractItemModel* model, int row) {
  QStringList fields;
  for (int column = 0; column < model->columnCount(); ++column) fields << model->index(row, column).data().toString();
  return fields;
}

// First row whose cell in `column` equals `text` exactly, or -1 if none does.
int RowWith(const QAbstractItemModel* model, int column, const QString& text) {
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->index(row, column).data().toString() == text) return row;
  return -1;
}

}  // namespace

class CompareWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  TPorovnani* Window() { return forms_->Porovnani; }
  // Opens the window on `other` through the menu and runs `inWindow` in it.
  QString InWindow(const QString& other, std::function<void()> inWindow) {
    // The queued path answers the file dialog that the Porovnat action opens.
    dialogs_->openAnswers << Path(other);
    ModalScript run;
    run.Then(Window(), std::move(inWindow));
    // The action is triggered inside Run, so the script is already waiting when the window shows.
    return run.Run([&] { hlavni_->Porovnat->trigger(); });
  }

  // The sample as a second expert might have rated it: without Island and
  // with Tenerife, Paříž written in capitals, "levná" with its poles swapped,
  // "klidná" turned round, "plno památek" in other words, a new construct,
  // and a few ratings changed.
  void WriteSecondExpert(const QString& name) {
    BaseDocument sample;
    QVERIFY(sample.Open(Path("dovolena.tab").toStdString(), BaseParts::kGrid));
    KnowledgeBase base = sample.Base();
    // Only its own ratings are copied from the sample, so changing them leaves dovolena.tab as it
    // was.
    base.RemoveObject(base.O().IndexOf("Island"));
    QVERIFY(base.RenameObject(base.O().IndexOf("Paříž"), "PAŘÍŽ"));
    const auto tenerife = base.AddNewObject("Tenerife");
    QVERIFY(tenerife);
    // Tenerife gets −40 on even-indexed constructs and 60 on odd ones.
    for (int k = 0; k < base.ConstructCount(); ++k) base.SetValue(k % 2 ? 60 : -40, *tenerife, k);
    // Reads the construct's ratings before ReplaceConstruct, then writes them, times `sign`, at
    // the index it returns, which need not be k.
    const auto turned = [&](const char* construct, const char* name, const char* opposite, int sign) {
      const int k = base.K().IndexOf(construct);
      std::vector<int> values;
      for (int o = 0; o < base.ObjectCount(); ++o) values.push_back(base.ConstructValue(o, k));
      const auto moved = base.ReplaceConstruct(k, name, opposite);
      QVERIFY(moved);
      for (int o = 0; o < base.ObjectCount(); ++o) base.SetValue(sign * values[static_cast<std::size_t>(o)], o, *moved);
    };
    // Poles swapped and ratings negated: the same construct, seen reversed.
    turned("levná", "drahá", "levná", -1);
    // Same name with a new opposite and negated ratings.
    turned("klidná", "klidná", "rušná", -1);
    // New words with the ratings unchanged.
    turned("plno památek", "historická", "moderní", 1);
    const auto fresh = base.AddNewConstruct("drahé letenky", "levné letenky");
    QVERIFY(fresh);
    // Objects alternate −100 and 100.
    for (int o = 0; o < base.ObjectCount(); ++o) base.SetValue(o % 2 ? 100 : -100, o, *fresh);
    const int warm = base.K().IndexOf("teplé počasí");
    // Halves the first object's rating on teplé počasí, so that construct no longer agrees
    // exactly.
    base.SetValue(base.ConstructValue(0, warm) / 2, 0, warm);
    BaseDocument second(std::move(base));
    QVERIFY(second.SaveAs(Path(name).toStdString()));
  }

 private slots:
  void init() {
    OpenSampleBase();
    // Runs before every test, so each one starts from the sample and a freshly written druhy.tab.
    WriteSecondExpert(QStringLiteral("druhy.tab"));
  }
  void cleanup() { DestroyWindows(); }

  void menuItemUnderSimilarity() {
    QCOMPARE(hlavni_->Porovnat->text(), QStringLiteral("&Porovnat s jinou bází…"));
    QVERIFY(hlavni_->Podoba->actions().contains(hlavni_->Porovnat));
    QVERIFY(hlavni_->Porovnat->isEnabled());
  }

  // Every construct of both bases and every shared object with kelo-cli
  // compare's numbers, the objects most changed first.
  void numbersEqualTheCommandLine() {
    const CliComparison expected = CompareOf(Path("dovolena.tab"), Path("druhy.tab"));
    QCOMPARE(expected.constructs.size(), 21);
    // 15 shared objects, and one only in each base: Island in the sample and Tenerife in
    // druhy.tab.
    QCOMPARE(expected.counts.mid(0, 3), QStringList({"15", "1", "1"}));
    const QString problem = InWindow(QStringLiteral("druhy.tab"), [&] {
      QAbstractItemModel* constructs = Window()->Konstrukty->model();
      QAbstractItemModelTester tester(constructs);
      QCOMPARE(constructs->rowCount(), 21);
      for (int row = 0; row < constructs->rowCount(); ++row) QCOMPARE(RowOf(constructs, row), expected.constructs[row]);
      // Each kind at least once, each in its own colour.
      std::set<QString> kinds, colours;
      for (int row = 0; row < constructs->rowCount(); ++row) {
        // Column 5 holds the kind; its background colour is collected to check that the four kinds
        // are told apart.
        kinds.insert(constructs->index(row, 5).data().toString());
        colours.insert(constructs->index(row, 5).data(Qt::BackgroundRole).value<QColor>().name());
      }
      QCOMPARE(kinds, (std::set<QString>{"shoda", "konflikt", "korespondence", "kontrast"}));
      QCOMPARE(colours.size(), std::size_t{4});
      // Similarity is column 3; the order is checked through kSortRole, the value the view sorts
      // by, not the shown text.
      Window()->Konstrukty->sortByColumn(3, Qt::DescendingOrder);
      for (int row = 1; row < constructs->rowCount(); ++row)
        QVERIFY(constructs->index(row - 1, 3).data(kSortRole).toInt() >= constructs->index(row, 3).data(kSortRole).toInt());

      QAbstractItemModel* objects = Window()->Objekty->model();
      QAbstractItemModelTester objectTester(objects);
      QCOMPARE(objects->rowCount(), 15);
      std::set<QStringList> shown;
      for (int row = 0; row < objects->rowCount(); ++row) {
        shown.insert(RowOf(objects, row));
        // Column 2 is the change, and it must not rise from row to row, so the most changed
        // objects come first.
        if (row > 0)
          QVERIFY(objects->index(row - 1, 2).data(kSortRole).toDouble() >= objects->index(row, 2).data(kSortRole).toDouble());
      }
      QCOMPARE(shown, expected.objects);
      // Each S line's number has to appear somewhere in the summary label.
      for (const QString& count : expected.counts) QVERIFY2(Window()->Souhrn->text().contains(count), qPrintable(count));
      Window()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // A chosen construct shows beside its match, a reversed match with its
  // poles swapped and its ratings turned, so that facing poles line up; a
  // chosen object shows its ratings in either base.
  void chosenRowsShowSideBySide() {
    const QString problem = InWindow(QStringLiteral("druhy.tab"), [&] {
      QTableView* table = Window()->Konstrukty;
      // Column 1 is the construct's own name; only the sample has levná there, since druhy.tab
      // names it drahá.
      const int row = RowWith(table->model(), 1, QStringLiteral("levná"));
      QVERIFY(row >= 0);
      table->setCurrentIndex(table->model()->index(row, 0));
      const QAbstractItemModel* rows = Window()->Radky->model();
      QCOMPARE(rows->rowCount(), 2);
      // One column per shared object, plus a column for each pole.
      QCOMPARE(rows->columnCount(), 15 + 2);
      QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("levná"));
      QCOMPARE(rows->index(0, 16).data().toString(), QStringLiteral("drahá"));
      // The match, drahá against levná, is shown with its poles swapped so it reads as levná
      // against drahá; the arrow marks the swap.
      QCOMPARE(rows->index(1, 0).data().toString(), QStringLiteral("↔ levná"));
      QCOMPARE(rows->index(1, 16).data().toString(), QStringLiteral("drahá"));
      QCOMPARE(rows->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Bali"));
      // The ratings were negated when the poles were swapped and are negated again for display, so
      // both rows match.
      for (int column = 1; column <= 15; ++column)
        QCOMPARE(rows->index(1, column).data().toInt(), rows->index(0, column).data().toInt());
      QVERIFY(rows->index(0, 1).data(Qt::BackgroundRole).value<QColor>().isValid());

      // The second tab lists the objects; choosing one there fills the same table with that
      // object's ratings.
      Window()->Zalozky->setCurrentIndex(1);
      QTableView* objects = Window()->Objekty;
      objects->setCurrentIndex(objects->model()->index(0, 0));
      const QString object = objects->model()->index(0, 0).data().toString();
      QCOMPARE(rows->rowCount(), 2);
      QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("1: ") + object);
      // Only constructs present in both bases get a column.
      QCOMPARE(rows->columnCount(), 9 + 2);  // the constructs both have
      Window()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // The constructs' row of `construct` in base `side` (1 or 2).
  int ConstructRow(int side, const QString& construct) {
    const QAbstractItemModel* model = Window()->Konstrukty->model();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->index(row, 0).data().toInt() == side && model->index(row, 1).data().toString() == construct) return row;
    return -1;
  }
  void ChooseConstruct(int side, const QString& construct) {
    const int row = ConstructRow(side, construct);
    QVERIFY2(row >= 0, qPrintable(construct));
    Window()->Konstrukty->setCurrentIndex(Window()->Konstrukty->model()->index(row, 0));
  }

  // A construct only the other expert makes comes over with that expert's
  // ratings of the shared objects; the object the other base lacks is left
  // unrated; Zpět takes it back and the files are as they were.
  void takingAConstructOverAddsItWithTheOtherRatings() {
    // Bytes from before the take-over, which Zpět must restore exactly.
    const QByteArray grid = Bytes("dovolena.tab"), consultations = Bytes("dovolena.kon");
    BaseDocument second;
    QVERIFY(second.Open(Path("druhy.tab").toStdString(), BaseParts::kGrid));
    const QString problem = InWindow(QStringLiteral("druhy.tab"), [&] {
      ChooseConstruct(2, QStringLiteral("teplé počasí"));
      // The sample already holds teplé počasí with the same poles, so there is nothing to take
      // over.
      QVERIFY2(!Window()->Prevzit->isEnabled(), "the open base has it");
      ChooseConstruct(2, QStringLiteral("drahé letenky"));
      QVERIFY(Window()->Prevzit->isEnabled());
      Window()->Prevzit->click();
      // The taken construct now appears as one of base 1's rows.
      QCOMPARE(ConstructRow(1, QStringLiteral("drahé letenky")) >= 0, true);
      ChooseConstruct(2, QStringLiteral("drahé letenky"));
      QVERIFY2(!Window()->Prevzit->isEnabled(), "now the same construct");
      Window()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const KnowledgeBase& base = hlavni_->Base();
    const KnowledgeBase& other = second.Base();
    const int k = base.K().IndexOf("drahé letenky"), theirs = other.K().IndexOf("drahé letenky");
    QVERIFY(k >= 0 && theirs >= 0);
    QCOMPARE(base.K()[k].Opposite, std::string("levné letenky"));
    // An object is rated exactly when druhy.tab also has it, and then with druhy.tab's value;
    // Island is the one left unrated.
    for (int o = 0; o < base.ObjectCount(); ++o) {
      const int there = other.O().IndexOf(base.O().name(o));
      QCOMPARE(base.IsRated(o, k), there >= 0);
      if (there >= 0) QCOMPARE(base.ConstructValue(o, k), other.ConstructValue(there, theirs));
    }
    // The .nz file holds one line pairing the new construct with Island, the object it leaves
    // unrated.
    QCOMPARE(Bytes("dovolena.nz"), QByteArray("drah\xe9 letenky\tIsland\r\n"));
    QVERIFY(Bytes("dovolena.tab").contains("drah\xe9 letenky\tlevn\xe9 letenky\t"));
    QVERIFY(Bytes("dovolena.kon") != consultations);

    // Undo removes the construct, restores the grid and consultation files byte for byte, and
    // deletes the .nz file.
    hlavni_->Zpet->trigger();
    QCOMPARE(hlavni_->Base().K().IndexOf("drahé letenky"), -1);
    QCOMPARE(Bytes("dovolena.tab"), grid);
    QCOMPARE(Bytes("dovolena.kon"), consultations);
    QVERIFY(!QFile::exists(Path("dovolena.nz")));
  }

  // A construct whose name the open base already has is refused with the
  // naming dialog's message, and nothing changes.
  void takingOverANameTheBaseHasIsRefused() {
    // Same name with another opposite: not the same construct, so Prevzit is enabled, but the name
    // clashes.
    QVERIFY(hlavni_->Base().AddNewConstruct("drahé letenky", "obyčejné letenky"));
    // The stamp is read again afterwards to show the refused take-over left the base untouched.
    const std::uint64_t stamp = hlavni_->Base().Stamp();
    const auto noticesBefore = dialogs_->notices.size();
    const QString problem = InWindow(QStringLiteral("druhy.tab"), [&] {
      ChooseConstruct(2, QStringLiteral("drahé letenky"));
      QVERIFY2(Window()->Prevzit->isEnabled(), "other poles: not the same construct");
      Window()->Prevzit->click();
      Window()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Exactly one notice, the naming dialog's message.
    QCOMPARE(dialogs_->notices.size(), noticesBefore + 1);
    QCOMPARE(hlavni_->Base().Stamp(), stamp);
  }

  // Ctrl+C copies the selected rows as TSV; "Uložit…" writes the table as CSV.
  void copiesAndSaves() {
    const QString problem = InWindow(QStringLiteral("druhy.tab"), [&] {
      QTableView* table = Window()->Konstrukty;
      table->setFocus();
      table->selectRow(0);
      QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
      // One selected row gives its cells joined by tabs with a closing newline.
      QCOMPARE(QGuiApplication::clipboard()->text(), RowOf(table->model(), 0).join(u'\t') + u'\n');
      dialogs_->saveAnswers << Path("porovnani.csv");
      Window()->Ulozit->click();
      Window()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The CSV begins with the UTF-8 byte order mark, removed below before decoding.
    QVERIFY(Bytes("porovnani.csv").startsWith("\xEF\xBB\xBF"));
    const QString csv = QString::fromUtf8(Bytes("porovnani.csv").mid(3));
    // Semicolon-separated with CRLF line ends; the header's first column name is empty.
    QVERIFY(csv.startsWith(QStringLiteral(";Báze;Konstrukt;Protějšek;Podobnost;Směr;Druh\r\n")));
    // One header line plus the 21 construct rows.
    QCOMPARE(csv.count(QStringLiteral("\r\n")), 22);
  }

  // With fewer than two objects in common the window says so and stays shut.
  void tooFewSharedObjectsIsTold() {
    // Of Bali and Atlantida only Bali is in the sample, which makes one shared object.
    BaseDocument other(KnowledgeBase::FromGrid({"Bali", "Atlantida"}, {"x"}, {"y"}, {50, -50}));
    QVERIFY(other.SaveAs(Path("jina.tab").toStdString()));
    dialogs_->openAnswers << Path("jina.tab");
    hlavni_->Porovnat->trigger();
    QCOMPARE(dialogs_->notices,
             QStringList{QStringLiteral("Báze mají společných objektů 1: k porovnání jsou potřeba alespoň dva.")});
    QVERIFY(!Window()->isVisible());
  }

  // The comparison runs behind the progress dialog; its "Storno" leaves the
  // window shut.
  void progressWithStorno() {
    bool shown = false;
    // Every 5 ms the timer looks for the modal progress dialog and clicks its only push button
    // once; `shown` stops any second click.
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog->labelText() != QStringLiteral("Porovnávám báze...") || shown) return;
      shown = true;
      auto* button = dialog->findChild<QPushButton*>();
      QVERIFY(button && button->text() == QStringLiteral("Storno"));
      QTest::mouseClick(button, Qt::LeftButton);
    });
    // A zero delay makes the progress dialog show at once; 250 ms is restored before the checks so
    // later tests see the usual delay.
    SetProgressDelay(std::chrono::milliseconds(0));
    poll.start();
    dialogs_->openAnswers << Path("druhy.tab");
    hlavni_->Porovnat->trigger();
    SetProgressDelay(std::chrono::milliseconds(250));
    QVERIFY(shown);
    QVERIFY(!Window()->isVisible());
    // Cancelling is not an error: no notice and no error message.
    QVERIFY(dialogs_->notices.isEmpty() && dialogs_->errors.isEmpty());
  }

  // A file that does not open is named in the error display.
  void aBaseThatDoesNotOpenIsNamed() {
    dialogs_->openAnswers << Path("chybi.tab");
    hlavni_->Porovnat->trigger();
    QCOMPARE(dialogs_->errors.size(), 1);
    // Only the stem and its dot are checked, so the message may name whichever of the base's files
    // failed to open.
    QVERIFY2(dialogs_->errors[0].contains(Path("chybi.")), qPrintable(dialogs_->errors[0]));
    QVERIFY(!Window()->isVisible());
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::CompareWindowTest)
#include "compare_window_test.moc"
