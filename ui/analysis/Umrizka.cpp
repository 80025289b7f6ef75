#include "Umrizka.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QFileInfo>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "Activation.h"
#include "BackgroundWork.h"
#include "Forms.h"
#include "GridPicture.h"
#include "Look.h"
#include "Nkon.h"
#include "Unit1.h"
#include "WaitCursor.h"
#include "UserDialogs.h"
#include "ZadejTab.h"
#include "exchange/GridExport.h"

namespace kelo::ui {

// Columns: the shown own pole, one per object in the arrangement's order, the
// shown opposite pole. Reads the base on demand, so 10,000 columns cost
// nothing until they are scrolled into view.
class GridTableModel final : public QAbstractTableModel {
 public:
  GridTableModel(const KnowledgeBase& base, const GridArrangement& grid, QObject* parent)
      : QAbstractTableModel(parent), base_(base), grid_(grid) {}

  // Around a change of the arrangement the model reads.
  void beginChange() { beginResetModel(); }
  void endChange() { endResetModel(); }
  void RatingsChanged() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !Valid() ? 0 : static_cast<int>(grid_.Constructs.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !Valid() ? 0 : static_cast<int>(grid_.Objects.size()) + 2;
  }
  int ObjectAt(int column) const {
    return column >= 1 && column <= static_cast<int>(grid_.Objects.size()) ? grid_.Objects[column - 1] : -1;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || !Valid()) return {};
    const int k = grid_.Constructs[index.row()];
    const int o = ObjectAt(index.column());
    if (o < 0) {
      const bool left = index.column() == 0;
      const bool own = left != grid_.Reversed[k];
      switch (role) {
        case Qt::DisplayRole:
          return (left && grid_.Reversed[k] ? QStringLiteral("↔ ") : QString()) +
                 QString::fromStdString(own ? base_.K().name(k) : base_.K()[k].Opposite);
        case Qt::ForegroundRole:
          return ConstructColor();
        case Qt::TextAlignmentRole:
          return QVariant::fromValue(Qt::AlignVCenter | (left ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::ToolTipRole:
          // The whole name also where the column cuts it.
          return QString::fromStdString(own ? base_.K().name(k) : base_.K()[k].Opposite) +
                 (grid_.Reversed[k] ? QCoreApplication::translate("kelo::ui::TMrizka", "\nZobrazen obráceně: póly prohozeny") : QString());
        default:
          return {};
      }
    }
    if (!base_.IsRated(o, k)) {
      // A hole shows blank: a 0 would pass for the neutral rating.
      if (role == Qt::ToolTipRole)
        return QString::fromStdString(base_.O().name(o)) + QStringLiteral(": ") +
               QCoreApplication::translate("kelo::ui::TMrizka", "nezadáno");
      return {};
    }
    const int v = grid_.Shown(base_, o, k);
    switch (role) {
      case Qt::DisplayRole:
        return QString::number(v);
      case Qt::BackgroundRole:
        return CellColor(v);
      case Qt::ForegroundRole:
        return DigitColor(CellColor(v));
      case Qt::ToolTipRole:
        return QString::fromStdString(base_.O().name(o)) + QStringLiteral(": ") + QString::number(v);
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !Valid()) return {};
    const int o = ObjectAt(section);
    return o < 0 ? QString() : QString::fromStdString(base_.O().name(o));
  }

 private:
  // The arrangement belongs to the base it was made for; a base changed
  // behind the window's back shows nothing until the window rebuilds.
  bool Valid() const {
    return static_cast<int>(grid_.Objects.size()) == base_.ObjectCount() &&
           static_cast<int>(grid_.Constructs.size()) == base_.ConstructCount();
  }

  const KnowledgeBase& base_;
  const GridArrangement& grid_;
};

// One pole column of the grid, for a view kept at the left or right edge
// while the cells scroll: the grid's rows, its first or last column only.
class PoleColumnModel final : public QAbstractTableModel {
 public:
  PoleColumnModel(GridTableModel* grid, bool left, QObject* parent)
      : QAbstractTableModel(parent), grid_(grid), left_(left) {
    connect(grid, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(grid, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
  }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : grid_->rowCount(); }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || grid_->columnCount() == 0 ? 0 : 1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    return grid_->index(index.row(), left_ ? 0 : grid_->columnCount() - 1).data(role);
  }
  QVariant headerData(int, Qt::Orientation, int) const override { return {}; }

