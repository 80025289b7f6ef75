/*
 * Compares the open base with a second base file the user picks and shows how their constructs and
 * shared objects match. ShowModal asks for the file, and Compare reads it and matches the two
 * bases off the window's thread. Compare then puts a ConstructMatchModel and a SharedObjectModel,
 * each behind a sorting proxy, on the two tabs. Changing the current row on either tab refills the
 * SideBySideModel below with the chosen rows' ratings as shaded cells. "Převzít konstrukt" copies
 * a construct of the second base, with its ratings, into the open base and runs Compare again. The
 * models hold references into comparison_ and both bases, so Compare lets go of the old models
 * before it replaces what they read.
 */
#include "Uporovnani.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

#include "BackgroundWork.h"
#include "Forms.h"
#include "Look.h"
#include "StatisticsModels.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "Ustatistika.h"
#include "drawing/GridPicture.h"
#include "editing/TakeOver.h"
#include "elicitation/Naming.h"

namespace kelo::ui {
namespace {

// Digits after the decimal point in the "Průměrná změna" column of the shared objects.
constexpr int kChangeDecimals = 2;
// Default width in pixels of the rating cells in the lower table; the pole columns are sized to
// their text instead.
constexpr int kCellWidth = 38;

// Translates in the dialog's context at display time, so the header arrays can keep untranslated
// keys marked with QT_TRANSLATE_NOOP.
QString Tr(const char* text) { return QCoreApplication::translate("kelo::ui::TPorovnani", text); }

// The return after the switch gives "kontrast" for Contrast and for any value outside the three
// named cases.
QString KindText(MatchKind kind) {
  switch (kind) {
    case MatchKind::Consensus: return QCoreApplication::translate("kelo::ui::TPorovnani", "shoda");
    case MatchKind::Conflict: return QCoreApplication::translate("kelo::ui::TPorovnani", "konflikt");
    case MatchKind::Correspondence: return QCoreApplication::translate("kelo::ui::TPorovnani", "korespondence");
    case MatchKind::Contrast: break;
  }
  return QCoreApplication::translate("kelo::ui::TPorovnani", "kontrast");
}

// Light shades, so the blue names stay readable on every kind.
QColor KindColor(MatchKind kind) {
  // As in KindText, Contrast and any unnamed value fall through to the light grey after the
  // switch.
  switch (kind) {
    case MatchKind::Consensus: return {198, 239, 198};
    case MatchKind::Conflict: return {248, 196, 196};
    case MatchKind::Correspondence: return {196, 220, 250};
    case MatchKind::Contrast: break;
  }
  return {232, 232, 232};
}


// Assumes the base's names are UTF-8, as QString::fromStdString reads them.
QString Name(const std::string& name) { return QString::fromStdString(name); }

// An empty path means the base has no file yet; otherwise only the last part of the path is shown,
// without its folders.
QString FileName(const std::filesystem::path& file) {
  return file.empty() ? QCoreApplication::translate("kelo::ui::TPorovnani", "(neuložená báze)") : QString::fromStdString(file.filename().string());
}

}  // namespace

// One row per construct of the first base, then of the second, as kelo-cli
// compare lists them.
class ConstructMatchModel final : public QAbstractTableModel {
 public:
  // Keeps references only: both bases and the comparison must outlive the model, which Compare
  // ensures by deleting the model before replacing them.
  ConstructMatchModel(const KnowledgeBase& first, const KnowledgeBase& second, const BaseComparison& comparison,
                      QObject* parent)
      : QAbstractTableModel(parent), first_(first), second_(second), comparison_(comparison) {}

