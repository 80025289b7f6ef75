#include "editing/BaseDocument.h"

#include <system_error>
#include <type_traits>
#include <utility>

#include "foundation/TextFile.h"
#include "model/AcceptedImplications.h"
#include "model/BaseFileNames.h"

namespace kelo {
namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& file) {
  std::error_code error;
  return fs::exists(file, error);
}

// What a companion's columns are read against: the grid's construct count
// and, while the grid file is not yet sorted, its line order.
struct GridShape {
  int columns = 0;
  const ConstructFileOrder* order = nullptr;
};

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

// Each kind of companion file: its name, how it is read and written, and
// how it stands in a BaseState. A new companion is one more of these and
// one more entry in BaseDocument::Companions.
struct ConsultationsKind {
  using Value = ConsultationTable;
  static constexpr std::string_view kSuffix = kConsultationsSuffix;
  // Its columns are the grid's constructs, so a grid written sorted takes
  // it along.
  static constexpr bool kFollowsGridOrder = true;

  static Result<Value> Read(const fs::path& file, const GridShape& grid) {
    Value table;
    static const ConstructFileOrder kListOrder;
    if (auto names = table.LoadConsultations(file, grid.columns, grid.order ? *grid.order : kListOrder); !names)
      return names.status();
    return table;
  }
  static Result<std::string> Bytes(const Value& table, const fs::path& file, const ConstructFileOrder& order) {
    return table.FileBytes(file, order);
  }
  static bool Empty(const Value& table) { return table.consultations().empty(); }

  static auto& Held(BaseState& state) { return state.consultations; }
  static const auto& Held(const BaseState& state) { return state.consultations; }
  static bool& HadFile(BaseState& state) { return state.consultationsFile; }
  static bool HadFile(const BaseState& state) { return state.consultationsFile; }
  static std::vector<Consultation> ToState(const Value& table) { return table.consultations(); }
  static Value FromState(std::vector<Consultation> consultations, const KnowledgeBase& base) {
    Value table;
    table.AssignConsultations(std::move(consultations), base.ConstructCount());
    return table;
  }
};

struct ImplicationsKind {
  using Value = std::vector<std::string>;
  static constexpr std::string_view kSuffix = kImplicationsSuffix;
  static constexpr bool kFollowsGridOrder = false;

  static Result<Value> Read(const fs::path& file, const GridShape&) { return LoadAcceptedImplications(file); }
  static Result<std::string> Bytes(const Value& accepted, const fs::path& file, const ConstructFileOrder&) {
    return EncodeTextLines(file, accepted);
  }
  static bool Empty(const Value& accepted) { return accepted.empty(); }

  static auto& Held(BaseState& state) { return state.accepted; }
  static const auto& Held(const BaseState& state) { return state.accepted; }
  static bool& HadFile(BaseState& state) { return state.implicationsFile; }
  static bool HadFile(const BaseState& state) { return state.implicationsFile; }
  static Value ToState(const Value& accepted) { return accepted; }
  static Value FromState(Value accepted, const KnowledgeBase&) { return accepted; }
};

}  // namespace

template <typename Kind>
struct BaseDocument::Companion {
  using Of = Kind;
  typename Kind::Value value{};
  // Its file exists beside the grid (a base with files).
  bool file = false;
  // Read from its file, or known without one; else `unreadable` says why
  // not, or it was not asked for.
  bool known = false;
  Status unreadable = Status::Ok();
  // Goes with the next save of the grid.
  bool changed = false;

  static fs::path FileOf(const fs::path& gridFile) { return CompanionFileName(gridFile, Kind::kSuffix); }

  void Read(const fs::path& gridFile, const GridShape& grid) {
    const fs::path path = FileOf(gridFile);
    file = Exists(path);
    auto read = Kind::Read(path, grid);
    known = read.ok();
    unreadable = read.status();
    value = known ? std::move(*read) : typename Kind::Value{};
    changed = false;
  }

  // Whether the base has this companion: its file, or without files a
  // non-empty one in memory.
  bool Present(bool hasFiles) const { return hasFiles ? file : !Kind::Empty(value); }
};

