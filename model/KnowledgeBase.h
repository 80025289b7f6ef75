#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <filesystem>
#include <string>
#include <string_view>

#include "ConstructFileOrder.h"
#include "Records.h"
#include "NameRule.h"
#include "SortedList.h"
#include "foundation/Status.h"

namespace kelo {

// The repertory grid: the object list O and the construct list K, each sorted
// by name, and the rating matrix held once, a byte per rating. Each record's
// Values reads its row (a construct) or its column (an object) of that one
// matrix, so the two views cannot disagree.
//
// Positions passed in are valid list positions (callers check); names are
// checked by StorableName and refused, changing nothing, when the files could
// not hold them.
class KnowledgeBase {
 public:
  KnowledgeBase() = default;
  KnowledgeBase(const KnowledgeBase& other);
  KnowledgeBase(KnowledgeBase&& other) noexcept;
  KnowledgeBase& operator=(const KnowledgeBase& other);
  KnowledgeBase& operator=(KnowledgeBase&& other) noexcept;

  // Read-only: the lists change only through the operations below, which keep
  // every record's view of the ratings in place.
  const SortedList<TObjekt>& O() const { return o_; }
  const SortedList<TKonstrukt>& K() const { return k_; }

  int ObjectCount() const { return o_.size(); }
  int ConstructCount() const { return k_.size(); }
  bool empty() const { return o_.empty() && k_.empty(); }

  // O[o].Values[k] and K[k].Values[o] as integers.
  int ObjectValue(int o, int k) const { return o_[o].Values.value(k); }
  int ConstructValue(int o, int k) const { return grid_->value(k, o); }
  // The matrix itself: row k is construct k, column o object o.
  const RatingGrid& Ratings() const { return *grid_; }

  // Whether anybody rated object o on construct k; an unrated cell's value
  // reads 0, as the grid file holds it.
  bool IsRated(int o, int k) const { return grid_->IsRated(k, o); }
  std::size_t UnratedCount() const { return grid_->UnratedCount(); }

  // Replaces exactly one entry, rating it.
  void SetValue(int v, int o, int k);
  void SetUnrated(int o, int k);

  // Each returns the sorted position the new record took; every record of the
  // other list gets a neutral "0" at that position.
  Result<int> AddNewObject(std::string name);
  Result<int> AddNewConstruct(std::string name, std::string opposite);

  // The start sequence: five objects, each with three neutral entries, then
  // three constructs of five neutral entries, nothing mirrored because every
  // rating is still zero. AddTriadConstruct refuses, changing nothing, a base
  // that is not such a fresh start (five objects of three zero entries, fewer
  // than three constructs of five entries).
  static constexpr int kStartObjects = 5;
  static constexpr int kStartConstructs = 3;
  Status AddStartObject(std::string name);
  Status AddTriadConstruct(std::string name, std::string opposite);

  // Renames construct k; it moves to the sorted position of its new name,
  // which is returned, and both copies of its ratings follow it.
  Result<int> ReplaceConstruct(int k, std::string name, std::string opposite);
  void RemoveConstruct(int k);

  // Renames object o; it moves to the sorted position of its new name, which
  // is returned, and its ratings follow it in both copies. Duplicates are the
  // caller's to refuse (AcceptObjectName), as for AddNewObject.
  Result<int> RenameObject(int o, std::string name);
  // Object o leaves the list together with its column of every construct.
  void RemoveObject(int o);

  void Clear();

  // Where the constructs' columns stand in the companion files of the grid
  // this base was opened from; empty when they are in list order. Followed
  // through every change of construct positions.
  const ConstructFileOrder& FileOrder() const { return fileOrder_; }
  // After a save wrote the grid and its companions in list order.
  void FilesInListOrder() { fileOrder_ = {}; }
  // A whole grid given in any order (an import), its names sorted once:
  // row r of `ratings` holds construct r's ratings of the objects in the
  // order given. The caller has checked the names (StorableName).
  static KnowledgeBase FromGrid(std::vector<std::string> objects, std::vector<std::string> constructs,
                                std::vector<std::string> opposites, const std::vector<std::int8_t>& ratings);

  // Advanced by every operation above that changes the grid; a window keeps
  // the stamp it last built from and rebuilds only when it differs. Stamps
  // are unique across all bases, so a base read in place of another never
  // passes for it.
  std::uint64_t Stamp() const { return stamp_; }
  // A base put back as it stood earlier (undo) is new to every window that
  // built from what came between.
  void Restamp() { Changed(); }

 private:
  // The reading of a base's files fills the lists and the grid in place.
  friend struct BaseFileReading;

  SortedList<TObjekt> o_;
  SortedList<TKonstrukt> k_;
  // On the heap, so the records' views stay valid when the base moves.
  std::unique_ptr<RatingGrid> grid_ = std::make_unique<RatingGrid>();
  // Entries of each object while the start sequence runs ahead of its
  // constructs; 0 otherwise.
  std::size_t startEntries_ = 0;
  ConstructFileOrder fileOrder_;
  std::uint64_t stamp_ = NextStamp();

  static std::uint64_t NextStamp();
  void Changed() { stamp_ = NextStamp(); }

  bool IsFreshStart() const;
  // Points every record's view at its row or column, after positions moved.
  void Rebind();
};

}  // namespace kelo
