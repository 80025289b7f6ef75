/*
 * Keeps a construct's companions in step with a change to the grid. ImplicationsOfConstruct finds
 * the accepted lines about construct k by matching their case-folded text against every text the
 * base would write for k. The rename and removal functions read those lines before they change the
 * base, then rewrite or erase them and move or drop the matching consultation column.
 */
#include "editing/GridEdits.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/CzechCollation.h"
#include "model/AcceptedImplications.h"

namespace kelo {
namespace {

// The text of the implication about k and `other` in the order the analysis
// writes it: the construct standing first in the list comes first.
std::string TextOf(const KnowledgeBase& base, int k, int pole, int other, int otherPole) {
  return k < other ? ImplicationText(base, k, pole, other, otherPole)
                   : ImplicationText(base, other, otherPole, k, pole);
}

}  // namespace

std::vector<ConstructImplication> ImplicationsOfConstruct(const KnowledgeBase& base,
                                                          const std::vector<std::string>& accepted, int k) {
  std::vector<ConstructImplication> found;
  if (accepted.empty()) return found;
  std::unordered_multimap<std::string, std::size_t> lines;
  // The multimap keeps duplicate lines apart, so each copy of a repeated implication is found with
  // its own line number.
  for (std::size_t line = 0; line < accepted.size(); ++line) lines.emplace(CaseFold(accepted[line]), line);
  for (int other = 0; other < base.ConstructCount(); ++other) {
    if (other == k) continue;
    for (int pole = 0; pole < 2; ++pole)
      for (int otherPole = 0; otherPole < 2; ++otherPole) {
        // Each other construct gives four candidate texts, one for each pole pair, all built from
        // the names the base has now.
        const auto [first, last] = lines.equal_range(CaseFold(TextOf(base, k, pole, other, otherPole)));
        for (auto it = first; it != last; ++it) found.push_back({it->second, other, pole, otherPole});
      }
  }
  // A line is one implication even should two readings fit it.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
  // After the sort by line, unique keeps only the first reading found for each line, so a line is
  // rewritten or erased once.
  found.erase(std::unique(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.line == b.line; }),
              found.end());
  return found;
}

Result<int> RenameConstructKeepingCompanions(KnowledgeBase& base, ConsultationTable& consultations,
                                             std::vector<std::string>& accepted, int k, std::string name,
                                             std::string opposite) {
  // The lines are matched before ReplaceConstruct, because after the rename their texts name k's
  // old poles and match nothing.
  const auto naming = ImplicationsOfConstruct(base, accepted, k);
  auto position = base.ReplaceConstruct(k, std::move(name), std::move(opposite));
  if (!position) return position;
  const int to = *position;
  if (to != k && k < consultations.ColumnCount() && to < consultations.ColumnCount())
    consultations.MoveColumn(k, to);
  RenameInImplications(base, accepted, naming, k, to);
  return to;
}

void RenameInImplications(const KnowledgeBase& base, std::vector<std::string>& accepted,
                          const std::vector<ConstructImplication>& naming, int from, int to) {
  for (const auto& implication : naming) {
    // The others keep their order; only the renamed one left its place.
    int other = implication.other > from ? implication.other - 1 : implication.other;
    if (other >= to) ++other;
    accepted[implication.line] = TextOf(base, to, implication.pole, other, implication.otherPole);
  }
}

void RemoveConstructWithCompanions(KnowledgeBase& base, ConsultationTable& consultations,
                                   std::vector<std::string>& accepted, int k) {
  const auto naming = ImplicationsOfConstruct(base, accepted, k);
  // Erasing from the back keeps the line numbers of the earlier entries valid, since naming is
  // sorted by line.
  for (auto it = naming.rbegin(); it != naming.rend(); ++it)
    accepted.erase(accepted.begin() + static_cast<std::ptrdiff_t>(it->line));
  if (k < consultations.ColumnCount()) consultations.RemoveColumn(k);
  base.RemoveConstruct(k);
}

}  // namespace kelo