struct BaseDocument::Companions {
  Companion<ConsultationsKind> consultations;
  Companion<ImplicationsKind> implications;

  template <typename Visit>
  void ForEach(Visit&& visit) {
    visit(consultations);
    visit(implications);
  }
};

namespace {

GridShape ShapeOf(const KnowledgeBase& base, const ConstructGrid& scoring, bool scoringOnly) {
  if (scoringOnly) return {scoring.constructs.size(), &scoring.fileOrder};
  return {base.ConstructCount(), &base.FileOrder()};
}

}  // namespace

BaseDocument::BaseDocument() : companions_(std::make_unique<Companions>()) {
  companions_->ForEach([](auto& companion) { companion.known = true; });
}
BaseDocument::~BaseDocument() = default;
BaseDocument::BaseDocument(BaseDocument&&) noexcept = default;
BaseDocument& BaseDocument::operator=(BaseDocument&&) noexcept = default;

BaseDocument::BaseDocument(KnowledgeBase base) : BaseDocument() { base_ = std::move(base); }

Status BaseDocument::Open(const fs::path& gridFile, BaseParts parts, std::size_t maxReported) {
  // The grid and its companions as one save left them.
  const BaseReadLock reading(gridFile);
  if (!reading.status()) return reading.status();
  KnowledgeBase base;
  ConstructGrid scoring;
  if (parts.Has(BaseParts::kGrid))
    if (auto status = LoadBase(gridFile, base, maxReported); !status) return status;
  if (parts.Has(BaseParts::kScoringGrid))
    if (auto status = LoadConstructGrid(gridFile, scoring, maxReported); !status) return status;
  auto companions = std::make_unique<Companions>();
  const GridShape shape = ShapeOf(base, scoring, !parts.Has(BaseParts::kGrid));
  if (parts.Has(BaseParts::kConsultations)) companions->consultations.Read(gridFile, shape);
  if (parts.Has(BaseParts::kImplications)) companions->implications.Read(gridFile, shape);
  gridFile_ = gridFile;
  base_ = std::move(base);
  scoring_ = std::move(scoring);
  byConstruct_ = !parts.Has(BaseParts::kGrid);
  savedStamp_ = base_.Stamp();
  companions_ = std::move(companions);
  return Status::Ok();
}

fs::path BaseDocument::FirstFileThere(const fs::path& gridFile) {
  for (const auto& file : FilesOfBase(gridFile)) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(file, error))) return file;
  }
  return {};
}

fs::path BaseDocument::FileOf(BaseParts part) const {
  if (part == BaseParts::kConsultations) return Companion<ConsultationsKind>::FileOf(gridFile_);
  return Companion<ImplicationsKind>::FileOf(gridFile_);
}

template <typename Kind>
Status BaseDocument::Ensure(Companion<Kind>& companion) {
  const bool again = readWhenAsked_ && HasFiles() && !companion.changed;
  if (companion.known && !again) return Status::Ok();
  const BaseReadLock reading(gridFile_);
  if (!reading.status()) return reading.status();
  companion.Read(gridFile_, ShapeOf(base_, scoring_, byConstruct_));
  return companion.unreadable;
}

Status BaseDocument::CompanionsStatus() {
  Status first = Status::Ok();
  companions_->ForEach([&](auto& companion) {
    if (first && !companion.known && !companion.unreadable) first = companion.unreadable;
  });
  return first;
}

Result<std::vector<std::string>> BaseDocument::ConsultationsInto(ConsultationTable& into) {
  auto& held = companions_->consultations;
  if (auto status = Ensure(held);
      !status)
    return status;
  auto consultations = held.value.consultations();
  return into.AssignConsultations(std::move(consultations), ShapeOf(base_, scoring_, byConstruct_).columns);
}

Result<std::vector<std::string>> BaseDocument::Implications() {
  auto& held = companions_->implications;
  if (auto status = Ensure(held); !status) return status;
  return held.value;
}