  // The first base's constructs come first, then the second's, so the row count is the sum of both
  // lists.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(comparison_.First.size() + comparison_.Second.size());
  }
  // Six columns: base number, construct, counterpart, similarity, direction, kind.
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }

  // The side (0 first, 1 second) and the construct of a row.
  std::pair<int, int> At(int row) const {
    // For example, with 5 constructs in the first base, row 3 gives {0, 3} and row 7 gives {1, 2}.
    const auto firstCount = static_cast<int>(comparison_.First.size());
    return row < firstCount ? std::pair{0, row} : std::pair{1, row - firstCount};
  }
  // Own is the base the row's construct belongs to and Other the base its counterpart is looked up
  // in.
  const KnowledgeBase& Own(int side) const { return side == 0 ? first_ : second_; }
  const KnowledgeBase& Other(int side) const { return side == 0 ? second_ : first_; }
  // No bounds check: k must be a valid construct index in the chosen side's list.
  const ConstructMatch& Match(int side, int k) const {
    return (side == 0 ? comparison_.First : comparison_.Second)[static_cast<std::size_t>(k)];
  }

  // The kind's shade fills every column of the row, and the two name columns are drawn in the
  // construct color.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const auto [side, k] = At(index.row());
    const ConstructMatch& match = Match(side, k);
    if (role == Qt::BackgroundRole) return KindColor(match.Kind);
    if (role == Qt::ForegroundRole && (index.column() == 1 || index.column() == 2)) return ConstructColor();
    // A missing similarity sorts as -1, so the proxy compares numbers instead of the shown text.
    if (role == kSortRole && index.column() == 3) return match.Similarity ? *match.Similarity : -1;
    // In every other column the sort role falls through to the display values below.
    if (role != Qt::DisplayRole && role != kSortRole) return {};
    switch (index.column()) {
      // The base number is returned as an int, so it sorts as a number.
      case 0: return side + 1;
      case 1: return Name(Own(side).K().name(k));
      // A negative Other means the construct has no counterpart, and both the counterpart and
      // direction columns stay blank.
      case 2: return match.Other >= 0 ? Name(Other(side).K().name(match.Other)) : QString();
      case 3: return match.Similarity ? QString::number(*match.Similarity) : QString();
      case 4: return match.Other < 0 ? QString() : match.Reversed ? QCoreApplication::translate("kelo::ui::TPorovnani", "obrácený") : QCoreApplication::translate("kelo::ui::TPorovnani", "přímý");
      // The default branch covers column 5, the match kind.
      default: return KindText(match.Kind);
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // The vertical header and every role other than display keep Qt's default behaviour.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // Indexed by the section, one title for each of the six columns.
    static const char* const kTitles[] = {QT_TRANSLATE_NOOP("kelo::ui::TPorovnani", "Báze"),
                                          QT_TRANSLATE_NOOP("kelo::ui::TPorovnani", "Konstrukt"),
                                          QT_TRANSLATE_NOOP("kelo::ui::TPorovnani", "Protějšek"),
                                          QT_TRANSLATE_NOOP("kelo::ui::TPorovnani", "Podobnost"),
                                          QT_TRANSLATE_NOOP("kelo::ui::TPorovnani", "Směr"),
                                          QT_TRANSLATE_NOOP("kelo::ui::TPorovnani", "Druh")};
    return Tr(kTitles[section]);
  }

 private:
  const KnowledgeBase& first_;
  const KnowledgeBase& second_;
  const BaseComparison& comparison_;
};

