#pragma once

#include <ostream>

#include "cli/CliSupport.h"

namespace kelo {

// recommend FILE.tab NAME: the three lists of the recommendation for the
// saved consultation NAME (found without regard to letter case), one item per
// line: the list's word, TAB, the item text as the window shows it.
int RecommendCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

// report FILE.tab NAME OUT.pdf: the printed report of that recommendation as
// a PDF file. Absent from a build without Qt: then it says so and fails.
int ReportCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kelo
