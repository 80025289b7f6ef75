#pragma once

#include <ostream>

#include "cli/CliSupport.h"

namespace kelo {

// kelo-cli picture FILE.tab OUT.png|OUT.svg|OUT.pdf [--order similarity] [--map]:
// the grid picture (or the map) drawn as the grid window draws it, without a
// display. Returns 0, or 1 on bad arguments, a base that does not open or a
// picture not written.
int PictureCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kelo