namespace {

// The bytes of `value` as `held`'s file beside `gridFile`, columns in `order`.
template <typename Held>
Result<std::string> BytesOf(const Held& held, const typename Held::Of::Value& value, const fs::path& gridFile,
                            const ConstructFileOrder& order = {}) {
  return Held::Of::Bytes(value, held.FileOf(gridFile), order);
}

}  // namespace

template <typename Kind>
Status BaseDocument::Store(Companion<Kind>& held, const typename Kind::Value& value) {
  if (HasFiles()) {
    // The grid is not written with it: columns keep the grid's line order.
    auto bytes = BytesOf(held, value, gridFile_, base_.FileOrder());
    if (!bytes) return bytes.status();
    if (auto status = SaveBaseFiles(gridFile_, nullptr, {CompanionContent(held.FileOf(gridFile_), std::move(*bytes))});
        !status)
      return status;
    held.file = true;
  }
  held.value = value;
  held.known = true;
  return Status::Ok();
}

Status BaseDocument::StoreConsultations(const ConsultationTable& table) {
  return Store(companions_->consultations, table);
}

Status BaseDocument::StoreImplications(const std::vector<std::string>& accepted) {
  return Store(companions_->implications, accepted);
}

Status BaseDocument::ChangeCompanions(const ConsultationTable* consultations,
                                      const std::vector<std::string>* accepted) {
  auto& [heldConsultations, heldImplications] = *companions_;
  // Checked first, so a change its files could not hold is refused before
  // anything of it is kept.
  if (HasFiles()) {
    if (consultations)
      if (auto bytes = BytesOf(heldConsultations, *consultations, gridFile_); !bytes) return bytes.status();
    if (accepted)
      if (auto bytes = BytesOf(heldImplications, *accepted, gridFile_); !bytes) return bytes.status();
  }
  const auto keep = [](auto& held, const auto* value) {
    if (!value) return;
    held.value = *value;
    held.known = held.changed = true;
  };
  keep(heldConsultations, consultations);
  keep(heldImplications, accepted);
  return Status::Ok();
}

Result<std::vector<FileContent>> BaseDocument::CompanionsToSave(const fs::path& gridFile, bool moved) {
  std::vector<FileContent> files;
  Status status = Status::Ok();
  const bool sorting = !base_.FileOrder().empty();
  companions_->ForEach([&](auto& companion) {
    using Kind = typename std::decay_t<decltype(companion)>::Of;
    if (!status) return;
    const fs::path file = companion.FileOf(gridFile);
    bool write = false;
    if (moved) {
      // Under another name the base takes every companion along; one of
      // another base left there would otherwise be taken for its own.
      if (status = Ensure(companion); !status) return;
      write = companion.Present(HasFiles());
      if (!write) files.push_back({file, {}, true});
    } else {
      const bool follows = Kind::kFollowsGridOrder && sorting && companion.file;
      if (follows)
        if (status = Ensure(companion); !status) return;
      write = follows || (companion.changed && (companion.file || !Kind::Empty(companion.value)));
    }
    if (!write) return;
    // Written with the grid, which is written sorted: in list order.
    auto bytes = Kind::Bytes(companion.value, file, {});
    if (!bytes) {
      status = bytes.status();
      return;
    }
    files.push_back(CompanionContent(file, std::move(*bytes)));
  });
  if (!status) return status;
  return files;
}

void BaseDocument::Saved(const fs::path& gridFile) {
  const bool moved = gridFile != gridFile_;
  companions_->ForEach([&](auto& companion) {
    if (moved)
      companion.file = companion.Present(HasFiles());
    else if (companion.changed)
      companion.file = companion.file || !std::decay_t<decltype(companion)>::Of::Empty(companion.value);
    companion.changed = false;
  });
  gridFile_ = gridFile;
  base_.FilesInListOrder();
  savedStamp_ = base_.Stamp();
}

Status BaseDocument::Save(FileSystem& fs) {
  auto files = CompanionsToSave(gridFile_, false);
  if (!files) return files.status();
  if (auto status = SaveBaseFiles(gridFile_, &base_, std::move(*files), fs); !status) return status;
  Saved(gridFile_);
  return Status::Ok();
}