 private:
  GridTableModel* grid_;
  bool left_;
};

namespace {

// Object names written upward, in red.
class UpwardHeader final : public QHeaderView {
 public:
  explicit UpwardHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
  int height_ = 120;

 protected:
  QSize sizeHint() const override { return QSize(QHeaderView::sizeHint().width(), height_); }
  void paintSection(QPainter* painter, const QRect& rect, int section) const override {
    painter->save();
    painter->fillRect(rect, BackgroundColor());
    const QString text = model() ? model()->headerData(section, Qt::Horizontal).toString() : QString();
    if (!text.isEmpty()) {
      QFont font = painter->font();
      font.setBold(true);
      painter->setFont(font);
      painter->setPen(ObjectColor());
      painter->translate(rect.center().x(), rect.bottom() - 4);
      painter->rotate(-90);
      const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.height() - 8);
      painter->drawText(QRect(0, -rect.width() / 2, rect.height() - 8, rect.width()), Qt::AlignLeft | Qt::AlignVCenter,
                        shown);
    }
    painter->restore();
  }
};

// A cell's rating only where it fits; the shade always.
class CellDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QVariant shade = index.data(Qt::BackgroundRole);
    if (!shade.isValid()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    painter->fillRect(option.rect, shade.value<QColor>());
    const QString text = index.data().toString();
    if (option.fontMetrics.horizontalAdvance(text) + 2 <= option.rect.width()) {
      painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
      painter->drawText(option.rect, Qt::AlignCenter, text);
    }
  }
};

}  // namespace

// The similarity tree beside the table, following its scrolling: above the
// object columns, or left of the construct rows.
class TreeStrip final : public QWidget {
 public:
  static constexpr int kDepth = 110;
  TreeStrip(const GridArrangement& grid, QTableView* table, bool columns, QWidget* parent)
      : QWidget(parent), grid_(grid), table_(table), columns_(columns) {
    setObjectName(columns ? QStringLiteral("StromObjektu") : QStringLiteral("StromKonstruktu"));
    if (columns)
      setFixedHeight(kDepth);
    else
      setFixedWidth(kDepth);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!Shown()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(rect());
    PaintTree(painter, Layout());
  }
  // A percentage left out for want of room shows under the pointer at its join.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString label = Shown() ? TreeLabelAt(Layout(), help->pos()) : QString();
    if (label.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), label, this);
    return true;
  }

 private:
  bool Shown() const { return grid_.BySimilarity && table_->model() && table_->model()->rowCount() > 0; }
  // The tree as it lies in this strip, in the table's scrolled positions.
  TreeLayout Layout() const {
    const QPoint viewport = table_->viewport()->mapTo(this->parentWidget(), QPoint(0, 0)) - pos();
    if (columns_) {
      const double start = viewport.x() + table_->columnViewportPosition(1);
      return LayOutTree(grid_.ObjectTree, grid_.Objects, true, height(), start, table_->columnWidth(1), kDepth, 0,
                        width());
    }
    const double start = viewport.y() + table_->rowViewportPosition(0);
    return LayOutTree(grid_.ConstructTree, grid_.Constructs, false, width(), start, table_->rowHeight(0), kDepth, 0,
                      height());
  }

  const GridArrangement& grid_;
  QTableView* table_;
  bool columns_;
};

// The map as the view shows it in `pixels`; drawing onto an image needs no
// widget, so a large map is drawn off the window's thread with its numbers.
QImage MapPicture(const KnowledgeBase& base, const PrincipalMap& map, QSize pixels, qreal ratio) {
  QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  picture.setDevicePixelRatio(ratio);
  QPainter painter(&picture);
  PaintMap(painter, QRectF(QPointF(0, 0), QSizeF(pixels) / ratio), base, map);
  return picture;
}

// Thousands of points and labels take a while to draw, so the view keeps
// its picture and draws it again only for a new map or a new size.
class MapView final : public QWidget {
 public:
  MapView(const KnowledgeBase& base, const PrincipalMap& map, QWidget* parent)
      : QWidget(parent), base_(base), map_(map) {}

