#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "cli/CliSupport.h"

namespace kelo {

// kelo-cli's helper programs: kelo-draw runs `picture` and `report`, which
// draw with Qt, and kelo-exchange `export` and `import`, whose workbook and
// XML libraries (libzip, libxlsxwriter, pugixml) cost more to load than a
// short command takes; so every other command starts with neither. They lie
// in the kelo folder of the libraries beside the programs' folder
// (../lib/kelo), in the build tree as when installed.
std::filesystem::path HelperProgramFile(const std::string& name);

// Runs `kelo-draw COMMAND ARGS…` with its standard output and error passed
// to `out` and `err`; returns its exit code. Without kelo-draw it says the
// command is not available and returns 1.
int RunDrawingProgram(const std::string& command, const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kelo
