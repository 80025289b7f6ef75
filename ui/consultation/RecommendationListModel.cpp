/*
 * Holds one recommendation list's items for a list view and turns drag and drop into a signal
 * instead of row moves. A drag encodes this list's number and the first dragged row under a
 * private MIME type. A drop decodes them and emits Dropped, leaving the rows to the window's calls
 * to TakeAt and Append. SetItems resets the whole model, while Append and TakeAt report single-row
 * changes.
 */
#include "RecommendationListModel.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace kelo::ui {
namespace {

// canDropMimeData accepts only this format, so drags from other sources are refused.
const QString kMimeType = QStringLiteral("application/x-kelo-recommendation-item");

}  // namespace

RecommendationListModel::RecommendationListModel(int list, bool dragAndDrop, QObject* parent)
    : QAbstractListModel(parent), list_(list), dragAndDrop_(dragAndDrop) {}

void RecommendationListModel::SetItems(std::vector<RecommendationItem> items) {
  beginResetModel();
  items_ = std::move(items);
  endResetModel();
}

void RecommendationListModel::Append(RecommendationItem item) {
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  items_.push_back(std::move(item));
  endInsertRows();
}

RecommendationItem RecommendationListModel::TakeAt(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  // The item is moved out before erase. The row is not range-checked.
  RecommendationItem item = std::move(items_[row]);
  items_.erase(items_.begin() + row);
  endRemoveRows();
  return item;
}

QStringList RecommendationListModel::Texts() const {
  QStringList texts;
  for (const auto& item : items_) texts << QString::fromStdString(item.text);
  return texts;
}

int RecommendationListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: any valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant RecommendationListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(items_[index.row()].text);
  return {};
}

Qt::ItemFlags RecommendationListModel::flags(const QModelIndex& index) const {
  // The invalid index stands for the list's empty space, so a drop below the last item is still
  // accepted.
  if (!index.isValid()) return dragAndDrop_ ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (dragAndDrop_) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

Qt::DropActions RecommendationListModel::supportedDragActions() const {
  return dragAndDrop_ ? Qt::MoveAction : Qt::IgnoreAction;
}

Qt::DropActions RecommendationListModel::supportedDropActions() const {
  return dragAndDrop_ ? Qt::MoveAction : Qt::IgnoreAction;
}

QStringList RecommendationListModel::mimeTypes() const { return {kMimeType}; }

QMimeData* RecommendationListModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty()) return nullptr;
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  // Only the first index's row is written; the list number tells the receiver which list the item
  // left.
  stream << list_ << indexes.first().row();
  auto* data = new QMimeData;
  data->setData(kMimeType, bytes);
  return data;
}

bool RecommendationListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                              const QModelIndex&) const {
  return dragAndDrop_ && data && data->hasFormat(kMimeType);
}

bool RecommendationListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                           const QModelIndex& parent) {
  // The target row and column are ignored.
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  QDataStream stream(data->data(kMimeType));
  int sourceList = -1, sourceRow = -1;
  stream >> sourceList >> sourceRow;
  // A truncated or foreign payload leaves the stream not Ok, and the drop is refused.
  if (stream.status() != QDataStream::Ok) return false;
  // The window moves the item itself, and only after the drag has ended: the
  // source view removes nothing, as this model removes no rows on request.
  emit Dropped(sourceList, sourceRow, list_);
  return true;
}

}  // namespace kelo::ui