  QSize Pixels() const { return size() * devicePixelRatioF(); }
  void SetPicture(QImage picture) {
    picture_ = std::move(picture);
    layout_.reset();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (!Fits()) return;
    if (picture_.size() != Pixels()) {
      picture_ = MapPicture(base_, map_, Pixels(), devicePixelRatioF());
      layout_.reset();
    }
    painter.drawImage(QPointF(0, 0), picture_);
  }
  // A name cut short, or left out for want of room, shows whole under the pointer.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      const auto* help = static_cast<QHelpEvent*>(event);
      // Laid out again only on hover: the picture itself is drawn from a copy.
      if (!layout_ && Fits()) layout_ = LayOutMap(QRectF(rect()), base_, map_);
      const QString name = layout_ ? MapNameAt(*layout_, base_, help->pos()) : QString();
      if (name.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(help->globalPos(), name, this);
      return true;
    }
    if (event->type() == QEvent::Resize) layout_.reset();
    return QWidget::event(event);
  }

 private:
  const KnowledgeBase& base_;
  const PrincipalMap& map_;
  bool Fits() const {
    return static_cast<int>(map_.Objects.size()) == base_.ObjectCount() &&
           static_cast<int>(map_.Constructs.size()) == base_.ConstructCount();
  }

  QImage picture_;
  std::optional<MapLayout> layout_;
};

TMrizka::TMrizka(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Mrizka"));
  setWindowTitle(tr("Mřížka"));
  ApplyBackground(this);
  resize(1000, 700);
  setSizeGripEnabled(true);
  const KnowledgeBase& base = forms_.Hlavni->Base();

  Poradi = new QComboBox(this);
  Poradi->setObjectName(QStringLiteral("Poradi"));
  Poradi->addItems({tr("abecedně"), tr("podle podobnosti")});
  auto* poradiLabel = new QLabel(tr("Pořadí:"), this);
  Poznamka = new QLabel(this);
  Poznamka->setObjectName(QStringLiteral("Poznamka"));
  ApplyBoldText(Poznamka, ConstructColor());

  model_ = new GridTableModel(base, grid_, this);
  Tabulka = new QTableView(this);
  Tabulka->setObjectName(QStringLiteral("Tabulka"));
  auto* header = new UpwardHeader(Tabulka);
  Tabulka->setHorizontalHeader(header);
  Tabulka->setModel(model_);
  Tabulka->verticalHeader()->hide();
  Tabulka->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Tabulka->horizontalHeader()->setDefaultSectionSize(34);
  Tabulka->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Tabulka->verticalHeader()->setDefaultSectionSize(22);
  Tabulka->setItemDelegate(new CellDelegate(Tabulka));
  Tabulka->setSelectionMode(QAbstractItemView::NoSelection);
  Tabulka->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QFont bold = Tabulka->font();
  bold.setBold(true);
  Tabulka->setFont(bold);

  Mapa = new MapView(base, map_, this);
  Mapa->setObjectName(QStringLiteral("Mapa"));

  auto* gridPage = new QWidget(this);
  auto* top = new QHBoxLayout;
  top->addWidget(poradiLabel);
  top->addWidget(Poradi);
  top->addSpacing(20);
  top->addWidget(Poznamka, 1);
  objectTree_ = new TreeStrip(grid_, Tabulka, true, gridPage);
  constructTree_ = new TreeStrip(grid_, Tabulka, false, gridPage);
  const auto poleView = [&](bool left, const char* name) {
    auto* view = new QTableView(gridPage);
    view->setObjectName(QString::fromLatin1(name));
    view->setHorizontalHeader(new UpwardHeader(view));
    view->setModel(new PoleColumnModel(model_, left, view));
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->setFont(Tabulka->font());
    // The rows scroll together, whichever is scrolled.
    connect(Tabulka->verticalScrollBar(), &QScrollBar::valueChanged, view->verticalScrollBar(), &QScrollBar::setValue);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, Tabulka->verticalScrollBar(), &QScrollBar::setValue);
    return view;
  };
  LevePoly = poleView(true, "LevePoly");
  PravePoly = poleView(false, "PravePoly");
  leftBelow_ = new QWidget(gridPage);
  rightBelow_ = new QWidget(gridPage);
  for (QWidget* below : {leftBelow_, rightBelow_}) {
    below->setFixedHeight(Tabulka->horizontalScrollBar()->sizeHint().height());
    below->hide();
  }
  connect(Tabulka->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int low, int high) {
    leftBelow_->setVisible(high > low);
    rightBelow_->setVisible(high > low);
  });
  auto* table = new QGridLayout;
  table->setSpacing(0);
  table->addWidget(objectTree_, 0, 2);
  table->addWidget(constructTree_, 1, 0);
  table->addWidget(LevePoly, 1, 1);
  table->addWidget(Tabulka, 1, 2, 2, 1);
  table->addWidget(PravePoly, 1, 3);
  table->addWidget(leftBelow_, 2, 1);
  table->addWidget(rightBelow_, 2, 3);
  // The cells take the room up to their full width, an empty column the rest.
  table->setColumnStretch(2, 1000);
  table->setColumnStretch(4, 1);
  table->setRowStretch(1, 1);
  auto* gridLayout = new QVBoxLayout(gridPage);
  gridLayout->addLayout(top);
  gridLayout->addLayout(table, 1);
  for (QScrollBar* bar : {Tabulka->horizontalScrollBar(), Tabulka->verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      objectTree_->update();
      constructTree_->update();
    });

  Zalozky = new QTabWidget(this);
  Zalozky->addTab(gridPage, tr("Mřížka"));
  Zalozky->addTab(Mapa, tr("Mapa"));

  OK = new QPushButton(tr("Hotovo"), this);
  UlozitObrazek = new QPushButton(tr("Uložit obrázek…"), this);
  UlozitObrazek->setAutoDefault(false);
  Exportovat = new QPushButton(tr("Exportovat mřížku…"), this);
  Exportovat->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(UlozitObrazek);
  bottom->addWidget(Exportovat);
  bottom->addStretch();
  bottom->addWidget(OK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Zalozky, 1);
  layout->addLayout(bottom);

  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(UlozitObrazek, &QPushButton::clicked, this, &TMrizka::UlozitObrazekClick);
  connect(Exportovat, &QPushButton::clicked, this, &TMrizka::ExportovatClick);
  connect(Poradi, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
  // The map is computed when it is looked at.
  connect(Zalozky, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == 1) ShowMap();
  });
  connect(Tabulka, &QTableView::clicked, this, [this](const QModelIndex& index) { CellClick(index.row(), index.column()); });
  // The arrow keys move the table's current cell; Enter or Space rates it.
  Tabulka->installEventFilter(this);
  OnActivation(this, [this] { FormActivate(); });
}

