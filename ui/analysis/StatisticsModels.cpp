/*
 * Three read-only table models present a GridStatistics over a KnowledgeBase to the statistics
 * window: construct spreads, a correlation matrix in a caller-given construct order, and the
 * distances from one chosen object to every other. Every number cell goes through Number(), which
 * gives four-decimal text for display, the raw value under kSortRole and right alignment. The
 * models keep references, not copies, so names and statistics are read whenever a view asks.
 * ObjectDistanceModel has no rows until SetObject() is called, and each call rebuilds its sorted
 * list.
 */
#include "StatisticsModels.h"

#include <QBrush>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "Look.h"
#include "drawing/GridPicture.h"

namespace kelo::ui {

QString DecimalText(const std::optional<double>& value, int decimals) {
  if (!value) return {};
  QLocale language;
  language.setNumberOptions(QLocale::OmitGroupSeparator);
  QString text = language.toString(*value, 'f', decimals);
  // No "-0,0000": a number that rounds to zero is zero.
  if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2) text.remove(0, 1);
  return text;
}

namespace {

QVariant Number(const std::optional<double>& value, int role) {
  if (role == Qt::DisplayRole) return DecimalText(value);
  // A missing value sorts as -HUGE_VAL, below every real number, so empty cells come first in an
  // ascending sort.
  if (role == kSortRole) return value ? QVariant(*value) : QVariant(-HUGE_VAL);
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

template <typename List>
QString Name(const List& list, int i) {
  return QString::fromStdString(list.name(i));
}

}  // namespace

ConstructSpreadModel::ConstructSpreadModel(const KnowledgeBase& base, const GridStatistics& statistics,
                                           QObject* parent)
    : QAbstractTableModel(parent), base_(base), statistics_(statistics) {}

int ConstructSpreadModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : statistics_.Constructs();
}
int ConstructSpreadModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant ConstructSpreadModel::data(const QModelIndex& index, int role) const {
  // Row i reads Spreads()[i] and the name of construct i, so both follow the base's construct list
  // order.
  const ConstructSpread& spread = statistics_.Spreads()[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case 0:
      if (role == Qt::DisplayRole || role == kSortRole) return Name(base_.K(), index.row());
      if (role == Qt::ForegroundRole) return QBrush(ConstructColor());
      return {};
    case 1: return Number(spread.Mean, role);
    case 2: return Number(spread.Deviation, role);
    default: return Number(spread.Share, role);
  }
}

QVariant ConstructSpreadModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Vertical headers number the rows from 1.
  if (orientation == Qt::Vertical) return section + 1;
  static const char* const kTitles[] = {QT_TR_NOOP("Konstrukt"), QT_TR_NOOP("Průměr"), QT_TR_NOOP("Směrodatná odchylka"),
                                        QT_TR_NOOP("Podíl variability (%)")};
  // The section picks a title by position, matching the four columns served by data().
  return tr(kTitles[section]);
}

CorrelationModel::CorrelationModel(const KnowledgeBase& base, const GridStatistics& statistics,
                                   std::vector<int> order, QObject* parent)
    : QAbstractTableModel(parent), base_(base), statistics_(statistics), order_(std::move(order)) {}

int CorrelationModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}
int CorrelationModel::columnCount(const QModelIndex& parent) const { return rowCount(parent); }

QVariant CorrelationModel::data(const QModelIndex& index, int role) const {
  const int a = order_[static_cast<std::size_t>(index.row())], b = order_[static_cast<std::size_t>(index.column())];
  // A diagonal cell shows 1 only when the construct has a correlation with itself at all;
  // otherwise it stays empty like any missing pair.
  const std::optional<double> r = a == b ? (statistics_.Correlation(a, a) ? std::optional<double>(1.0) : std::nullopt)
                                         : statistics_.Correlation(a, b);
  if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
    // The correlation is scaled to a whole percent for the grid's shading, e.g. r = -0.456 gives
    // lround(-45.6) = -46; a missing value shades as 0.
    const QColor shade = CellColor(r ? static_cast<int>(std::lround(*r * 100)) : 0);
    return QBrush(role == Qt::BackgroundRole ? shade : DigitColor(shade));
  }
  return Number(r, role);
}

QVariant CorrelationModel::headerData(int section, Qt::Orientation, int role) const {
  // Row and column k both name construct order_[k], so both header orientations share this branch.
  if (role == Qt::DisplayRole) return Name(base_.K(), order_[static_cast<std::size_t>(section)]);
  if (role == Qt::ForegroundRole) return QBrush(ConstructColor());
  return {};
}

ObjectDistanceModel::ObjectDistanceModel(const KnowledgeBase& base, const GridStatistics& statistics,
                                         QObject* parent)
    : QAbstractTableModel(parent), base_(base), statistics_(statistics) {}

void ObjectDistanceModel::SetObject(int object) {
  // The reset brackets the rebuild so attached views drop their old rows and indexes.
  beginResetModel();
  rows_.clear();
  // The chosen object itself is skipped, so an object in range yields Objects() - 1 rows.
  for (int p = 0; p < statistics_.Objects(); ++p)
    if (p != object) rows_.emplace_back(statistics_.ObjectDistance(object, p), p);
  // Nearest first; a pair too sparsely rated for a distance goes last.
  std::stable_sort(rows_.begin(), rows_.end(), [](const auto& x, const auto& y) {
    if (x.first.has_value() != y.first.has_value()) return x.first.has_value();
    // Two missing distances compare as equal, so stable_sort also keeps those in list order.
    return x.first && *x.first < *y.first;
  });
  endResetModel();
}

int ObjectDistanceModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}
int ObjectDistanceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant ObjectDistanceModel::data(const QModelIndex& index, int role) const {
  const auto& [distance, object] = rows_[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case 0:
      if (role == Qt::DisplayRole) return Name(base_.O(), object);
      if (role == Qt::ForegroundRole) return QBrush(ObjectColor());
      return {};
    case 1: return Number(distance, role);
    default: {
      const auto unit = statistics_.SlaterUnit();
      // The Slater column is the Euclidean distance divided by the statistics' unit, e.g. 3.0 /
      // 2.0 = 1.5; it is empty when either value is missing.
      return Number(unit && distance ? std::optional<double>(*distance / *unit) : std::nullopt, role);
    }
  }
}

QVariant ObjectDistanceModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  static const char* const kTitles[] = {QT_TR_NOOP("Objekt"), QT_TR_NOOP("Eukleidovská vzdálenost"),
                                        QT_TR_NOOP("Slaterova vzdálenost")};
  return tr(kTitles[section]);
}

}  // namespace kelo::ui
