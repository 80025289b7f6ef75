/*
 * Computes the open grid's statistics in the background and shows them in a dialog with three
 * tabs: construct spreads (sortable through a proxy), construct correlations in a chosen order,
 * and one chosen object's distances. Recompute builds a new GridStatistics, swaps every table's
 * model, and only then replaces the statistics those models read by reference. PoradiChange and
 * ObjektChange do nothing until Recompute has succeeded once. The free functions turn a table view
 * into clipboard TSV or a CSV file, reading rows in the view model's order, so a sorted table is
 * exported as sorted.
 */
#include "Ustatistika.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <numeric>

#include "BackgroundWork.h"
#include "Forms.h"
#include "Look.h"
#include "SearchableChoice.h"
#include "StatisticsModels.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "analysis/PrincipalMap.h"
#include "analysis/SimilarityOrder.h"
#include "foundation/FileSystem.h"

namespace kelo::ui {

// Extended selection lets several blocks be copied at once, and no edit triggers keep the numbers
// read-only. The copy action is a child of the table, so it is destroyed with it.
QTableView* NewCopyingTable(QWidget* parent, const QString& name) {
  auto* table = new QTableView(parent);
  table->setObjectName(name);
  table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Ctrl+C on the table in focus, not anywhere in the window.
  auto* copy = new QAction(table);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(copy, &QAction::triggered, table,
                   [table] { QGuiApplication::clipboard()->setText(SelectionAsTsv(table)); });
  table->addAction(copy);
  return table;
}

namespace {

// A tab's page: what the table shows chosen above it.
QWidget* ChooserAbove(QComboBox* chooser, QTableView* table) {
  // The page first takes the chooser's parent, so that the chooser and the table are never left
  // without one; addTab then reparents the page into the tab widget.
  auto* page = new QWidget(chooser->parentWidget());
  auto* layout = new QVBoxLayout(page);
  chooser->setParent(page);
  table->setParent(page);
  layout->addWidget(chooser);
  layout->addWidget(table);
  return page;
}

// Quotes a field only when it holds the separator, a quote or a newline, and doubles any inner
// quotes: a"b;c becomes "a""b;c". The text is taken by value, so replace changes only the copy.
QString CsvField(QString text) {
  if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n')) return text;
  return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

QString SelectionAsTsv(const QTableView* view) {
  // The nested maps order cells by row and then by column, whatever order the selection was made
  // in. A row whose selected cells are columns 0 and 2 gives two fields, not three. An empty
  // selection gives an empty string.
  std::map<int, std::map<int, QString>> cells;
  for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
    cells[index.row()][index.column()] = index.data().toString();
  QString text;
  for (const auto& [row, columns] : cells) {
    QStringList fields;
    for (const auto& [column, value] : columns) fields << value;
    text += fields.join(u'\t') + u'\n';
  }
  return text;
}

QString TableAsCsv(const QTableView* view) {
  const QAbstractItemModel* model = view->model();
  // The empty first header cell stands above the column of row titles that starts each data line.
  // Lines end in CRLF.
  QStringList header{QString()};
  for (int c = 0; c < model->columnCount(); ++c)
    header << CsvField(model->headerData(c, Qt::Horizontal).toString());
  QString text = header.join(u';') + QStringLiteral("\r\n");
  for (int r = 0; r < model->rowCount(); ++r) {
    QStringList fields{CsvField(model->headerData(r, Qt::Vertical).toString())};
    for (int c = 0; c < model->columnCount(); ++c) fields << CsvField(model->index(r, c).data().toString());
    text += fields.join(u';') + QStringLiteral("\r\n");
  }
  return text;
}

TStatistika::TStatistika(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Statistika"));
  setWindowTitle(tr("Statistika"));
  resize(820, 560);
  ApplyBackground(this);
  auto* layout = new QVBoxLayout(this);
  Zalozky = new QTabWidget(this);
  layout->addWidget(Zalozky);

  // The tables have no model until Recompute installs one.
  Konstrukty = NewCopyingTable(Zalozky, QStringLiteral("Konstrukty"));
  Konstrukty->setSortingEnabled(true);
  Zalozky->addTab(Konstrukty, tr("Konstrukty"));

  Poradi = new QComboBox(Zalozky);
  Poradi->addItems({tr("abecedně"), tr("podle podobnosti")});
  Korelace = NewCopyingTable(Zalozky, QStringLiteral("Korelace"));
  Zalozky->addTab(ChooserAbove(Poradi, Korelace), tr("Korelace"));
  Objekt = new QComboBox(Zalozky);
  // Ten thousand objects are found by typing part of a name.
  MakeSearchable(Objekt);
  Objekt->setToolTip(tr("Objekt vyhledáte napsáním části jeho jména"));
  Vzdalenosti = NewCopyingTable(Zalozky, QStringLiteral("Vzdalenosti"));
  Zalozky->addTab(ChooserAbove(Objekt, Vzdalenosti), tr("Vzdálenosti objektů"));

  auto* buttons = new QHBoxLayout;
  Souhrn = new QLabel(this);
  buttons->addWidget(Souhrn, 1);
  Ulozit = new QPushButton(tr("Uložit…"), this);
  OK = new QPushButton(tr("Hotovo"), this);
  buttons->addWidget(Ulozit);
  buttons->addWidget(OK);
  layout->addLayout(buttons);

  // These signals can fire before any statistics exist, so both handlers check for that first.
  connect(Poradi, &QComboBox::currentIndexChanged, this, &TStatistika::PoradiChange);
  connect(Objekt, &QComboBox::currentIndexChanged, this, &TStatistika::ObjektChange);
  connect(Ulozit, &QPushButton::clicked, this, &TStatistika::UlozitClick);
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
}

TStatistika::~TStatistika() = default;

void TStatistika::ShowModal() {
  if (!Recompute()) return;
  setWindowModality(Qt::WindowModal);
  exec();
}

bool TStatistika::Recompute() {
  const KnowledgeBase& base = forms_.Hlavni->Base();
  Progress progress;
  std::unique_ptr<GridStatistics> computed;
  IntensityMean intensity;
  PrincipalMap map;
  // The correlations are what takes long on a large grid: each pair of
  // constructs over every object.
  if (!RunWithProgress(this, tr("Počítám statistiku..."), progress, [&] {
        // The extra step is the Add(1) after the principal map.
        progress.total = base.ConstructCount() + 1;
        computed = std::make_unique<GridStatistics>(base);
        computed->ForEachCorrelation([&](int, int, std::optional<double> r) { intensity.Add(r); }, &progress);
        // A cancelled run skips the map. When RunWithProgress returns false, nothing has been
        // touched yet, so the old models and statistics stay shown.
        if (!progress.Cancelled()) map = ComputePrincipalMap(base);
        progress.Add(1);
      }))
    return false;

  // The views let go of the old models before the statistics they read go.
  auto* spreads = new ConstructSpreadModel(base, *computed, this);
  auto* sorted = new QSortFilterProxyModel(this);
  sorted->setSourceModel(spreads);
  sorted->setSortRole(kSortRole);
  QAbstractItemModel* oldSorted = Konstrukty->model();
  Konstrukty->setModel(sorted);
  // Column -1 drops any earlier sort and shows the rows in the source model's order.
  Konstrukty->sortByColumn(-1, Qt::AscendingOrder);
  // These pointers would otherwise point at models deleted below. correlations_ stays null until
  // PoradiChange builds its model.
  distances_ = nullptr;
  correlations_ = nullptr;
  auto* distances = new ObjectDistanceModel(base, *computed, this);
  QAbstractItemModel* oldDistances = Vzdalenosti->model();
  Vzdalenosti->setModel(distances);
  QAbstractItemModel* oldCorrelations = Korelace->model();
  // The old correlation model reads the old statistics. Its replacement is built by PoradiChange
  // only after statistics_ holds the new ones.
  Korelace->setModel(nullptr);
  delete oldSorted;
  // spreads_ is the old proxy's source model and is owned separately from it. It is null on the
  // first run, where the delete does nothing.
  delete spreads_;
  delete oldDistances;
  delete oldCorrelations;
  // The old GridStatistics is freed here, after every model that referred to it is gone.
  statistics_ = std::move(computed);
  spreads_ = spreads;
  distances_ = distances;

  Souhrn->setText(tr("Intenzita (průměr |r|): %1 · 1. osa mapy: %2 %")
                      .arg(DecimalText(intensity.Value()),
                           DecimalText(map.Axes > 0 ? std::optional<double>(map.Explained[0] * 100) : std::nullopt)));
  // The numbers' column titles are long; they show whole.
  Konstrukty->resizeColumnsToContents();
  PoradiChange();
  {
    // Without the blocker, the first addItem would switch the current index to 0 and call
    // ObjektChange in the middle of filling. It is called once below instead.
    const QSignalBlocker quiet(Objekt);
    Objekt->clear();
    for (int o = 0; o < base.ObjectCount(); ++o) Objekt->addItem(QString::fromStdString(base.O().name(o)));
  }
  ObjektChange();
  return true;
}

void TStatistika::PoradiChange() {
  if (!statistics_) return;
  const KnowledgeBase& base = forms_.Hlavni->Base();
  // Choice 0 keeps list order 0, 1, …, n−1. Choice 1 takes OrderConstructs' permutation. The new
  // model is set before the old one is deleted, so the view never holds a dangling model.
  std::vector<int> order(static_cast<std::size_t>(base.ConstructCount()));
  std::iota(order.begin(), order.end(), 0);
  if (Poradi->currentIndex() == 1) order = OrderConstructs(base).Order;
  auto* model = new CorrelationModel(base, *statistics_, std::move(order), this);
  QAbstractItemModel* old = Korelace->model();
  Korelace->setModel(model);
  delete old;
  correlations_ = model;
}

void TStatistika::ObjektChange() {
  // The index is −1 when the base has no objects and the combo is empty.
  if (!distances_ || Objekt->currentIndex() < 0) return;
  distances_->SetObject(Objekt->currentIndex());
  Vzdalenosti->resizeColumnsToContents();
}

QTableView* TStatistika::CurrentTable() const {
  // The cases follow the addTab order in the constructor. Anything else is taken as the last tab.
  switch (Zalozky->currentIndex()) {
    case 0: return Konstrukty;
    case 1: return Korelace;
    default: return Vzdalenosti;
  }
}

void TStatistika::UlozitClick() { SaveTableThroughDialog(CurrentTable(), *forms_.dialogs, this); }

void SaveTableThroughDialog(const QTableView* table, UserDialogs& dialogs, QWidget* parent) {
  FileDialogRequest request;
  request.title = TStatistika::tr("Uložit tabulku");
  request.filter = TStatistika::tr("CSV (*.csv)");
  request.defaultSuffix = QStringLiteral("csv");
  request.directory = QDir::currentPath();
  const auto chosen = dialogs.SaveFile(parent, request);
  // A cancelled file dialog writes nothing.
  if (!chosen) return;
  // UTF-8 with a byte-order mark, as the grid's CSV export, so that Excel
  // reads the names right.
  const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + TableAsCsv(table).toUtf8();
  const Status status =
      WriteFilesAtomically({FileContent{std::filesystem::path(chosen->toStdString()), bytes.toStdString()}});
  // A failed write only shows its status message and leaves the dialog open.
  if (!status) dialogs.Error(parent, QString::fromStdString(status.message()));
}

}  // namespace kelo::ui