Status BaseDocument::SaveAs(const fs::path& gridFile, FileSystem& fs) {
  if (gridFile == gridFile_) return Save(fs);
  auto files = CompanionsToSave(gridFile, true);
  if (!files) return files.status();
  if (auto status = SaveBaseFiles(gridFile, &base_, std::move(*files), fs); !status) return status;
  Saved(gridFile);
  return Status::Ok();
}

Result<BaseState> BaseDocument::State() {
  BaseState state{base_, {}, {}, false, false, GridSaved()};
  Status status = Status::Ok();
  companions_->ForEach([&](auto& companion) {
    using Kind = typename std::decay_t<decltype(companion)>::Of;
    if (!status) return;
    if (status = Ensure(companion); !status) return;
    Kind::Held(state) = Kind::ToState(companion.value);
    Kind::HadFile(state) = companion.Present(HasFiles());
  });
  if (!status) return status;
  return state;
}

void BaseDocument::PutBack(const BaseState& state) {
  companions_->ForEach([&](auto& companion) {
    using Kind = typename std::decay_t<decltype(companion)>::Of;
    companion.value = Kind::FromState(Kind::Held(state), state.base);
    if (HasFiles()) companion.file = Kind::HadFile(state);
    companion.known = true;
    companion.unreadable = Status::Ok();
    companion.changed = false;
  });
  // Assigned over the base held, whose memory it reuses: a large grid
  // costs no fresh pages.
  base_ = state.base;
}

Result<bool> BaseDocument::Restore(const BaseState& state, FileSystem& fs) {
  if (!HasFiles()) {
    PutBack(state);
    base_.Restamp();
    return false;
  }
  auto current = State();
  if (!current) return current.status();
  // A state whose lists differ from the base now lies across a save of the
  // grid: the grid is written again, or it would disagree with the
  // companions' columns.
  const bool saveGrid = state.gridInFiles || !SameLists(state.base, current->base);
  std::vector<FileContent> files;
  Status status = Status::Ok();
  companions_->ForEach([&](auto& companion) {
    using Kind = typename std::decay_t<decltype(companion)>::Of;
    if (!status) return;
    const fs::path file = companion.FileOf(gridFile_);
    if (!Kind::HadFile(state)) {
      if (Kind::HadFile(*current)) files.push_back({file, {}, true});
      return;
    }
    if (!(Kind::kFollowsGridOrder && saveGrid) && Kind::HadFile(*current) &&
        Kind::Held(state) == Kind::Held(*current))
      return;
    // In the order of the grid file: the sorted one about to be written, or
    // the one it stands in now.
    const auto value = Kind::FromState(Kind::Held(state), state.base);
    static const ConstructFileOrder kListOrder;
    auto bytes = Kind::Bytes(value, file, saveGrid ? kListOrder : current->base.FileOrder());
    if (!bytes) {
      status = bytes.status();
      return;
    }
    files.push_back(CompanionContent(file, std::move(*bytes)));
  });
  if (!status) return status;
  // One save: the grid and every companion the step touches change together.
  if (auto saved = SaveBaseFiles(gridFile_, saveGrid ? &state.base : nullptr, std::move(files), fs); !saved)
    return saved;
  const bool listOrder = saveGrid || current->base.FileOrder().empty();
  PutBack(state);
  if (listOrder) base_.FilesInListOrder();
  base_.Restamp();
  if (saveGrid) savedStamp_ = base_.Stamp();
  return saveGrid;
}

bool BaseDocument::TakeEditingLock(const fs::path& gridFile, std::chrono::milliseconds wait) {
  if (!editing_) editing_ = std::make_unique<EditingLock>();
  return wait.count() > 0 ? editing_->TakeWaiting(gridFile, wait) : editing_->TryTake(gridFile);
}

void BaseDocument::ReleaseEditingLock() {
  if (editing_) editing_->Release();
}

}  // namespace kelo
