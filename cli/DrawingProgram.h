#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "cli/CliSupport.h"

namespace kelo {

// `picture` and `report` draw with Qt; they run in kelo-draw, a second
// program started only for them, so that every other command starts without
// loading Qt. It lies in the kelo folder of the libraries beside the
// programs' folder (../lib/kelo), in the build tree as when installed.
std::filesystem::path DrawingProgramFile();

// Runs `kelo-draw COMMAND ARGS…` with its standard output and error passed
// to `out` and `err`; returns its exit code. Without kelo-draw it says the
// command is not available and returns 1.
int RunDrawingProgram(const std::string& command, const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kelo
