/*
 * The changes to a knowledge base, each keeping the two sorted lists, the one rating matrix and
 * the records' views of it in step. A change of list positions first updates the matrix by
 * inserting, moving or erasing a row or column, then the construct file order, then calls Rebind,
 * which re-aims every record's view, and finally Changed, which draws a new stamp. Names are
 * checked before anything is touched, so a refused name leaves the base as it was. Copies get a
 * matrix of their own; moves take the matrix and leave the source empty with a fresh one.
 */
#include "KnowledgeBase.h"

#include <atomic>

#include "foundation/Cp1250.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {

// One counter shared by every base; each call returns one more than the last, so no two calls give
// the same stamp.
std::uint64_t KnowledgeBase::NextStamp() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

// The copy keeps other's stamp because it holds the same grid; Rebind then aims the copied
// records' views at this base's own matrix, not other's.
KnowledgeBase::KnowledgeBase(const KnowledgeBase& other)
    : o_(other.o_),
      k_(other.k_),
      grid_(std::make_unique<RatingGrid>(*other.grid_)),
      startEntries_(other.startEntries_),
      fileOrder_(other.fileOrder_),
      stamp_(other.stamp_) {
  Rebind();
}

KnowledgeBase::KnowledgeBase(KnowledgeBase&& other) noexcept
    : o_(std::move(other.o_)),
      k_(std::move(other.k_)),
      grid_(std::move(other.grid_)),
      startEntries_(other.startEntries_),
      fileOrder_(std::move(other.fileOrder_)),
      stamp_(other.stamp_) {
  // The source gets a new empty matrix, so grid_ is never null and agrees with its cleared lists.
  other.grid_ = std::make_unique<RatingGrid>();
  other.o_.Clear();
  other.k_.Clear();
  other.startEntries_ = 0;
}

KnowledgeBase& KnowledgeBase::operator=(const KnowledgeBase& other) {
  // Builds a whole copy first and then moves it in.
  if (this != &other) *this = KnowledgeBase(other);
  return *this;
}

KnowledgeBase& KnowledgeBase::operator=(KnowledgeBase&& other) noexcept {
  if (this == &other) return *this;
  o_ = std::move(other.o_);
  k_ = std::move(other.k_);
  grid_ = std::move(other.grid_);
  startEntries_ = other.startEntries_;
  fileOrder_ = std::move(other.fileOrder_);
  stamp_ = other.stamp_;
  other.grid_ = std::make_unique<RatingGrid>();
  other.o_.Clear();
  other.k_.Clear();
  other.startEntries_ = 0;
  return *this;
}

void KnowledgeBase::Rebind() {
  // Objects also take startEntries_ as their minimum size, the entries they show while the start
  // sequence runs ahead of its constructs; constructs get no such minimum.
  for (int o = 0; o < o_.size(); ++o) {
    RatingView& view = o_[o].Values;
    view.grid_ = grid_.get();
    view.index_ = static_cast<std::size_t>(o);
    view.minSize_ = startEntries_;
    view.byObject_ = true;
  }
  for (int k = 0; k < k_.size(); ++k) {
    RatingView& view = k_[k].Values;
    view.grid_ = grid_.get();
    view.index_ = static_cast<std::size_t>(k);
    view.byObject_ = false;
  }
}

void KnowledgeBase::SetValue(int v, int o, int k) {
  // Showing a rating stores it again; windows need not rebuild for that.
  if (grid_->value(k, o) != v || !grid_->IsRated(k, o)) Changed();
  // Example: writing 3 over a rated 3 keeps the stamp, but writing 0 to an unrated cell, which
  // already reads 0, still changes it because the cell becomes rated.
  grid_->set(k, o, v);
}

void KnowledgeBase::SetUnrated(int o, int k) {
  if (!grid_->IsRated(k, o)) return;
  Changed();
  grid_->SetUnrated(k, o);
}

Result<int> KnowledgeBase::AddNewObject(std::string name) {
  if (auto status = StorableName(name, Translated("Název objektu")); !status) return status;
  const int position = o_.Add(std::move(name), TObjekt{});
  grid_->InsertColumn(position);
  // Any ordinary addition ends the start sequence.
  startEntries_ = 0;
  Rebind();
  Changed();
  return position;
}

Result<int> KnowledgeBase::AddNewConstruct(std::string name, std::string opposite) {
  if (auto status = StorableName(name, Translated("Název konstruktu")); !status) return status;
  if (auto status = StorableName(opposite, Translated("Opačná vlastnost")); !status) return status;
  TKonstrukt construct;
  construct.Opposite = std::move(opposite);
  const int position = k_.Add(std::move(name), std::move(construct));
  grid_->InsertRow(position);
  startEntries_ = 0;
  fileOrder_.Added(position);
  Rebind();
  Changed();
  return position;
}