// The shared objects, most changed first (ties, and objects without a
// change, in the first base's list order).
class SharedObjectModel final : public QAbstractTableModel {
 public:
  // order_ maps rows to indices into comparison.Shared. It starts as 0..n-1 and is then
  // stable-sorted by mean change, largest first.
  SharedObjectModel(const KnowledgeBase& first, const BaseComparison& comparison, QObject* parent)
      : QAbstractTableModel(parent), first_(first), comparison_(comparison), order_(comparison.Shared.size()) {
    std::iota(order_.begin(), order_.end(), 0);
    // A missing change counts as -1, below any change of zero or more. For example, changes {0.5,
    // none, 1.2, 0.5} give the order 2, 0, 3, 1, with the tie kept in list order.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      return Change(a).value_or(-1) > Change(b).value_or(-1);
    });
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
  // A row is translated through order_ before indexing Shared; `row` must be within the row count.
  const SharedObject& Object(int row) const {
    return comparison_.Shared[static_cast<std::size_t>(order_[static_cast<std::size_t>(row)])];
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const SharedObject& object = Object(index.row());
    // Only the object's name is drawn in the object color.
    if (role == Qt::ForegroundRole && index.column() == 0) return ObjectColor();
    // Missing similarity or change sorts as -1, so the proxy orders these columns numerically.
    if (role == kSortRole && index.column() == 1) return object.Similarity.value_or(-1);
    if (role == kSortRole && index.column() == 2) return object.MeanChange.value_or(-1);
    if (role != Qt::DisplayRole && role != kSortRole) return {};
    switch (index.column()) {
      case 0: return Name(first_.O().name(object.First));
      case 1: return object.Similarity ? QString::number(*object.Similarity) : QString();
      // The default branch is column 2, the mean change, formatted to kChangeDecimals places.
      default: return DecimalText(object.MeanChange, kChangeDecimals);
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const kTitles[] = {QT_TRANSLATE_NOOP("kelo::ui::TPorovnani", "Objekt"),
                                          QT_TRANSLATE_NOOP("kelo::ui::TPorovnani", "Podobnost"),
                                          QT_TRANSLATE_NOOP("kelo::ui::TPorovnani", "Průměrná změna")};
    return Tr(kTitles[section]);
  }

 private:
  // Reads from Shared by its original index. It is used only while the constructor sorts, before
  // order_ is final.
  std::optional<double> Change(int i) const { return comparison_.Shared[static_cast<std::size_t>(i)].MeanChange; }
  const KnowledgeBase& first_;
  const BaseComparison& comparison_;
  std::vector<int> order_;
};

// Two rows drawn as the grid window draws its rows: a pole at either end,
// the ratings between them as shaded cells.
class SideBySideModel final : public QAbstractTableModel {
 public:
  // One shown line: the pole text for each end and one rating for each cell column.
  struct Row {
    QString left, right;
    std::vector<int> values;
  };
  // Empty until Show is called, so a view over it has no columns.
  explicit SideBySideModel(QObject* parent) : QAbstractTableModel(parent) {}

  // `columns` names the cells' columns, in `columnColor`.
  void Show(std::vector<Row> rows, QStringList columns, QColor columnColor, QColor poleColor) {
    // The reset around the swap makes the attached view read the row and column counts again.
    beginResetModel();
    rows_ = std::move(rows);
    columns_ = std::move(columns);
    columnColor_ = columnColor;
    poleColor_ = poleColor;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  // No rows means no columns at all. Otherwise there is one column per cell plus the two poles: 4
  // objects give 6 columns.
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || rows_.empty() ? 0 : static_cast<int>(columns_.size()) + 2;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    // The last column is the right pole, whatever the number of cells.
    const int last = columnCount() - 1;
    if (index.column() == 0 || index.column() == last) {
      const bool left = index.column() == 0;
      if (role == Qt::DisplayRole) return left ? row.left : row.right;
      if (role == Qt::ForegroundRole) return poleColor_;
      if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (left ? Qt::AlignRight : Qt::AlignLeft));
      return {};
    }
    // Cell column c reads values[c - 1], so every row needs exactly one value per entry in
    // columns_.
    const int v = row.values[static_cast<std::size_t>(index.column() - 1)];
    switch (role) {
      // Returned as an int, so the view prints the number itself.
      case Qt::DisplayRole: return v;
      case Qt::BackgroundRole: return CellColor(v);
      case Qt::ForegroundRole: return DigitColor(CellColor(v));
      case Qt::TextAlignmentRole: return Qt::AlignCenter;
      default: return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // The vertical header, and every header of an empty model, keep Qt's defaults.
    if (orientation != Qt::Horizontal || rows_.empty()) return QAbstractTableModel::headerData(section, orientation, role);
    // The pole columns have no header text, and only the cell columns are colored.
    const bool cell = section >= 1 && section <= static_cast<int>(columns_.size());
    // The narrow cells cut the names: the whole name shows on hovering.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return cell ? columns_[section - 1] : QString();
    if (role == Qt::ForegroundRole && cell) return columnColor_;
    return {};
  }

