#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "editing/BaseDocument.h"

namespace kelo {

// Holds the base for one change by kelo-cli (an edit, an import over it) from
// its load to the end of its save, as a window holds it while the base is
// open: waits a few seconds for another kelo-cli change, then gives up. False
// after reporting on `err` that another program edits the base.
bool TakeForEdit(const std::filesystem::path& gridFile, BaseDocument& document, std::ostream& err);

// Opens the base for one change by kelo-cli, whole, holding it as
// TakeForEdit does; false after reporting why not on `err`.
bool OpenForEdit(const std::filesystem::path& gridFile, BaseDocument& into, std::ostream& err);

// kelo-cli rename-object FILE.tab OLD NEW, remove-object FILE.tab NAME and
// remove-construct FILE.tab NAME. Names are found without regard to letter
// case, as the lists find them; a new name is refused as the naming dialog
// refuses it. Return 0, or 1 with the reason on `err`.
int RenameObjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RemoveObjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RemoveConstructCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kelo
