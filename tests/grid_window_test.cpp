#include <algorithm>
#include <limits>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <sstream>

#include "GridPicture.h"
#include "ModalScript.h"
#include "Nkon.h"
#include "Umrizka.h"
#include "WindowFixture.h"
#include "ZadejTab.h"
#include "bench/GeneratedBase.h"
#include "cli/Commands.h"

namespace kelo::ui {
namespace {

// Sees every event of the application while it lives.
class EventCounter final : public QObject {
 public:
  explicit EventCounter(std::function<void(QObject*, QEvent*)> seen) : seen_(std::move(seen)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    seen_(watched, event);
    return false;
  }

 private:
  std::function<void(QObject*, QEvent*)> seen_;
};

// Every pair of boxes that overlap, as text for the failure message.
QString Overlaps(const std::vector<QRectF>& boxes) {
  QString found;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i].intersects(boxes[j])) found += QStringLiteral("%1 × %2; ").arg(i).arg(j);
  return found;
}

}  // namespace

class GridWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  TMrizka* Grid() { return forms_->Mrizka; }
  QString InGrid(std::function<void()> inGrid) {
    ModalScript run;
    run.Then(Grid(), std::move(inGrid));
    return run.Run([&] { hlavni_->Mrizka->trigger(); });
  }
  QString Cell(int row, int column) { return Grid()->Tabulka->model()->index(row, column).data().toString(); }
  void ClickCell(int row, int column) {
    QTableView* table = Grid()->Tabulka;
    const QModelIndex index = table->model()->index(row, column);
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(index).center());
  }

 private slots:
  void init() {
    CreateWindows(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O", "dovolena.kon"});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    QVERIFY(!hlavni_->Mrizka->isEnabled());
    QVERIFY(OpenThroughMenu("dovolena.tab").isEmpty());
    QVERIFY(hlavni_->Mrizka->isEnabled());
  }
  void cleanup() { DestroyWindows(); }

  void menuItemFollowsCompletion() {
    const auto actions = hlavni_->menuBar()->actions();
    const auto at = actions.indexOf(hlavni_->Mrizka);
    QVERIFY(at > 0);
    QCOMPARE(actions[at - 1], hlavni_->Doplnky->menuAction());
    QCOMPARE(hlavni_->Mrizka->text(), QStringLiteral("&Mřížka"));
  }

  // List order first: rows and columns as the lists stand; the similarity
  // order regroups them and swaps the poles of the reversed constructs.
  void orderSwitch() {
    const QString problem = InGrid([this] {
      QAbstractItemModelTester tester(Grid()->Tabulka->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
      const KnowledgeBase& base = hlavni_->Base();
      QCOMPARE(Grid()->Poradi->currentText(), QStringLiteral("abecedně"));
      QCOMPARE(Grid()->Tabulka->model()->rowCount(), base.ConstructCount());
      QCOMPARE(Grid()->Tabulka->model()->columnCount(), base.ObjectCount() + 2);
      QCOMPARE(Cell(0, 0), QStringLiteral("blízko"));
      QCOMPARE(Cell(0, base.ObjectCount() + 1), QStringLiteral("daleko"));
      QCOMPARE(Grid()->Tabulka->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Bali"));
      QCOMPARE(Cell(0, 1), QStringLiteral("-100"));  // Bali on blízko
      QVERIFY(Grid()->Poznamka->text().isEmpty());

      Grid()->Poradi->setCurrentIndex(1);
      const GridArrangement& grid = Grid()->Arrangement();
      QVERIFY(grid.BySimilarity);
      QCOMPARE(grid.Objects, OrderObjects(base).Order);
      QCOMPARE(grid.Constructs, OrderConstructs(base).Order);
      QCOMPARE(Grid()->Poznamka->text(), QStringLiteral("↔ obráceně (póly prohozeny): 3 konstrukty"));
      // Every reversed row shows its opposite at the left and negated ratings.
      for (int row = 0; row < base.ConstructCount(); ++row) {
        const int k = grid.Constructs[row];
        const QString left = Cell(row, 0);
        QCOMPARE(left.startsWith(QStringLiteral("↔ ")), static_cast<bool>(grid.Reversed[k]));
        QVERIFY(left.endsWith(QString::fromStdString(grid.Reversed[k] ? base.K()[k].Opposite : base.K().name(k))));
        const int o = grid.Objects[0];
        QCOMPARE(Cell(row, 1).toInt(), base.ConstructValue(o, k) * (grid.Reversed[k] ? -1 : 1));
      }
      Click(Grid()->OK);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // A cell nobody rated shows blank, not as the neutral 0 beside it.
  void anUnratedCellShowsBlank() {
    hlavni_->Base().SetUnrated(0, 0);  // Bali on blízko
    const QString problem = InGrid([this] {
      QCOMPARE(Cell(0, 1), QString());
      QVERIFY(!Grid()->Tabulka->model()->index(0, 1).data(Qt::BackgroundRole).isValid());
      QCOMPARE(Grid()->Tabulka->model()->index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("Bali: nezadáno"));
      QCOMPARE(Cell(0, 2), QString::number(hlavni_->Base().ConstructValue(1, 0)));
      Click(Grid()->OK);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // A cell opens the rating dialog on its object and construct, in either
  // order; the rating shows in the cell on return.
  void cellClickRatesThatObjectOnThatConstruct() {
    TZadejTab* rating = forms_->ZadejTab;
    const QString problem = InGrid([&, this] {
      Grid()->Poradi->setCurrentIndex(1);
      const GridArrangement& grid = Grid()->Arrangement();
      const int row = 4, column = 7;
      const int object = grid.Objects[column - 1], construct = grid.Constructs[row];
      ModalScript rate;
      rate.Then(rating, [&] {
        QCOMPARE(rating->Tag, object);
        QCOMPARE(rating->Panel3->text(), QString::fromStdString(hlavni_->Base().O().name(object)));
        QCOMPARE(rating->Sesit->currentIndex(), construct);
        QTest::keyClick(rating->Mira, Qt::Key_Home);  // own pole: 100
        Click(rating->OKBtn);
      });
      const QString rated = rate.Run([&] { ClickCell(row, column); });
      QVERIFY2(rated.isEmpty(), qPrintable(rated));
      QCOMPARE(hlavni_->Base().ConstructValue(object, construct), 100);
      QCOMPARE(Cell(row, column), grid.Reversed[construct] ? QStringLiteral("-100") : QStringLiteral("100"));
      Click(Grid()->OK);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // The button saves the view on the current tab; a failed write is shown.
  void savePictureOfEitherView() {
    const QString problem = InGrid([this] {
      dialogs_->saveAnswers << Path("w.svg") << Path("m.pdf") << Path("chybi/x.png");
      Click(Grid()->UlozitObrazek);
      QVERIFY(QString::fromUtf8(Bytes("w.svg")).contains(QStringLiteral("Pořadí: abecedně")));
      Grid()->Zalozky->setCurrentIndex(1);
      Click(Grid()->UlozitObrazek);
      QVERIFY(Bytes("m.pdf").startsWith("%PDF"));
      Click(Grid()->UlozitObrazek);
      QCOMPARE(dialogs_->errors.size(), 1);
      QVERIFY(dialogs_->errors[0].contains(QStringLiteral("x.png")));
      Click(Grid()->OK);
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // The picture holds every name as SVG text; the command line draws it on
  // a canvas that fits the drawing: nothing reaches an edge (cut off), and
  // no side is left with a wide white strip.
  void pictureHoldsEveryNameAndItsSize() {
    constexpr int kWidestWhiteStrip = 30;
    const KnowledgeBase& base = hlavni_->Base();
    const GridArrangement grid = ArrangeGrid(base, true);
    QVERIFY(SaveGridPicture(base, grid, false, Path("g.svg")).ok());
    const QString svg = QString::fromUtf8(Bytes("g.svg"));
    for (int o = 0; o < base.ObjectCount(); ++o) QVERIFY2(svg.contains(QString::fromStdString(base.O().name(o))), base.O().name(o).c_str());
    for (int k = 0; k < base.ConstructCount(); ++k) {
      QVERIFY(svg.contains(QString::fromStdString(base.K().name(k))));
      QVERIFY(svg.contains(QString::fromStdString(base.K()[k].Opposite)));
    }
    std::ostringstream out, err;
    QCOMPARE(RunCli({"picture", Path("dovolena.tab").toStdString(), Path("g.png").toStdString(), "--order", "similarity"}, out, err), 0);
    const QImage png = QImage(Path("g.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!png.isNull());
    QRect drawn;
    for (int y = 0; y < png.height(); ++y)
      for (int x = 0; x < png.width(); ++x)
        if (png.pixel(x, y) != qRgb(255, 255, 255)) drawn |= QRect(x, y, 1, 1);
    const int margins[] = {drawn.left(), drawn.top(), png.width() - 1 - drawn.right(), png.height() - 1 - drawn.bottom()};
    for (const int margin : margins)
      QVERIFY2(margin >= 1 && margin <= kWidestWhiteStrip,
               qPrintable(QStringLiteral("drawn %1,%2 %3×%4 on %5×%6")
                              .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                              .arg(png.width()).arg(png.height())));
    QCOMPARE(RunCli({"picture", Path("dovolena.tab").toStdString(), Path("m.pdf").toStdString(), "--map"}, out, err), 0);
    QVERIFY(Bytes("m.pdf").startsWith("%PDF"));
    QCOMPARE(RunCli({"picture", Path("dovolena.tab").toStdString(), Path("m.gif").toStdString()}, out, err), 1);
    QVERIFY(!QFile::exists(Path("m.gif")));
  }

  // Arrow keys move the current cell, Enter or Space rates it as a click does.
  void aCellIsRatedFromTheKeyboard() {
    int rated = 0;
    ModalScript script;
    script.Then(Grid(), [&] {
      QTableView* table = Grid()->Tabulka;
      table->setFocus();
      table->setCurrentIndex(table->model()->index(0, 1));
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      QCOMPARE(table->currentIndex().row(), 1);
      QCOMPARE(table->currentIndex().column(), 2);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QVERIFY(Grid()->isVisible());
      // The focus comes back to the table with its window.
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table));
      QCOMPARE(rated, 1);
      // Looking at a rating changed nothing: the current cell stays for Space.
      QCOMPARE(table->currentIndex().row(), 1);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
      QCOMPARE(rated, 2);
      Grid()->OK->click();
    });
    for (int i = 0; i < 2; ++i)
      script.Then(forms_->ZadejTab, [&] {
        QCOMPARE(forms_->Novy->Tag, Grid()->Arrangement().Constructs[1]);
        ++rated;
        forms_->ZadejTab->OKBtn->click();
      });
    QCOMPARE(script.Run([&] { hlavni_->Mrizka->trigger(); }), QString());
  }

  // The language's decimal mark (a comma in Czech, a point in English) and
  // a space before the percent sign.
  void percentages_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    QTest::newRow("share") << QLocale::Czech << 47.0 << 1 << QStringLiteral("47,0 %");
    QTest::newRow("small") << QLocale::Czech << 0.54 << 1 << QStringLiteral("0,5 %");
    QTest::newRow("whole") << QLocale::Czech << 100.0 << 1 << QStringLiteral("100,0 %");
    QTest::newRow("tree") << QLocale::Czech << 83.0 << 0 << QStringLiteral("83 %");
    QTest::newRow("English share") << QLocale::English << 46.1 << 1 << QStringLiteral("46.1 %");
    QTest::newRow("English small") << QLocale::English << 0.54 << 1 << QStringLiteral("0.5 %");
    QTest::newRow("English tree") << QLocale::English << 83.0 << 0 << QStringLiteral("83 %");
  }
  void percentages() {
    QFETCH(QLocale::Language, language);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, shown);
    const QLocale before;
    QLocale::setDefault(QLocale(language));
    const QString text = PercentText(value, decimals);
    QLocale::setDefault(before);
    QCOMPARE(text, shown);
  }

  // Digits on every shade a cell can take, and on those the window shows,
  // stand out at 4.5 : 1 at least.
  void cellDigitsStandOut_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same") << QColor(Qt::blue) << QColor(Qt::blue) << 1.0;
    QTest::newRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("white on the own pole") << QColor(Qt::white) << OwnPoleShade() << 5.90;
    QTest::newRow("black on the opposite pole") << QColor(Qt::black) << OppositePoleShade() << 6.07;
  }
  void cellDigitsStandOut() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(ContrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(ContrastRatio(a, b))));
    for (int v = -100; v <= 100; ++v) {
      const QColor cell = CellColor(v);
      QVERIFY2(ContrastRatio(DigitColor(cell), cell) >= 4.5, qPrintable(QString::number(v)));
    }
    const QAbstractItemModel* model = Grid()->Tabulka->model();
    QCOMPARE(InGrid([&] {
      for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 1; column + 1 < model->columnCount(); ++column) {
          const QModelIndex cell = model->index(row, column);
          const double shown = ContrastRatio(cell.data(Qt::ForegroundRole).value<QColor>(),
                                             cell.data(Qt::BackgroundRole).value<QColor>());
          QVERIFY2(shown >= 4.5, qPrintable(cell.data().toString()));
        }
      Grid()->OK->click();
    }), QString());
  }

  // At the default size both poles of every row stand whole beside the
  // cells, in either order, and stay there, level with their row, while the
  // cells scroll to the far end.
  void polesStandWholeBesideScrolledCells() {
    QCOMPARE(InGrid([&] {
      for (int order : {0, 1}) {
        Grid()->Poradi->setCurrentIndex(order);
        QCoreApplication::sendPostedEvents();
        QTableView* cells = Grid()->Tabulka;
        const QRect window = Grid()->rect();
        for (QTableView* poles : {Grid()->LevePoly, Grid()->PravePoly}) {
          QVERIFY(poles->isVisible());
          const QRect seen(poles->mapTo(Grid(), QPoint(0, 0)), poles->size());
          QVERIFY(window.contains(seen));
          for (int row = 0; row < poles->model()->rowCount(); ++row) {
            const QModelIndex index = poles->model()->index(row, 0);
            const int needed = QFontMetrics(poles->font()).horizontalAdvance(index.data().toString());
            QVERIFY2(needed <= poles->visualRect(index).width() - 4, qPrintable(index.data().toString()));
          }
        }
        const QPoint leftAt = Grid()->LevePoly->mapTo(Grid(), QPoint(0, 0));
        cells->horizontalScrollBar()->setValue(cells->horizontalScrollBar()->maximum());
        QCOMPARE(Grid()->LevePoly->mapTo(Grid(), QPoint(0, 0)), leftAt);
        const int last = cells->model()->rowCount() - 1;
        const QModelIndex lastCell = cells->model()->index(last, 1);
        const QModelIndex lastPole = Grid()->PravePoly->model()->index(last, 0);
        QCOMPARE(Grid()->PravePoly->viewport()->mapTo(Grid(), Grid()->PravePoly->visualRect(lastPole).topLeft()).y(),
                 cells->viewport()->mapTo(Grid(), cells->visualRect(lastCell).topLeft()).y());
      }
      Grid()->OK->click();
    }), QString());
  }

  // No two labels of the map overlap, on the sample base and on a map of
  // ten thousand objects, where the points shrink and most names stay out.
  void mapLabelsNeverOverlap_data() {
    QTest::addColumn<int>("objects");
    QTest::newRow("sample base") << 0;
    QTest::newRow("10,000 objects") << 10000;
  }
  void mapLabelsNeverOverlap() {
    QFETCH(int, objects);
    const KnowledgeBase generated = objects > 0 ? bench::GenerateBase(objects, 12) : KnowledgeBase();
    const KnowledgeBase& base = objects > 0 ? generated : hlavni_->Base();
    const QRectF area(QPointF(0, 0), QSizeF(kMapPictureSize));
    const MapLayout layout = LayOutMap(area, base, ComputePrincipalMap(base));
    std::vector<QRectF> boxes;
    for (const MapLabel& label : layout.Labels) boxes.push_back(label.Box);
    for (const MapLabel& axis : layout.Axes) boxes.push_back(axis.Box);
    QCOMPARE(Overlaps(boxes), QString());
    for (const QRectF& box : boxes) QVERIFY(area.contains(box));
    QVERIFY(QRegularExpression(QStringLiteral("^1\\. osa: \\d+,\\d %$")).match(layout.Axes[0].Shown).hasMatch());
    const auto named = std::count_if(layout.Labels.begin(), layout.Labels.end(), [](const MapLabel& l) { return l.Object; });
    if (objects == 0) {
      // Room for every destination, Vysoké Tatry and Rakouské Alpy too.
      QCOMPARE(named, base.ObjectCount());
      QCOMPARE(layout.Radius, 3.5);
    } else {
      QVERIFY(named > 20 && named < objects / 10);
      QVERIFY(layout.Radius < 2);
      // A name left out shows whole under the pointer on its point.
      QCOMPARE(MapNameAt(layout, base, layout.Points[0]), QString::fromStdString(base.O().name(0)));
    }
  }

  // The trees' percentages touch neither a branch nor one another: a few
  // pixels stay clear around each line.
  void treePercentagesTouchNothing_data() {
    QTest::addColumn<int>("objects");
    QTest::newRow("sample base") << 0;
    QTest::newRow("2,000 objects") << 2000;
  }
  void treePercentagesTouchNothing() {
    QFETCH(int, objects);
    const KnowledgeBase generated = objects > 0 ? bench::GenerateBase(objects, 12) : KnowledgeBase();
    const KnowledgeBase& base = objects > 0 ? generated : hlavni_->Base();
    const GridArrangement grid = ArrangeGrid(base, true);
    // Columns of a few pixels crowd the percentages as thousands of objects do.
    for (const double cell : {34.0, 4.0})
    for (bool columns : {true, false}) {
      const auto& tree = columns ? grid.ObjectTree : grid.ConstructTree;
      const auto& shown = columns ? grid.Objects : grid.Constructs;
      if (cell < 10 && (!columns || objects == 0)) continue;
      const TreeLayout layout = LayOutTree(tree, shown, columns, 200, 0, cell, 110);
      QVERIFY(!layout.Labels.empty());
      std::vector<QRectF> boxes;
      for (const auto& label : layout.Labels) boxes.push_back(label.first);
      QCOMPARE(Overlaps(boxes), QString());
      for (const QLineF& line : layout.Lines) {
        const QRectF stroke = QRectF(line.p1(), line.p2()).normalized().adjusted(-3, -3, 3, 3);
        for (const QRectF& box : boxes) QVERIFY(!box.intersects(stroke));
      }
      // Every percentage is drawn or kept for the pointer at its join.
      QCOMPARE(static_cast<qsizetype>(layout.Labels.size() + layout.Hidden.size()),
               static_cast<qsizetype>(std::min<std::size_t>(tree.Joins.size(), std::numeric_limits<int>::max())));
      if (cell < 10) QVERIFY(layout.Hidden.size() > layout.Labels.size());
      for (const auto& [join, label] : layout.Hidden) {
        const QString shown = TreeLabelAt(layout, join);
        // Joins at one point may tell another of their percentages.
        const bool same = std::any_of(layout.Hidden.begin(), layout.Hidden.end(),
                                      [&](const auto& h) { return h.first == join && h.second == shown; });
        QVERIFY2(same, qPrintable(label));
      }
      QCOMPARE(TreeLabelAt(layout, QPointF(-1000, -1000)), QString());
    }
  }

  // On a grid large enough for the progress dialog, the similarity order
  // runs once: closing its progress dialog activates the grid window again,
  // and that must not start the order over.
  // The order and the map chosen stay for as long as the base is unchanged,
  // also across closing and reopening, with nothing computed again.
  void orderAndMapStayChosenAcrossReopening() {
    QString problem = InGrid([&] {
      Grid()->Poradi->setCurrentIndex(1);
      Grid()->Zalozky->setCurrentIndex(1);
      Grid()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    int progressShown = 0;
    EventCounter counter([&](QObject* watched, QEvent* event) {
      if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched)) ++progressShown;
    });
    problem = InGrid([&] {
      QCOMPARE(Grid()->Poradi->currentIndex(), 1);
      QVERIFY(Grid()->Arrangement().BySimilarity);
      QCOMPARE(Grid()->Zalozky->currentIndex(), 1);
      Grid()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(progressShown, 0);
  }

  void similarityOrderOnALargeBaseRunsOnce() {
    constexpr int objects = 1200, constructs = 60;
    {
      QFile grid(Path(QStringLiteral("velka.tab"))), names(Path(QStringLiteral("velka.O")));
      QVERIFY(grid.open(QIODevice::WriteOnly) && names.open(QIODevice::WriteOnly));
      quint32 seed = 7;
      for (int k = 0; k < constructs; ++k) {
        QByteArray line = "k" + QByteArray::number(k) + "\to" + QByteArray::number(k);
        for (int o = 0; o < objects; ++o) {
          seed = seed * 1103515245u + 12345u;
          line += '\t' + QByteArray::number(static_cast<int>((seed >> 16) % 201) - 100);
        }
        grid.write(line + "\r\n");
      }
      for (int o = 0; o < objects; ++o) names.write("o" + QByteArray::number(o) + "\r\n");
    }
    // The sample base, unchanged: nothing asks to save it.
    QVERIFY(OpenThroughMenu(QStringLiteral("velka.tab")).isEmpty());
    QCOMPARE(hlavni_->Base().ObjectCount(), objects);
    int progressShown = 0;
    EventCounter counter([&](QObject* watched, QEvent* event) {
      if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched)) ++progressShown;
    });
    const QString problem = InGrid([&] {
      Grid()->Poradi->setCurrentIndex(1);
      QVERIFY(Grid()->Arrangement().BySimilarity);
      // Time for the activations that follow the progress dialog's closing.
      QTest::qWait(1500);
      QVERIFY(Grid()->Arrangement().BySimilarity);
      Grid()->OK->click();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(progressShown <= 1, qPrintable(QString::number(progressShown)));
  }
};
}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::GridWindowTest)
#include "grid_window_test.moc"
