#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "consultation/Consultations.h"
#include "foundation/FileSystem.h"
#include "foundation/Status.h"
#include "model/BaseLock.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// A base opened to be changed and saved again: the grid, its saved
// consultations (read in list order) and its accepted implications, with what
// of them a save has to write.
struct EditedBase {
  std::filesystem::path gridFile;
  KnowledgeBase base;
  ConsultationTable consultations;
  std::vector<std::string> accepted;
  bool consultationsChanged = false;
  bool acceptedChanged = false;
};

// Holds the base for one change by kelo-cli (an edit, an import over it) from
// its load to the end of its save, as a window holds it while the base is
// open: waits a few seconds for another kelo-cli change, then gives up. False
// after reporting on `err` that another program edits the base.
bool TakeForEdit(const std::filesystem::path& gridFile, EditingLock& editing, std::ostream& err);

// Reads all three; a file that cannot be read is an error naming it.
Status OpenEditedBase(const std::filesystem::path& gridFile, EditedBase& into);

// Writes the companions that changed (and the consultations whenever the
// grid is to be written sorted) with the grid and its object names, all in
// one save: on failure none changes, and the message names the file.
Status SaveEditedBase(EditedBase& edited, FileSystem& fs = RealFileSystem());

// kelo-cli rename-object FILE.tab OLD NEW, remove-object FILE.tab NAME and
// remove-construct FILE.tab NAME. Names are found without regard to letter
// case, as the lists find them; a new name is refused as the naming dialog
// refuses it. Return 0, or 1 with the reason on `err`.
int RenameObjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RemoveObjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RemoveConstructCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kelo
