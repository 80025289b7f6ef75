#include "editing/UndoHistory.h"

#include <unordered_set>
#include <utility>

namespace kelo {

namespace {

constexpr std::size_t kPerAllocation = 32;
// A list item with its name and its record of ratings, as measured on a
// 10000x300 base (kelo_bench_undo), rounded up.
constexpr std::size_t kPerRecord = 192;

}  // namespace

bool SameCompanions(const BaseState& a, const BaseState& b) {
  return a.consultationsFile == b.consultationsFile && a.implicationsFile == b.implicationsFile &&
         a.accepted == b.accepted && a.consultations == b.consultations;
}

std::size_t EstimatedBytes(const BaseState& state) {
  const KnowledgeBase& base = state.base;
  std::size_t bytes = sizeof(BaseState);
  bytes += std::size_t(base.ObjectCount()) * std::size_t(base.ConstructCount()) * 2 * sizeof(std::int32_t);
  for (int o = 0; o < base.ObjectCount(); ++o) bytes += base.O().name(o).size() + kPerRecord;
  for (int k = 0; k < base.ConstructCount(); ++k)
    bytes += base.K().name(k).size() + base.K()[k].Opposite.size() + kPerRecord + kPerAllocation;
  for (const auto& consultation : state.consultations) {
    bytes += consultation.Name.size() + kPerAllocation;
    for (const auto& text : consultation.Weights) bytes += text.size() + kPerAllocation;
    for (const auto& text : consultation.Profile) bytes += text.size() + kPerAllocation;
  }
  for (const auto& line : state.accepted) bytes += line.size() + kPerAllocation;
  return bytes;
}

std::optional<std::pair<std::string, std::string>> RenamedObject(const KnowledgeBase& from, const KnowledgeBase& to) {
  if (from.ObjectCount() != to.ObjectCount()) return std::nullopt;
  std::unordered_set<std::string> before;
  before.reserve(static_cast<std::size_t>(from.ObjectCount()));
  for (int o = 0; o < from.ObjectCount(); ++o) before.insert(from.O().name(o));
  std::optional<std::pair<std::string, std::string>> renamed;
  for (int o = 0; o < to.ObjectCount(); ++o) {
    if (before.erase(to.O().name(o)) > 0) continue;
    if (renamed) return std::nullopt;
    renamed.emplace(std::string(), to.O().name(o));
  }
  if (!renamed || before.size() != 1) return std::nullopt;
  renamed->first = *before.begin();
  return renamed;
}

void UndoHistory::Record(std::string label, BaseState before, std::string key) {
  if (Continues(key)) return;
  redo_.clear();
  undo_.push_back(Step{std::move(label), std::move(before), std::move(key)});
  Forget();
}

bool UndoHistory::Continues(std::string_view key) const {
  return !key.empty() && redo_.empty() && !undo_.empty() && undo_.back().key == key;
}

void UndoHistory::Undone(BaseState current) {
  Step step = std::move(undo_.back());
  undo_.pop_back();
  step.state = std::move(current);
  // Taken back, a step is not continued by the next change of its key.
  step.key.clear();
  redo_.push_back(std::move(step));
  Forget();
}

void UndoHistory::Redone(BaseState current) {
  Step step = std::move(redo_.back());
  redo_.pop_back();
  step.state = std::move(current);
  undo_.push_back(std::move(step));
  Forget();
}

void UndoHistory::Clear() {
  undo_.clear();
  redo_.clear();
  bytes_ = 0;
}

void UndoHistory::Forget() {
  bytes_ = 0;
  for (const auto& step : undo_) bytes_ += EstimatedBytes(step.state) + step.label.size();
  for (const auto& step : redo_) bytes_ += EstimatedBytes(step.state) + step.label.size();
  // The oldest change goes first, then the farthest redo; the step just
  // made stays whatever its size.
  while (bytes_ > budget_ && undo_.size() + redo_.size() > 1) {
    const Step& dropped = undo_.size() > 1 || redo_.empty() ? undo_.front() : redo_.front();
    bytes_ -= EstimatedBytes(dropped.state) + dropped.label.size();
    if (undo_.size() > 1 || redo_.empty())
      undo_.pop_front();
    else
      redo_.erase(redo_.begin());
  }
}

}  // namespace kelo
