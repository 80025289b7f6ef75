#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "analysis/GridStatistics.h"
#include "model/KnowledgeBase.h"

namespace kelo::ui {

// A number as the statistics window shows it: `decimals` places, the language's
// decimal mark (QLocale's default: a comma in Czech, a point in English), no
// thousands separator; empty for no value.
QString DecimalText(const std::optional<double>& value, int decimals = 4);

// The role a view sorts by: the number itself, not its text.
inline constexpr int kSortRole = Qt::UserRole;

// Thin adapters over one GridStatistics, which the window owns and keeps
// alive as long as the models. Names are read from the base when shown.

// One row per construct in list order: name, mean, deviation, share (%).
class ConstructSpreadModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  ConstructSpreadModel(const KnowledgeBase& base, const GridStatistics& statistics, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const KnowledgeBase& base_;
  const GridStatistics& statistics_;
};

// The correlations of the constructs in a given order, each computed when
// shown (a few hundred cells at a time), shaded as the grid's cells.
class CorrelationModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  CorrelationModel(const KnowledgeBase& base, const GridStatistics& statistics, std::vector<int> order,
                   QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const KnowledgeBase& base_;
  const GridStatistics& statistics_;
  std::vector<int> order_;
};

// For one object: every other object with its Euclidean and Slater
// distances, nearest first (ties in list order).
class ObjectDistanceModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  ObjectDistanceModel(const KnowledgeBase& base, const GridStatistics& statistics, QObject* parent);
  void SetObject(int object);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const KnowledgeBase& base_;
  const GridStatistics& statistics_;
  std::vector<std::pair<std::optional<double>, int>> rows_;  // distance, object
};

}  // namespace kelo::ui
