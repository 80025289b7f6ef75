/*
 * Drives the statistics window over the sample base and checks it against the command-line `stats`
 * command, the object search, copying, the distance list and saving to CSV. init opens the sample
 * through the menu before every test, and cleanup destroys the windows after it. Each test runs
 * its checks inside the modal window through InWindow, ends by clicking OK, and requires the
 * returned problem text to be empty. StatsOf runs the command line on the same grid file and
 * reshapes its output into maps, so the window's cells can be compared with it as text.
 */
#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QCompleter>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QTest>

#include <map>
#include <sstream>

#include "ModalScript.h"
#include "StatisticsModels.h"
#include "Ustatistika.h"
#include "WindowFixture.h"
#include "cli/Commands.h"

namespace kelo::ui {
namespace {

// kelo-cli stats on the same base: per construct its three numbers, and the
// correlations by pair of names, as the window should show them.
struct CliStatistics {
  // Construct name to its three figures in the command-line order, which is also the column order
  // the saved CSV header names: mean, standard deviation, share of variability.
  std::map<QString, QStringList> constructs;
  // Keyed by the pair in the order an R line names it; the value stays empty where the command
  // line prints no correlation.
  std::map<std::pair<QString, QString>, QString> correlations;
};

CliStatistics StatsOf(const QString& gridFile) {
  std::ostringstream out, err;
  CliStatistics stats;
  // A failed run leaves both maps empty, so the caller's check that there are ten constructs fails
  // instead of comparing nothing.
  if (RunCli({"stats", gridFile.toStdString()}, out, err) != 0) return stats;
  for (const QString& line : QString::fromStdString(out.str()).split(u'\n', Qt::SkipEmptyParts)) {
    QStringList fields = line.split(u'\t');
    // Every field, names included, has its dots turned to commas, so "-0.8944" reads "-0,8944", as
    // the window shows numbers.
    for (QString& field : fields) field.replace(u'.', u',');
    if (fields[0] == u"K") stats.constructs[fields[1]] = fields.mid(2);
    if (fields[0] == u"R") stats.correlations[{fields[1], fields[2]}] = fields[3];
  }
  return stats;
}

QStringList ListNamesOf(const QTableView* table) {
  QStringList names;
  // Column 0 holds the object names, one per row.
  for (int row = 0; row < table->model()->rowCount(); ++row) names << table->model()->index(row, 0).data().toString();
  return names;
}

}  // namespace

class StatisticsWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  TStatistika* Window() { return forms_->Statistika; }
  // Runs inWindow once the statistics window is shown, while the run itself triggers the menu
  // action that opens it. The text returned is empty when every step passed.
  QString InWindow(std::function<void()> inWindow) {
    ModalScript run;
    run.Then(Window(), std::move(inWindow));
    return run.Run([&] { hlavni_->Statistika->trigger(); });
  }

