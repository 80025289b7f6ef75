/*
 * Holds the order and map commands. Each loads the base named by args[0], computes from it, and
 * prints TSV lines to out. The order command runs the similarity arrangement under a terminal
 * progress bar, then lists objects and constructs by their position, and the two join trees. The
 * map command prints the principal-component shares and the coordinates of objects and of both
 * poles of each construct.
 */
#include "cli/PictureNumbers.h"

#include <cmath>
#include <string>

#include "analysis/PrincipalMap.h"
#include "analysis/SimilarityOrder.h"
#include "cli/DecimalText.h"
#include "cli/TerminalProgress.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

void PrintTree(std::ostream& out, const char* tag, const SimilarityTree& tree, int items,
               const std::vector<std::string>& names) {
  const auto member = [&](int node) {
    return node < items ? names[static_cast<std::size_t>(node)] : "spoj " + std::to_string(node - items + 1);
  };
  for (std::size_t j = 0; j < tree.Joins.size(); ++j) {
    const TreeJoin& join = tree.Joins[j];
    out << tag << '\t' << j + 1 << '\t' << member(join.Left) << '\t' << member(join.Right) << '\t'
        << static_cast<int>(std::floor(join.Similarity)) << '\n';
  }
}

}  // namespace

int OrderCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  KnowledgeBase base;
  if (!LoadOrReport(args[0], base, err)) return 1;
  Progress progress;
  // The bar lives only inside this lambda, so it is erased from the terminal before any result
  // line is printed.
  const GridArrangement grid = [&] {
    const TerminalProgress bar(progress);
    return ArrangeGrid(base, true, &progress);
  }();
  if (const std::string reason = ApproximationReason(grid, base.ObjectCount(), base.ConstructCount());
      !reason.empty())
    out << "# přibližné pořadí: " << reason << '\n';
  // Names are gathered by item index once, so both the position lists and PrintTree can look them
  // up by index.
  std::vector<std::string> objects, constructs;
  for (int o = 0; o < base.ObjectCount(); ++o) objects.push_back(base.O().name(o));
  for (int k = 0; k < base.ConstructCount(); ++k) constructs.push_back(base.K().name(k));
  for (std::size_t p = 0; p < grid.Objects.size(); ++p) out << "O\t" << p + 1 << '\t' << objects[grid.Objects[p]] << '\n';
  for (std::size_t p = 0; p < grid.Constructs.size(); ++p) {
    const int k = grid.Constructs[p];
    // Reversed is indexed by construct, not by position.
    out << "K\t" << p + 1 << '\t' << constructs[k] << '\t' << base.K()[k].Opposite << '\t'
        << (grid.Reversed[k] ? 1 : 0) << '\n';
  }
  PrintTree(out, "SO", grid.ObjectTree, base.ObjectCount(), objects);
  PrintTree(out, "SK", grid.ConstructTree, base.ConstructCount(), constructs);
  return 0;
}

int MapCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  KnowledgeBase base;
  if (!LoadOrReport(args[0], base, err)) return 1;
  const PrincipalMap map = ComputePrincipalMap(base);
  // The comment line appears only when some rating was filled in; a full grid prints none.
  if (map.Filled > 0)
    out << Filled(Translated("# nezadaná hodnocení doplněná průměrem konstruktu: %1"), map.Filled) << '\n';
  // Explained is a fraction: 0.4567 becomes 45.67, printed with one decimal.
  for (int axis = 0; axis < 2; ++axis) out << "osa\t" << axis + 1 << '\t' << Fixed(map.Explained[axis] * 100, 1) << '\n';
  for (int o = 0; o < base.ObjectCount(); ++o) {
    const auto& c = map.Objects[static_cast<std::size_t>(o)];
    out << "O\t" << base.O().name(o) << '\t' << Fixed(c[0], 6) << '\t' << Fixed(c[1], 6) << '\n';
  }
  for (int k = 0; k < base.ConstructCount(); ++k) {
    const auto& c = map.Constructs[static_cast<std::size_t>(k)];
    // The opposite pole is printed at the negated loading, mirrored through the origin.
    out << "K\t" << base.K().name(k) << '\t' << Fixed(c[0], 6) << '\t' << Fixed(c[1], 6) << '\t'
        << base.K()[k].Opposite << '\t' << Fixed(-c[0], 6) << '\t' << Fixed(-c[1], 6) << '\n';
  }
  return 0;
}

}  // namespace kelo