 private:
  std::vector<Row> rows_;
  QStringList columns_;
  QColor columnColor_, poleColor_;
};

// The window has the file names and a summary at the top, a splitter with the two tabs above and
// the rating rows below, and the buttons at the bottom. The tab views get their models only in
// Compare.
TPorovnani::TPorovnani(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Porovnani"));
  setWindowTitle(tr("Porovnání dvou bází"));
  resize(900, 640);
  ApplyBackground(this);
  auto* layout = new QVBoxLayout(this);
  Soubory = new QLabel(this);
  Souhrn = new QLabel(this);
  Souhrn->setWordWrap(true);
  layout->addWidget(Soubory);
  layout->addWidget(Souhrn);

  auto* split = new QSplitter(Qt::Vertical, this);
  Zalozky = new QTabWidget(split);
  // Sorting is enabled before any model is set, and the proxy set later in Compare is what
  // actually sorts.
  Konstrukty = NewCopyingTable(Zalozky, QStringLiteral("Konstrukty"));
  Konstrukty->setSortingEnabled(true);
  Konstrukty->setSelectionBehavior(QAbstractItemView::SelectRows);
  Zalozky->addTab(Konstrukty, tr("Konstrukty"));
  Objekty = NewCopyingTable(Zalozky, QStringLiteral("Objekty"));
  Objekty->setSortingEnabled(true);
  Objekty->setSelectionBehavior(QAbstractItemView::SelectRows);
  Zalozky->addTab(Objekty, tr("Společné objekty"));
  Radky = NewCopyingTable(split, QStringLiteral("Radky"));
  Radky->verticalHeader()->hide();
  Radky->horizontalHeader()->setDefaultSectionSize(kCellWidth);
  rows_ = new SideBySideModel(this);
  Radky->setModel(rows_);
  split->addWidget(Zalozky);
  split->addWidget(Radky);
  // The tabs take three parts of the splitter's height and the rating rows one part.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Prevzit = new QPushButton(tr("&Převzít konstrukt"), this);
  Prevzit->setObjectName(QStringLiteral("Prevzit"));
  // Stays disabled until the current row is a construct that CanTakeOver accepts.
  Prevzit->setEnabled(false);
  Ulozit = new QPushButton(tr("Uložit…"), this);
  OK = new QPushButton(tr("Hotovo"), this);
  buttons->addWidget(Prevzit);
  buttons->addWidget(Ulozit);
  buttons->addWidget(OK);
  layout->addLayout(buttons);

  connect(Prevzit, &QPushButton::clicked, this, &TPorovnani::PrevzitClick);
  connect(Ulozit, &QPushButton::clicked, this, &TPorovnani::UlozitClick);
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
  // Switching tabs refills the lower table from the current row of the tab now shown.
  connect(Zalozky, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == 0)
      KonstruktyRowChange();
    else
      ObjektyRowChange();
  });
}

TPorovnani::~TPorovnani() = default;

// The dialog opens only after a file has been chosen and compared. A cancelled choice or a failed
// comparison returns without showing it.
void TPorovnani::ShowModal() {
  FileDialogRequest request{tr("Vyberte bázi k porovnání"), tr("Báze znalostí KELO (*.tab)"), QStringLiteral("tab"),
                            QDir::currentPath(), QString()};
  const auto chosen = forms_.dialogs->OpenFile(this, request);
  if (!chosen || !Compare(*chosen)) return;
  setWindowModality(Qt::WindowModal);
  exec();
}

