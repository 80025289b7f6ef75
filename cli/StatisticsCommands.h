#pragma once

#include <ostream>

#include "cli/CliSupport.h"

namespace kelo {

// kelo-cli stats FILE.tab: the grid's statistics as TSV, a dot for the
// decimal point, four decimals, an empty field where a number has no value:
//   K  name  mean  sd  share     per construct in list order: the mean of its
//                                ratings, their deviation (divided by the
//                                number of objects), its share of the total
//                                variation in per cent
//   R  name1  name2  r           per pair of constructs in list order:
//                                Pearson's correlation across the objects
//   I  intensity  value          the mean of |r| over the pairs that have one
//   I  first-axis  value         the map's first axis's share in per cent
int StatsCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

// kelo-cli distances FILE.tab: per pair of objects in list order, streamed,
//   D  name1  name2  euclid  slater
// the Euclidean distance of their rating columns, and that distance over
// √(2·S / (n − 1)), S the sum of squared deviations of every construct.
int DistancesCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kelo