bool TMrizka::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Tabulka && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool rate = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
    if (rate && key->modifiers() == Qt::NoModifier) {
      const QModelIndex current = Tabulka->currentIndex();
      if (current.isValid()) CellClick(current.row(), current.column());
      return true;  // never the dialog's Hotovo
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TMrizka::ShowModal() {
  setWindowModality(Qt::WindowModal);
  exec();
}

void TMrizka::FormActivate() {
  // Closing the progress dialog activates this window again: with nothing
  // changed, the order must not start over.
  if (builtStamp_ != forms_.Hlavni->Base().Stamp()) Rebuild();
}

void TMrizka::Rebuild() {
  const KnowledgeBase& base = forms_.Hlavni->Base();
  builtStamp_ = base.Stamp();
  // The similarity order of a large grid takes a while: off the window's
  // thread, with "Storno" going back to the list order.
  GridArrangement arranged;
  Progress progress;
  const bool similarity = Poradi->currentIndex() == 1;
  const bool done = RunWithProgress(this, tr("Řadím mřížku podle podobnosti..."), progress,
                                    [&] { arranged = ArrangeGrid(base, similarity, similarity ? &progress : nullptr); });
  if (!done || arranged.BySimilarity != similarity) {
    const QSignalBlocker blocker(Poradi);
    Poradi->setCurrentIndex(0);
    arranged = ArrangeGrid(base, false);
  }
  // Measuring ten thousand names and laying out as many columns keeps the
  // window's thread busy for a moment.
  const WaitCursor waiting;
  model_->beginChange();
  grid_ = std::move(arranged);
  model_->endChange();
  mapStale_ = true;
  if (Zalozky->currentIndex() == 1) ShowMap();
  // Pole columns as wide as their longest text, within reason.
  const QFontMetrics metrics(Tabulka->font());
  int left = 40, right = 40, names = 40;
  for (int k = 0; k < base.ConstructCount(); ++k) {
    left = std::max(left, metrics.horizontalAdvance(QString::fromStdString(base.K().name(k))));
    right = std::max(right, metrics.horizontalAdvance(QString::fromStdString(base.K()[k].Opposite)));
  }
  for (int o = 0; o < base.ObjectCount(); ++o)
    names = std::max(names, metrics.horizontalAdvance(QString::fromStdString(base.O().name(o))));
  // The poles stand whole beside the cells: only a name longer than a
  // third of the default window is cut (and shown whole in its tip).
  const int poleWidth = std::min(std::max(left, right) + 16 + metrics.horizontalAdvance(QStringLiteral("↔ ")), 340);
  if (model_->columnCount() > 0) {
    Tabulka->setColumnHidden(0, true);
    Tabulka->setColumnHidden(model_->columnCount() - 1, true);
  }
  const int headerHeight = std::min(names + 16, 220);
  for (QTableView* view : {Tabulka, LevePoly, PravePoly}) {
    static_cast<UpwardHeader*>(view->horizontalHeader())->height_ = headerHeight;
    view->horizontalHeader()->updateGeometry();
  }
  for (QTableView* view : {LevePoly, PravePoly}) view->setFixedWidth(poleWidth + 2 * view->frameWidth());
  // A narrow grid keeps its opposite poles beside its last column.
  Tabulka->setMaximumWidth(Tabulka->horizontalHeader()->length() + 2 * Tabulka->frameWidth() +
                           Tabulka->verticalScrollBar()->sizeHint().width());
  Poznamka->setText(ReversedNote(grid_));
  objectTree_->setVisible(grid_.BySimilarity);
  constructTree_->setVisible(grid_.BySimilarity);
  objectTree_->update();
  constructTree_->update();
  Mapa->update();
}

void TMrizka::ShowMap() {
  if (!mapStale_) return;
  // A second or more on a large grid: off the window's thread, "Storno"
  // going back to the grid.
  PrincipalMap computed;
  QImage picture;
  Progress progress;
  const KnowledgeBase& base = forms_.Hlavni->Base();
  const QSize pixels = Mapa->Pixels();
  const qreal ratio = Mapa->devicePixelRatioF();
  if (!RunWithProgress(this, tr("Počítám mapu..."), progress, [&] {
        computed = ComputePrincipalMap(base);
        if (!pixels.isEmpty()) picture = MapPicture(base, computed, pixels, ratio);
      })) {
    Zalozky->setCurrentIndex(0);
    return;
  }
  map_ = std::move(computed);
  mapStale_ = false;
  Mapa->SetPicture(std::move(picture));
}

void TMrizka::UlozitObrazekClick() {
  const bool map = Zalozky->currentIndex() == 1;
  FileDialogRequest request;
  request.title = map ? tr("Uložit mapu jako obrázek") : tr("Uložit mřížku jako obrázek");
  request.filter = tr("Obrázek PNG (*.png);;Obrázek SVG (*.svg);;Dokument PDF (*.pdf)");
  request.defaultSuffix = QStringLiteral("png");
  request.directory = QDir::currentPath();
  const auto chosen = forms_.dialogs->SaveFile(this, request);
  if (!chosen) return;
  Status status = Status::Ok();
  {
    WaitCursor wait;
    status = SaveGridPicture(forms_.Hlavni->Base(), grid_, map, *chosen);
  }
  if (!status) forms_.dialogs->Error(this, QString::fromStdString(status.message()));
}

void TMrizka::ExportovatClick() {
  FileDialogRequest request;
  request.title = tr("Exportovat mřížku pro jiný program");
  request.filter = tr("OpenRepGrid (*.txt);;GridSuite XML (*.xml);;CSV (*.csv);;Sešit Excelu (*.xlsx)");
  request.defaultSuffix = QStringLiteral("txt");
  request.directory = QDir::currentPath();
  const auto chosen = forms_.dialogs->SaveFile(this, request);
  if (!chosen) return;
  const std::filesystem::path file(chosen->toStdString());
  const QString title = QFileInfo(forms_.Hlavni->CurrentFileName()).completeBaseName();
  Status status = Status::Ok();
  {
    WaitCursor wait;
    status = ExportGrid(forms_.Hlavni->Base(), file, title.toStdString());
  }
  if (!status) forms_.dialogs->Error(this, QString::fromStdString(status.message()));
}

void TMrizka::CellClick(int row, int column) {
  const int object = model_->ObjectAt(column);
  if (object < 0 || row < 0 || row >= static_cast<int>(grid_.Constructs.size())) return;
  const int construct = grid_.Constructs[row];
  TZadejTab& rating = *forms_.ZadejTab;
  rating.Tag = object;
  rating.Panel3->setText(QString::fromStdString(forms_.Hlavni->Base().O().name(object)));
  forms_.Novy->Tag = construct;
  rating.ShowModal();
  // Back to this window and its table, so the keyboard goes on from the cell.
  if (isVisible()) activateWindow();
  // The order stays until the next activation; the shades follow at once.
  model_->RatingsChanged();
  mapStale_ = true;
}

}  // namespace kelo::ui
