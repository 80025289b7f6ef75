#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "consultation/Consultations.h"
#include "foundation/Status.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// The base as it stood at one point: the grid, the saved consultations (in
// the order of the grid's constructs) and the accepted implications.
struct BaseState {
  KnowledgeBase base;
  std::vector<Consultation> consultations;
  std::vector<std::string> accepted;
  // For a base with files: whether the consultations and implications files
  // existed, and whether the grid file held exactly this grid.
  bool consultationsFile = false;
  bool implicationsFile = false;
  bool gridInFiles = false;
};

// Whether the two states hold the same consultations and accepted
// implications (the grid is told apart by its stamp).
bool SameCompanions(const BaseState& a, const BaseState& b);

// About what a state takes in memory: every rating is counted as held
// twice in 32 bits, every list item with its record and name as measured.
std::size_t EstimatedBytes(const BaseState& state);

// A step changes one thing, so when the two bases list the same number of
// objects and just one name differs, that object was renamed: its name in
// `from` and in `to`. Windows that hold an object follow it by this across
// a step taken back or done again.
std::optional<std::pair<std::string, std::string>> RenamedObject(const KnowledgeBase& from, const KnowledgeBase& to);

// The changes made to one base, each with the state before it, for taking
// them back one by one and doing them again. Memory only.
//
// Each step keeps a whole state; the oldest steps are forgotten once all
// together take more than the budget, the newest one always kept.
class UndoHistory {
 public:
  struct Step {
    std::string label;  // names the change: "hodnocení Kréta / levná"
    BaseState state;    // before the change on the undo side, after it on the redo side
    std::string key;    // changes of one key in a row make one step
  };

  static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;
  explicit UndoHistory(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  // A change was made to the state `before`. With a non-empty key equal to
  // the newest step's, nothing undone since, it continues that step and
  // nothing is recorded. Anything undone is then no longer redone.
  void Record(std::string label, BaseState before, std::string key = {});
  // Whether a change of this key would continue the newest step (so the
  // caller need not take the state before it).
  bool Continues(std::string_view key) const;

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Preconditions: CanUndo(), CanRedo().
  const Step& NextUndo() const { return undo_.back(); }
  const Step& NextRedo() const { return redo_.back(); }
  // After NextUndo().state (NextRedo().state) was put back over `current`:
  // the step moves to the other side, keeping `current`.
  void Undone(BaseState current);
  void Redone(BaseState current);

  void Clear();
  std::size_t UndoCount() const { return undo_.size(); }
  std::size_t RedoCount() const { return redo_.size(); }
  std::size_t Bytes() const { return bytes_; }

 private:
  void Forget();

  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::deque<Step> undo_;
  std::vector<Step> redo_;
};

}  // namespace kelo