// Returns true only when a new comparison has replaced the shown one. On every false return the
// previous models, comparison and second base stay as they were.
bool TPorovnani::Compare(const QString& gridFile) {
  const KnowledgeBase& base = forms_.Hlavni->Base();
  // The second base is held locally until everything has succeeded, and only then does it replace
  // other_.
  auto other = std::make_unique<BaseDocument>();
  Status status = Status::Ok();
  BaseComparison computed;
  Progress progress;
  // Reading a large base and matching every construct with every other both
  // take a while.
  if (!RunWithProgress(this, tr("Porovnávám báze..."), progress, [&] {
        // Opens the file with BaseParts::kGrid, and the comparison runs only when the open
        // succeeded.
        status = other->Open(std::filesystem::path(gridFile.toStdString()), BaseParts::kGrid);
        if (status) computed = CompareBases(base, other->Base(), &progress);
      }))
    return false;
  if (!status) {
    forms_.dialogs->Error(this, QString::fromStdString(status.message()));
    return false;
  }
  // The comparison needs at least two shared objects. With fewer, the count is shown and nothing
  // is replaced.
  if (!computed.Comparable()) {
    forms_.dialogs->Notice(this, tr("Báze mají společných objektů %1: k porovnání jsou potřeba alespoň dva.")
                                     .arg(computed.Shared.size()));
    return false;
  }

  // The views let go of the old models before the bases they read go.
  QAbstractItemModel* oldConstructs = Konstrukty->model();
  QAbstractItemModel* oldObjects = Objekty->model();
  // The views let go of their proxies and the lower table is emptied first. Only then are the
  // proxies and models deleted. On the first call constructs_ and objects_ are null, and deleting
  // them does nothing.
  Konstrukty->setModel(nullptr);
  Objekty->setModel(nullptr);
  rows_->Show({}, {}, {}, {});
  delete oldConstructs;
  delete oldObjects;
  delete constructs_;
  delete objects_;
  // The old second base is freed here, after no model reads it any more.
  comparison_ = std::move(computed);
  other_ = std::move(other);
  // The new models read the members comparison_ and other_, which stay in place until the next
  // successful Compare.
  constructs_ = new ConstructMatchModel(base, other_->Base(), comparison_, this);
  objects_ = new SharedObjectModel(base, comparison_, this);
  for (auto [view, model] : {std::pair<QTableView*, QAbstractItemModel*>{Konstrukty, constructs_},
                             std::pair<QTableView*, QAbstractItemModel*>{Objekty, objects_}}) {
    // Each view gets a new proxy that sorts by kSortRole. Sorting by column -1 shows the source
    // order until a header is clicked.
    auto* sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(model);
    sorted->setSortRole(kSortRole);
    view->setModel(sorted);
    view->sortByColumn(-1, Qt::AscendingOrder);
    view->resizeColumnsToContents();
  }
  // The connections are made again because setModel gives each view a new selection model.
  connect(Konstrukty->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TPorovnani::KonstruktyRowChange);
  connect(Objekty->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TPorovnani::ObjektyRowChange);

  Soubory->setText(tr("1: %1    2: %2").arg(FileName(forms_.Hlavni->Document().GridFile()),
                                           FileName(other_->GridFile())));
  // The four counts are shown in the same order as their labels: shoda, konflikt, korespondence,
  // kontrast.
  const auto counts = comparison_.KindCounts();
  Souhrn->setText(tr("Společných objektů: %1 (jen v 1: %2, jen ve 2: %3) · shoda: %4 · konflikt: %5 · "
                     "korespondence: %6 · kontrast: %7")
                      .arg(comparison_.Shared.size())
                      .arg(comparison_.OnlyInFirst)
                      .arg(comparison_.OnlyInSecond)
                      .arg(counts[0])
                      .arg(counts[1])
                      .arg(counts[2])
                      .arg(counts[3]));
  Zalozky->setCurrentIndex(0);
  // Making the first row current emits currentRowChanged, which fills the lower table and sets
  // Prevzit.
  Konstrukty->setCurrentIndex(Konstrukty->model()->index(0, 0));
  // The keys go to the constructs at once.
  Konstrukty->setFocus();
  return true;
}

