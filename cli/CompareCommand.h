#pragma once

#include <ostream>

#include "cli/CliSupport.h"

namespace kelo {

// compare FIRST.tab SECOND.tab: the two bases side by side over the objects
// they share, as TSV with a dot for the decimal point:
//   S, TAB, "shared objects" / "only in 1" / "only in 2" / each kind word, TAB, count
//   C, TAB, 1 or 2, TAB, construct, TAB, its match, TAB, similarity, TAB,
//     "přímý" or "obrácený", TAB, kind; the first base's constructs, then the
//     second's, each in list order
//   O, TAB, object, TAB, similarity, TAB, mean change (two decimals); the
//     shared objects in the first base's list order
// Fields with no value are empty. Exit 1, saying why, when a base does not
// open or the two share fewer than two objects.
int CompareCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kelo
