#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "consultation/Consultations.h"
#include "editing/UndoHistory.h"
#include "foundation/FileSystem.h"
#include "foundation/Status.h"
#include "model/BaseFiles.h"
#include "model/BaseLock.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// Which of a base's files an opening reads: parts joined with |. A class,
// not an enum, so its | is found only for it and hides no other.
class BaseParts {
 public:
  static const BaseParts kGrid;           // the grid and its object names, as a KnowledgeBase
  static const BaseParts kScoringGrid;    // the grid read by construct only (ConstructGrid), for scoring
  static const BaseParts kConsultations;  // the saved consultations
  static const BaseParts kImplications;   // the accepted implications
  static const BaseParts kAll;            // the grid and every companion

  constexpr bool Has(BaseParts part) const { return (bits_ & part.bits_) != 0; }
  friend constexpr BaseParts operator|(BaseParts a, BaseParts b) { return BaseParts(a.bits_ | b.bits_); }
  friend constexpr bool operator==(BaseParts, BaseParts) = default;

 private:
  explicit constexpr BaseParts(unsigned bits) : bits_(bits) {}
  unsigned bits_;
};
inline constexpr BaseParts BaseParts::kGrid{1};
inline constexpr BaseParts BaseParts::kScoringGrid{2};
inline constexpr BaseParts BaseParts::kConsultations{4};
inline constexpr BaseParts BaseParts::kImplications{8};
inline constexpr BaseParts BaseParts::kAll{1 | 4 | 8};

// A knowledge base with its companions, as one document: the grid, the saved
// consultations (in the grid's construct order) and the accepted
// implications. Nothing else reads or writes a base's files for a window or a
// command that works on it.
//
// A document without a file (new, imported, never saved) keeps its
// companions in memory and writes them with its first save. A document with
// files holds what it read and what was changed since, and writes the
// changed parts with the grid in one save; a companion file that could not
// be read is read again each time it is asked for, so the base still opens
// and the error shows where the companion is needed.
class BaseDocument {
 public:
  BaseDocument();
  ~BaseDocument();
  BaseDocument(BaseDocument&&) noexcept;
  BaseDocument& operator=(BaseDocument&&) noexcept;
  // A base made in memory (started, imported): no files yet.
  explicit BaseDocument(KnowledgeBase base);

  // Reads `gridFile` and the companions in `parts` beside it, all under one
  // read lock, so no save falls between them; an absent companion is none.
  // The grid's error names the file and line and leaves this document as it
  // was; a companion's is kept for when it is asked for (see above), and
  // also returned by CompanionsStatus().
  Status Open(const std::filesystem::path& gridFile, BaseParts parts = BaseParts::kAll,
              std::size_t maxReported = kReportedProblemsForDisplay);

  // The grid file; empty for a base never saved.
  const std::filesystem::path& GridFile() const { return gridFile_; }
  bool HasFiles() const { return !gridFile_.empty(); }
  // The first file of the base whose grid file is `gridFile` (the grid or a
  // companion) that is there in any form, a broken link too; empty when none
  // is: a base written anew there would take such a companion for its own.
  static std::filesystem::path FirstFileThere(const std::filesystem::path& gridFile);
  // The file of a companion part (kConsultations, kImplications), for a
  // message that names it.
  std::filesystem::path FileOf(BaseParts part) const;

  KnowledgeBase& Base() { return base_; }
  const KnowledgeBase& Base() const { return base_; }
  // Only after an Open with kScoringGrid.
  const ConstructGrid& ScoringGrid() const { return scoring_; }
  // Whether the grid file holds the base as it is now.
  bool GridSaved() const { return HasFiles() && base_.Stamp() == savedStamp_; }

  // The first error of the companions read, or Ok.
  Status CompanionsStatus();

  // The saved consultations, copied into `into` as a load would (the current
  // consultation keeps its index while the table still has it); their names
  // in Czech alphabetical order.
  Result<std::vector<std::string>> ConsultationsInto(ConsultationTable& into);
  // The accepted implications, in file order.
  Result<std::vector<std::string>> Implications();

  // A change of the saved consultations (of the accepted implications) alone:
  // with files, written at once, that one file; without, kept.
  Status StoreConsultations(const ConsultationTable& table);
  Status StoreImplications(const std::vector<std::string>& accepted);
  // A change that goes with a change of the grid (a new, renamed, merged or
  // removed construct): kept, and written by the next Save with the grid.
  // Null leaves that companion as it is. Fails, changing nothing, when a
  // companion could not be written as it is (a name its file cannot hold).
  Status ChangeCompanions(const ConsultationTable* consultations, const std::vector<std::string>* accepted);

  // Writes the grid, its object names and every changed companion in one
  // atomic save (the consultations also when the grid is written sorted and
  // their columns move with it). Precondition: HasFiles(). On failure no
  // file changed, the document keeps its changes, and the message names the
  // file.
  Status Save(FileSystem& fs = RealFileSystem());
  // Writes the base under `gridFile` with every companion it has, removing a
  // companion file of another base left there, in one atomic save; the
  // document's files are then those. On failure nothing changed.
  Status SaveAs(const std::filesystem::path& gridFile, FileSystem& fs = RealFileSystem());

  // The document as it is now, for the undo history; an unreadable companion
  // gives its error.
  Result<BaseState> State();
  // Puts `state` back (a step taken back or done again): in memory, and with
  // files in them, as one save: companions that differ are written (one
  // absent in `state` removed), and the grid when the state was in the files
  // then or its lists differ from the grid's. Returns whether the grid file
  // now holds the base. On failure nothing changed; the message names the file.
  Result<bool> Restore(const BaseState& state, FileSystem& fs = RealFileSystem());
  // Puts `state` back in memory only: a change whose save failed is taken
  // back, the files never having changed.
  void PutBack(const BaseState& state);

  // From now on a companion with no change waiting for a save is read from
  // its file each time it is asked for, as the windows read them, so a file
  // changed beside the program is seen. Without, each is read once: with the
  // grid, under its lock, when Open was asked for it.
  void ReadCompanionsWhenAsked() { readWhenAsked_ = true; }

  // The editing lock on `gridFile` (see EditingLock), held until another is
  // taken, it is released or the document goes; waits up to `wait` for
  // another program's edit. False when another program edits that base.
  bool TakeEditingLock(const std::filesystem::path& gridFile, std::chrono::milliseconds wait = {});
  void ReleaseEditingLock();

 private:
  template <typename Kind>
  struct Companion;
  struct Companions;
  // A companion not read yet, unreadable when last tried, or read again by
  // the rule above, is read now under the base's read lock; Ok when known.
  template <typename Kind>
  Status Ensure(Companion<Kind>& companion);
  // Keeps `value` as the companion, written at once, alone, when there are
  // files.
  template <typename Kind>
  Status Store(Companion<Kind>& held, const typename Kind::Value& value);

  // The companion files one save with the grid writes; `moved` for a save
  // under another name, which takes every companion along.
  Result<std::vector<FileContent>> CompanionsToSave(const std::filesystem::path& gridFile, bool moved);
  void Saved(const std::filesystem::path& gridFile);

  std::filesystem::path gridFile_;
  KnowledgeBase base_;
  ConstructGrid scoring_;
  // Opened for scoring only: the companions' columns are scoring_'s.
  bool byConstruct_ = false;
  bool readWhenAsked_ = false;
  std::uint64_t savedStamp_ = 0;
  std::unique_ptr<Companions> companions_;
  std::unique_ptr<EditingLock> editing_;
};

}  // namespace kelo
