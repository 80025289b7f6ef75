#pragma once

#include <QAbstractListModel>
#include <QColor>

#include <functional>
#include <vector>

#include "consultation/Recommendation.h"

namespace kelo::ui {

// One of the recommendation window's three lists: item texts with the
// position of their object, so that a drop finds the object even when its
// name was cut. An outer list is a drag source and a drop target; a drop only
// tells the window (after the drag has ended), which then moves the item.
class RecommendationListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  RecommendationListModel(int list, bool dragAndDrop, QObject* parent);

  int List() const { return list_; }
  const std::vector<RecommendationItem>& Items() const { return items_; }
  void SetItems(std::vector<RecommendationItem> items);
  void Append(RecommendationItem item);
  // Precondition: 0 <= row < rowCount().
  RecommendationItem TakeAt(int row);
  QStringList Texts() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

 signals:
  // An item of list `sourceList` at `row` was dropped on this list.
  void Dropped(int sourceList, int row, int targetList);

 private:
  int list_;
  bool dragAndDrop_;
  std::vector<RecommendationItem> items_;
};

}  // namespace kelo::ui