 private slots:
  void init() {
    // Only the grid and its two companions are copied; the menu open must report no problem.
    CreateWindows(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    QVERIFY(OpenThroughMenu("dovolena.tab").isEmpty());
  }
  void cleanup() { DestroyWindows(); }

  void menuItemUnderSimilarity() {
    QCOMPARE(hlavni_->Statistika->text(), QStringLiteral("&Statistika"));
    QVERIFY(hlavni_->Podoba->actions().contains(hlavni_->Statistika));
    QVERIFY(hlavni_->Statistika->isEnabled());
  }

  // The constructs' table and the correlations hold kelo-cli stats' numbers
  // with decimal commas; sorting by a column sorts by the number.
  void numbersEqualTheCommandLine() {
    const CliStatistics expected = StatsOf(Path("dovolena.tab"));
    QCOMPARE(expected.constructs.size(), std::size_t{10});
    const QString problem = InWindow([&] {
      QAbstractItemModel* table = Window()->Konstrukty->model();
      // The tester checks the model's consistency for as long as it lives, which includes the sort
      // below.
      QAbstractItemModelTester tester(table);
      QCOMPARE(table->rowCount(), 10);
      for (int row = 0; row < table->rowCount(); ++row) {
        const QString name = table->index(row, 0).data().toString();
        QStringList shown;
        for (int column = 1; column < 4; ++column) shown << table->index(row, column).data().toString();
        QCOMPARE(shown, expected.constructs.at(name));
      }
      // Column 2 is the standard deviation. Comparing kSortRole values checks the numbers
      // themselves, because the comma-separated display text would not sort as numbers.
      Window()->Konstrukty->sortByColumn(2, Qt::DescendingOrder);
      for (int row = 1; row < table->rowCount(); ++row)
        QVERIFY(table->index(row - 1, 2).data(kSortRole).toDouble() >= table->index(row, 2).data(kSortRole).toDouble());

      QAbstractItemModel* matrix = Window()->Korelace->model();
      QAbstractItemModelTester matrixTester(matrix);
      for (const auto& [pair, r] : expected.correlations) {
        int a = -1, b = -1;
        // An unmatched name leaves its index at -1. The resulting invalid index has an empty text,
        // which matches only an empty expected value.
        for (int i = 0; i < matrix->rowCount(); ++i) {
          if (matrix->headerData(i, Qt::Vertical).toString() == pair.first) a = i;
          if (matrix->headerData(i, Qt::Horizontal).toString() == pair.second) b = i;
        }
        // Each value is checked at (a, b) and at (b, a), so the matrix must be symmetric.
        QCOMPARE(matrix->index(a, b).data().toString(), r);
        QCOMPARE(matrix->index(b, a).data().toString(), r);
      }
      // The similarity order keeps every construct, in another order.
      Window()->Poradi->setCurrentIndex(1);
      QCOMPARE(Window()->Korelace->model()->rowCount(), 10);
      QVERIFY(Window()->Souhrn->text().contains(QStringLiteral("0,3308")));
      Window()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // The object picker is searched by typing part of a name: the matching
  // objects are offered, Enter takes the first, and what matches nothing
  // leaves the chosen object as it was.
  void objectPickerIsSearchedByTyping() {
    const QString problem = InWindow([&] {
      // Tab 2 holds the object picker and the distances from the chosen object.
      Window()->Zalozky->setCurrentIndex(2);
      QComboBox* picker = Window()->Objekt;
      QVERIFY(picker->isEditable());
      picker->setCurrentIndex(0);
      QLineEdit* line = picker->lineEdit();
      line->setFocus();
      // Ctrl+A selects the text already in the box, so the typed text replaces it.
      QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
      Type(line, QStringLiteral("KRUMLOV"));
      // The upper-case "KRUMLOV" finds "Český Krumlov", so matching ignores case and accepts a
      // part from inside the name. Exactly one object matches.
      QTRY_VERIFY(picker->completer()->popup()->isVisible());
      QCOMPARE(picker->completer()->completionCount(), 1);
      QTest::keyClick(line, Qt::Key_Return);
      QCOMPARE(picker->currentText(), QStringLiteral("Český Krumlov"));
      // Return picks the completion and does not close the window.
      QVERIFY(Window()->isVisible());
      // The chosen object is not listed among its own distances.
      QVERIFY(!ListNamesOf(Window()->Vzdalenosti).contains(QStringLiteral("Český Krumlov")));
      // Nothing matches: the choice stays, its name back in the box.
      QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
      Type(line, QStringLiteral("qqq"));
      QTest::keyClick(line, Qt::Key_Return);
      QCOMPARE(picker->currentText(), QStringLiteral("Český Krumlov"));
      // Text that matches nothing is not added to the picker as a new item.
      QVERIFY(picker->findText(QStringLiteral("qqq")) < 0);
      Window()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // Ctrl+C on the table copies the selected rows as TSV, as shown; the
  // distances list the other objects, nearest first.
  void copiesTheSelectionAndListsNearestFirst() {
    const QString problem = InWindow([&] {
      QTableView* table = Window()->Konstrukty;
      table->setFocus();
      // Row 0 is selected first and row 1 is added with Select | Rows, so both rows are copied.
      // Each row comes out tab-separated and ends in a newline.
      table->selectRow(0);
      table->selectionModel()->select(table->model()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
      QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
      QCOMPARE(QGuiApplication::clipboard()->text(),
               QStringLiteral("blízko\t13,1250\t65,8330\t11,1453\nceloroční\t52,5000\t48,5412\t6,0593\n"));

      Window()->Zalozky->setCurrentIndex(2);
      Window()->Objekt->setCurrentIndex(0);
      QAbstractItemModel* distances = Window()->Vzdalenosti->model();
      // Fifteen rows, one for each object other than the chosen one.
      QCOMPARE(distances->rowCount(), 15);
      // The rows must ascend by the kSortRole number, so the nearest object is first.
      for (int row = 1; row < distances->rowCount(); ++row)
        QVERIFY(distances->index(row - 1, 1).data(kSortRole).toDouble() <=
                distances->index(row, 1).data(kSortRole).toDouble());
      // As kelo-cli distances has them: Bali to Kanárské ostrovy 95.9166,
      // 0.3330 in Slater's units.
      QCOMPARE(distances->index(0, 0).data().toString(), QStringLiteral("Kanárské ostrovy"));
      // Column 1 holds the plain distance and column 2 the distance in Slater's units.
      QCOMPARE(distances->index(0, 1).data().toString(), QStringLiteral("95,9166"));
      QCOMPARE(distances->index(0, 2).data().toString(), QStringLiteral("0,3330"));
      Window()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // "Uložit…" writes the current tab's table as CSV with semicolons.
  void savesTheTableAsCsv() {
    // Queues the path that the save dialog will return when asked.
    dialogs_->saveAnswers << Path("konstrukty.csv");
    const QString problem = InWindow([&] {
      Window()->Zalozky->setCurrentIndex(0);
      Window()->Ulozit->click();
      Window()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QByteArray bytes = Bytes("konstrukty.csv");
    // The file starts with the UTF-8 byte order mark EF BB BF; mid(3) skips it before decoding.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QString csv = QString::fromUtf8(bytes.mid(3));
    // The header's first cell is empty because that column holds the row number, as in
    // "1;blízko;…".
    QVERIFY2(csv.startsWith(QStringLiteral(";Konstrukt;Průměr;Směrodatná odchylka;Podíl variability (%)\r\n")),
             qPrintable(csv.left(200)));
    QVERIFY2(csv.contains(QStringLiteral("\r\n1;blízko;13,1250;65,8330;11,1453\r\n")), qPrintable(csv));
    // Eleven CRLF line ends: the header plus ten construct rows, each ending in CRLF.
    QCOMPARE(csv.count(QStringLiteral("\r\n")), 11);
  }
};

}  // namespace kelo::ui

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(kelo::ui::StatisticsWindowTest)
#include "statistics_window_test.moc"
