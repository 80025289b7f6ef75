#pragma once

#include <ostream>

#include "cli/CliSupport.h"

namespace kelo {

// kelo-cli import [--force] [--scale MIN MAX] IN OUT.tab: a new knowledge
// base from a grid of another tool (OpenRepGrid .txt/.xlsx, GridSuite .xml,
// Gridstat or Gridcor .dat, Idiogrid .grd, told apart by extension and
// content) or from CSV. Every notice of the import goes to `out`, prefixed
// "Upozornění: ". Refuses, writing nothing, on any problem of the input or
// when OUT.tab or its object-name file exists without --force.
// Returns 0, 1 on bad input, 2 on bad arguments.
int ImportAnyCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

// kelo-cli export [--sep C] FILE.tab OUT: by OUT's extension, OpenRepGrid
// text (.txt), GridSuite XML (.xml), CSV (.csv: UTF-8 with a byte-order mark,
// separated by C, a comma unless given) or an Excel workbook (.xlsx).
int ExportAnyCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kelo
