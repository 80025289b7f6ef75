#pragma once

#include <ostream>

#include "cli/CliSupport.h"

namespace kelo {

// kelo-cli order FILE.tab: the similarity order of the grid picture as TSV,
// computed as the grid window computes it. Lines, in this order:
//   O  position  object                       objects in the tree's order
//   K  position  name  opposite  reversed     constructs in the tree's order;
//                                             reversed 1 when shown with
//                                             poles swapped, else 0
//   SO join  member  member  percent          the objects' joins, most
//   SK join  member  member  percent          similar first; a member is an
//                                             item's name or "spoj N", the
//                                             earlier join N; percent as the
//                                             picture prints it (whole, cut)
// Positions and joins count from 1. When a tree is too large to be joined
// exactly (SimilarityTree::Grouped), a first line "# přibližné pořadí: "
// gives the reason.
int OrderCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

// kelo-cli map FILE.tab: the principal-component map as TSV:
//   osa  1|2  share                 the share of the variation, in percent
//                                   with one decimal, as the map prints it
//   O  object  x  y                 each object's coordinates
//   K  name  x  y  opposite  -x  -y each construct's two ends: its own pole
//                                   at the loading, its opposite opposite it
// Coordinates with six decimals; a grid without variation has no axes and
// all coordinates 0.
int MapCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

}  // namespace kelo
