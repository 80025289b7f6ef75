#pragma once

#include <optional>

namespace kelo::ui {

// `kelo --help` and `kelo --version` print to standard output and end the
// program before any window or display is needed: returns the exit code
// then, nothing when the program is to start as usual. Other arguments (a
// base to open, Qt's own options) are left to the application.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace kelo::ui
