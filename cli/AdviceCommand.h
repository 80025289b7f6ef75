#pragma once

#include <filesystem>
#include <ostream>

namespace kelo {

// kelo-cli advice FILE.tab: the rows of the completion advice in the window's
// order, one per line: the count, TAB, the pole name cut to 50 characters as
// the window shows it. No line when no property is rare. Returns the exit
// code: 0, or 1 when the base cannot be opened.
int AdviceCommand(const std::filesystem::path& gridFile, std::ostream& out, std::ostream& err);

}  // namespace kelo
