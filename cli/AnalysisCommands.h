#pragma once

#include <ostream>

#include "cli/CliSupport.h"

namespace kelo {

// implications FILE.tab: the proposals, one per line, in the order the
// implications dialog lists them, leaving out those accepted in the
// implications file beside the grid file.
int ImplicationsCommand(const CliArgs& args, std::ostream& out, std::ostream& err);
// similar objects FILE.tab / similar constructs FILE.tab: the list texts, one
// per line, in the order of the similar-pairs dialog's sorted list.
int SimilarObjectsCommand(const CliArgs& args, std::ostream& out, std::ostream& err);
int SimilarConstructsCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kelo
