#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kelo {

// Runs one kelo-cli command. `args` are the arguments after the program name;
// output goes to `out` and every problem, one per line, to `err`, both UTF-8.
// Returns the process exit code: 0 on success, 1 on bad input (messages name
// the file and the line), 2 on wrong arguments (with the command's usage line,
// or every command's when the command is missing or unknown). "help", "--help"
// and "--version" answer on `out`.
//
//   show FILE.tab    the objects ("O", TAB, name) and then the constructs
//                    ("K", TAB, name, TAB, opposite), in list order
//   check FILE.tab   the grid, object-name and consultations files checked
//                    together; a short confirmation when the base is sound
//   advice FILE.tab  the completion advice, one row per line: count, TAB,
//                    pole name (AdviceCommand.h)
//   recommend FILE.tab NAME          the recommendation for the saved
//                    consultation NAME: "Doporučuji", "Nerozhodnuto" or
//                    "Nedoporučuji", TAB, the item text, in the window's order
//   report FILE.tab NAME OUT.pdf     its printed report as a PDF file (only in
//                    a build with Qt)
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// For tests only: when set, `check` calls it after reading the grid and
// before its other files, so a test can start a save in that gap.
extern void (*testOnlyCheckBetweenFiles)();

}  // namespace kelo