// Set only while the constructs tab is shown and has a current row. The proxy row is mapped back
// to the source row before it is split into side and construct.
std::optional<std::pair<int, int>> TPorovnani::ChosenConstruct() const {
  if (!constructs_ || Zalozky->currentIndex() != 0) return std::nullopt;
  const QModelIndex current = Konstrukty->currentIndex();
  if (!current.isValid()) return std::nullopt;
  const auto* sorted = static_cast<const QSortFilterProxyModel*>(Konstrukty->model());
  return constructs_->At(sorted->mapToSource(current).row());
}

// Only a construct of the second base can be taken, and only when its kind is correspondence or
// contrast.
bool TPorovnani::CanTakeOver() const {
  const auto chosen = ChosenConstruct();
  if (!chosen || chosen->first != 1) return false;
  // A construct the open base has, or uses as its own, is not taken twice.
  const MatchKind kind = constructs_->Match(1, chosen->second).Kind;
  return kind == MatchKind::Correspondence || kind == MatchKind::Contrast;
}

// The order is: check the name, take the undo state, read the consultations, add the construct
// with its ratings, give the consultations its column, stage them, save, remember the change,
// refresh. Each failure before the construct is added leaves the base untouched.
void TPorovnani::PrevzitClick() {
  if (!CanTakeOver()) return;
  const int k = ChosenConstruct()->second;
  THlavni& hlavni = *forms_.Hlavni;
  KnowledgeBase& base = hlavni.Base();
  const KnowledgeBase& other = other_->Base();
  // The name and opposite are copied before the open base changes.
  const std::string name = other.K().name(k), opposite = other.K()[k].Opposite;
  // A name the open base refuses is reported with its message, and nothing is changed.
  if (const Status accepted = AcceptConstructName(base, name, opposite); !accepted) {
    forms_.dialogs->Notice(this, QString::fromStdString(accepted.message()));
    return;
  }
  // Taken before any change, so the undo step goes back to the base without the construct.
  auto undoable = hlavni.StateForUndo();
  // The saved consultations get the new construct's column, as for any new
  // construct.
  ConsultationTable consultations;
  // Reading the consultations can fail; it does so before the base is touched.
  if (auto names = hlavni.Document().ConsultationsInto(consultations); !names) {
    hlavni.ShowError(names.status());
    return;
  }
  // Without a position nothing was added and nothing more happens.
  const auto position = base.AddNewConstruct(name, opposite);
  if (!position) return;
  // Copies the second base's ratings on construct k into the new construct at `position`.
  TakeOverRatings(base, *position, other, k);
  // The consultations get the new column at the same position as the construct.
  consultations.InsertColumn(*position);
  // Companions are changed only when there are consultations. If that fails, the construct is
  // removed again and the error shown.
  const bool staged = !consultations.consultations().empty();
  if (staged)
    if (const Status changed = hlavni.Document().ChangeCompanions(&consultations, nullptr); !changed) {
      base.RemoveConstruct(*position);
      hlavni.ShowError(changed);
      return;
    }
  const QString label = tr("převzetí konstruktu %1").arg(Name(name));
  // A save that failed after its consultations were staged takes the whole
  // step back: the files never changed.
  if (hlavni.SaveChanged() == THlavni::SaveOutcome::Failed && staged && undoable) hlavni.Document().PutBack(*undoable);
  // Recorded whatever the outcome of the save, with the state taken before the change.
  hlavni.RememberChange(label, std::move(undoable));
  hlavni.RefreshLists();
  hlavni.ShowCounts();
  // The open base has changed: its side of the comparison is made again.
  Compare(QString::fromStdString(other_->GridFile().string()));
}

