#include "editing/UndoHistory.h"

#include <unordered_set>
#include <utility>

#include "foundation/TextFile.h"
#include "model/AcceptedImplications.h"
#include "model/BaseFiles.h"

namespace kelo {
namespace fs = std::filesystem;

namespace {

bool SameConsultations(const std::vector<Consultation>& a, const std::vector<Consultation>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Name != b[i].Name || a[i].Weights != b[i].Weights || a[i].Profile != b[i].Profile) return false;
  return true;
}

// Same objects and constructs in the same order: the two differ at most in
// ratings, which never move a companion file's columns.
bool SameLists(const KnowledgeBase& a, const KnowledgeBase& b) {
  if (a.ObjectCount() != b.ObjectCount() || a.ConstructCount() != b.ConstructCount()) return false;
  for (int o = 0; o < a.ObjectCount(); ++o)
    if (a.O().name(o) != b.O().name(o)) return false;
  for (int k = 0; k < a.ConstructCount(); ++k)
    if (a.K().name(k) != b.K().name(k) || a.K()[k].Opposite != b.K()[k].Opposite) return false;
  return true;
}

constexpr std::size_t kPerAllocation = 32;
// A list item with its name and its record of ratings, as measured on a
// 10000x300 base (kelo_bench_undo), rounded up.
constexpr std::size_t kPerRecord = 192;

}  // namespace

bool SameCompanions(const BaseState& a, const BaseState& b) {
  return a.consultationsFile == b.consultationsFile && a.implicationsFile == b.implicationsFile &&
         a.accepted == b.accepted && SameConsultations(a.consultations, b.consultations);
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

Result<BaseState> ReadBaseState(const KnowledgeBase& base, const fs::path& gridFile, bool gridInFiles) {
  BaseState state{base, {}, {}, false, false, gridInFiles};
  const fs::path consultations = ConsultationsFileName(gridFile);
  const fs::path implications = ImplicationsFileName(gridFile);
  std::error_code error;
  state.consultationsFile = fs::exists(consultations, error);
  if (state.consultationsFile) {
    ConsultationTable table;
    if (auto names = table.LoadConsultations(consultations, base.ConstructCount(), base.FileOrder()); !names)
      return names.status();
    state.consultations = table.consultations();
  }
  state.implicationsFile = fs::exists(implications, error);
  if (state.implicationsFile) {
    auto accepted = LoadAcceptedImplications(implications);
    if (!accepted) return accepted.status();
    state.accepted = std::move(*accepted);
  }
  return state;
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

Result<bool> RestoreBaseState(KnowledgeBase& base, const BaseState& state, const BaseState& current, const fs::path& gridFile,
                        FileSystem& fs) {
  const fs::path consultations = ConsultationsFileName(gridFile);
  const fs::path implications = ImplicationsFileName(gridFile);
  // A state whose lists differ from the base now lies across a save of the
  // grid: the grid is written again, or it would disagree with the
  // companions' columns.
  const bool saveGrid = state.gridInFiles || !SameLists(state.base, current.base);
  std::vector<FileContent> companions;
  if (state.consultationsFile) {
    if (saveGrid || !current.consultationsFile || !SameConsultations(state.consultations, current.consultations)) {
      ConsultationTable table;
      table.AssignConsultations(state.consultations, state.base.ConstructCount());
      // In the order of the grid file: the sorted one about to be written,
      // or the one it stands in now.
      auto bytes = saveGrid ? table.FileBytes(consultations) : table.FileBytes(consultations, current.base.FileOrder());
      if (!bytes) return bytes.status();
      companions.push_back(CompanionContent(consultations, std::move(*bytes)));
    }
  } else if (current.consultationsFile) {
    companions.push_back({consultations, {}, true});
  }
  if (state.implicationsFile) {
    if (!current.implicationsFile || state.accepted != current.accepted) {
      auto bytes = EncodeTextLines(implications, state.accepted);
      if (!bytes) return bytes.status();
      companions.push_back(CompanionContent(implications, std::move(*bytes)));
    }
  } else if (current.implicationsFile) {
    companions.push_back({implications, {}, true});
  }
  // One save: the grid and every companion the step touches change together.
  if (auto status = SaveBaseFiles(gridFile, saveGrid ? &state.base : nullptr, std::move(companions), fs); !status)
    return status;
  const bool listOrder = saveGrid || current.base.FileOrder().empty();
  base = state.base;
  if (listOrder) base.FilesInListOrder();
  base.Restamp();
  return saveGrid;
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
