/*
 * Sums each construct's rated values over all objects and makes an AdviceRow for each construct
 * whose sum lies beyond ±kBound, naming the pole on the rare side. The rows are sorted by weight,
 * and equal weights by CompareNames on NameKeys computed once per row. The keys are then dropped.
 */
#include "elicitation/CompletionAdvice.h"

#include <algorithm>

#include "foundation/CzechCollation.h"

namespace kelo {
namespace {

constexpr long long kBound = 200;

}  // namespace

std::vector<AdviceRow> CompletionAdvice(const KnowledgeBase& base) {
  struct Keyed {
    AdviceRow row;
    NameKeys keys;
  };
  std::vector<Keyed> keyed;
  for (int k = 0; k < base.K().size(); ++k) {
    // Wide enough for any number of objects with any integer rating.
    long long sum = 0, rated = 0;
    for (int o = 0; o < base.O().size(); ++o) {
      if (!base.IsRated(o, k)) continue;
      sum += base.ConstructValue(o, k);
      ++rated;
    }
    if (sum >= -kBound && sum <= kBound) continue;
    // A sum of 250 picks the Opposite pole, with weight 250 and count rated / 2 - 1.
    const std::string& pole = sum > kBound ? base.K()[k].Opposite : base.K().name(k);
    const long long weight = sum < 0 ? -sum : sum;
    keyed.push_back({{weight, rated / 2 - weight / kBound, pole}, MakeNameKeys(pole)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.row.weight != b.row.weight) return a.row.weight > b.row.weight;
    return CompareNames(a.keys, a.row.pole, b.keys, b.row.pole) > 0;
  });
  std::vector<AdviceRow> rows;
  rows.reserve(keyed.size());
  for (auto& entry : keyed) rows.push_back(std::move(entry.row));
  return rows;
}

}  // namespace kelo