void TPorovnani::KonstruktyRowChange() {
  // The button follows the current row even before any comparison exists.
  Prevzit->setEnabled(CanTakeOver());
  if (!constructs_) return;
  const QModelIndex current = Konstrukty->currentIndex();
  if (!current.isValid()) return rows_->Show({}, {}, {}, {});
  const auto* sorted = static_cast<const QSortFilterProxyModel*>(Konstrukty->model());
  const auto [side, k] = constructs_->At(sorted->mapToSource(current).row());
  const KnowledgeBase& own = constructs_->Own(side);
  const KnowledgeBase& other = constructs_->Other(side);
  const ConstructMatch& match = constructs_->Match(side, k);
  // Columns are the shared objects, in the first base's list order.
  const auto objectOf = [](int inSide, const SharedObject& object) { return inSide == 0 ? object.First : object.Second; };
  std::vector<SideBySideModel::Row> rows(1);
  QStringList columns;
  rows[0] = {Name(own.K().name(k)), Name(own.K()[k].Opposite), {}};
  for (const SharedObject& object : comparison_.Shared) {
    // The column names always come from the open base, whichever side the row is from.
    columns << Name(forms_.Hlavni->Base().O().name(object.First));
    rows[0].values.push_back(own.ConstructValue(objectOf(side, object), k));
  }
  // A reversed match shows with its poles swapped, as the grid window shows
  // a reversed row, so that facing poles stand one above the other.
  if (match.Other >= 0) {
    const int c = match.Other;
    SideBySideModel::Row row{Name(other.K().name(c)), Name(other.K()[c].Opposite), {}};
    // A reversed counterpart shows its poles swapped under a "↔ " mark, and its ratings are
    // negated: a 2 becomes -2.
    if (match.Reversed) row = {QStringLiteral("↔ ") + Name(other.K()[c].Opposite), Name(other.K().name(c)), {}};
    for (const SharedObject& object : comparison_.Shared) {
      const int v = other.ConstructValue(objectOf(1 - side, object), c);
      row.values.push_back(match.Reversed ? -v : v);
    }
    rows.push_back(std::move(row));
  }
  rows_->Show(std::move(rows), columns, ObjectColor(), ConstructColor());
  // Both pole columns are fitted to their text. The right one is found from the column count,
  // which includes the cells.
  Radky->resizeColumnToContents(0);
  Radky->resizeColumnToContents(rows_->columnCount() - 1);
}

void TPorovnani::ObjektyRowChange() {
  // A shared object is never taken over, so the button is off on this tab.
  Prevzit->setEnabled(false);
  if (!objects_) return;
  const QModelIndex current = Objekty->currentIndex();
  if (!current.isValid()) return rows_->Show({}, {}, {}, {});
  const auto* sorted = static_cast<const QSortFilterProxyModel*>(Objekty->model());
  const SharedObject& object = objects_->Object(sorted->mapToSource(current).row());
  const KnowledgeBase& first = forms_.Hlavni->Base();
  const KnowledgeBase& second = other_->Base();
  // Columns are the constructs both bases have, the second's ratings turned
  // where its poles are swapped.
  std::vector<SideBySideModel::Row> rows{{QStringLiteral("1: ") + Name(first.O().name(object.First)), {}, {}},
                                         {QStringLiteral("2: ") + Name(second.O().name(object.Second)), {}, {}}};
  QStringList columns;
  for (int k = 0; k < first.ConstructCount(); ++k) {
    const ConstructMatch& match = comparison_.First[static_cast<std::size_t>(k)];
    // Only constructs with Same set become columns, in the first base's order. Ratings on a
    // reversed counterpart are negated to match.
    if (!match.Same) continue;
    columns << Name(first.K().name(k));
    rows[0].values.push_back(first.ConstructValue(object.First, k));
    const int v = second.ConstructValue(object.Second, match.Other);
    rows[1].values.push_back(match.Reversed ? -v : v);
  }
  // The colors are the other way round from the constructs tab: construct names head the columns
  // and object names label the rows.
  rows_->Show(std::move(rows), columns, ConstructColor(), ObjectColor());
  // Only the left column is fitted, since the right pole column has no text here.
  Radky->resizeColumnToContents(0);
}

QTableView* TPorovnani::CurrentTable() const { return Zalozky->currentIndex() == 0 ? Konstrukty : Objekty; }

// Saves whichever of the two tab tables is shown.
void TPorovnani::UlozitClick() { SaveTableThroughDialog(CurrentTable(), *forms_.dialogs, this); }

}  // namespace kelo::ui