Status KnowledgeBase::AddStartObject(std::string name) {
  if (auto status = StorableName(name, Translated("Název objektu")); !status) return status;
  grid_->InsertColumn(o_.Add(std::move(name), TObjekt{}));
  // Every start object shows kStartConstructs neutral entries before any construct exists.
  startEntries_ = kStartConstructs;
  Rebind();
  Changed();
  return Status::Ok();
}

bool KnowledgeBase::IsFreshStart() const {
  // A fresh start has exactly five objects, fewer than three constructs, start entries still set,
  // and every value in the matrix still 0.
  if (o_.size() != kStartObjects || k_.size() >= kStartConstructs) return false;
  if (startEntries_ != static_cast<std::size_t>(kStartConstructs)) return false;
  for (std::size_t k = 0; k < grid_->rows(); ++k)
    for (std::size_t o = 0; o < grid_->columns(); ++o)
      if (grid_->value(k, o) != 0) return false;
  return true;
}

Status KnowledgeBase::AddTriadConstruct(std::string name, std::string opposite) {
  // Only the start sequence may add a construct this way: its objects hold
  // their entries before the constructs exist.
  if (!IsFreshStart())
    return Status::Error(Translated("Konstrukt z trojice lze přidat jen do nově zahájené báze s pěti objekty."));
  if (auto status = StorableName(name, Translated("Název konstruktu")); !status) return status;
  if (auto status = StorableName(opposite, Translated("Opačná vlastnost")); !status) return status;
  TKonstrukt construct;
  construct.Opposite = std::move(opposite);
  const int position = k_.Add(std::move(name), std::move(construct));
  grid_->InsertRow(position);
  fileOrder_.Added(position);
  Rebind();
  Changed();
  return Status::Ok();
}

Result<int> KnowledgeBase::ReplaceConstruct(int k, std::string name, std::string opposite) {
  if (auto status = StorableName(name, Translated("Název konstruktu")); !status) return status;
  if (auto status = StorableName(opposite, Translated("Opačná vlastnost")); !status) return status;
  // The opposite is set first, while k still indexes this record.
  k_[k].Opposite = std::move(opposite);
  // A name that still sorts at its place (the same name, a new opposite)
  // moves nothing.
  const int position = k_.Rename(k, std::move(name));
  // The matrix row and the file order follow the record from k to its new position.
  grid_->MoveRow(k, position);
  fileOrder_.Moved(k, position);
  Rebind();
  Changed();
  return position;
}

void KnowledgeBase::RemoveConstruct(int k) {
  // Row and list entry are both removed at k; any removal ends the start sequence.
  grid_->EraseRow(k);
  k_.Remove(k);
  startEntries_ = 0;
  fileOrder_.Removed(k);
  Rebind();
  Changed();
}

KnowledgeBase KnowledgeBase::FromGrid(std::vector<std::string> objects, std::vector<std::string> constructs,
                                      std::vector<std::string> opposites, const std::vector<std::int8_t>& ratings) {
  KnowledgeBase base;
  const std::size_t n = objects.size(), m = constructs.size();
  // objectFrom[p] is the given index of the object now at sorted position p. Example: objects
  // "b","a" sort to "a","b", so objectFrom is {1,0} and column 0 of row r takes ratings[r*2+1].
  const std::vector<std::size_t> objectFrom = base.o_.AssignUnsorted(std::move(objects), std::vector<TObjekt>(n));
  std::vector<TKonstrukt> records(m);
  for (std::size_t r = 0; r < m; ++r) records[r].Opposite = std::move(opposites[r]);
  RatingGrid& grid = *base.grid_;
  grid.StartFilling(n, m);
  // Rows are filled in the given construct order and reordered only once the constructs are
  // sorted.
  for (std::size_t r = 0; r < m; ++r) {
    grid.BeginRow();
    for (std::size_t p = 0; p < n; ++p) grid.Put(p, ratings[r * n + objectFrom[p]]);
    grid.Commit();
  }
  const std::vector<std::size_t> rowFrom = base.k_.AssignUnsorted(std::move(constructs), std::move(records));
  bool inOrder = true;
  // The reorder is skipped when sorting left every construct where it was.
  for (std::size_t q = 0; q < m && inOrder; ++q) inOrder = rowFrom[q] == q;
  if (!inOrder) grid.ReorderRows(rowFrom);
  base.Rebind();
  return base;
}

Result<int> KnowledgeBase::RenameObject(int o, std::string name) {
  if (auto status = StorableName(name, Translated("Název objektu")); !status) return status;
  const int position = o_.Rename(o, std::move(name));
  grid_->MoveColumn(o, position);
  Rebind();
  Changed();
  return position;
}

void KnowledgeBase::RemoveObject(int o) {
  grid_->EraseColumn(o);
  o_.Remove(o);
  Rebind();
  Changed();
}

void KnowledgeBase::Clear() {
  o_.Clear();
  k_.Clear();
  *grid_ = RatingGrid();
  startEntries_ = 0;
  fileOrder_ = {};
  Changed();
}

}  // namespace kelo
