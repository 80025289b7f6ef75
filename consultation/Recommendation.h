#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "consultation/Consultations.h"
#include "foundation/ShownName.h"
#include "model/BaseFiles.h"
#include "model/KnowledgeBase.h"
#include "model/RatingRows.h"

namespace kelo {

// Scoring of every object against a consultation. All scoring values are
// single-precision, rounded after every step, so that a score is the same
// number whichever machine computes it.

// Weights above this count as important (N).
inline constexpr int kImportantWeightAbove = 20;
// Percentages above this are recommended, below its negation not recommended.
inline constexpr int kDecidedAbove = 20;

// N: how many weights are above 20.
int CountImportant(std::span<const int> weights);

// 1 − 0.04^(w / (100 N)); 0 when N = 0, as then no construct matters.
float WeightFactor(int weight, int important);
// g = WeightFactor × w × 0.01, limited to −1..1 so that a weight outside the
// codes, from a hand-edited file, cannot push a score beyond −1..1.
float ConstructWeight(int weight, int important);

// c = m × g with m = 1 − |v − r| div 100: 1 within 99 of the wish, 0 from 100
// to 199 away, −1 at the opposite end of the scale (200 away). A value beyond
// the scale, from a hand-edited file, counts as at its end: m stays within
// −1..1, so a score can never leave −1..1. The distance is taken without
// sign, so that even the extreme integers cannot overflow it.
inline float Contribution(int wished, int rating, float g) {
  const uint32_t d = wished > rating ? static_cast<uint32_t>(wished) - static_cast<uint32_t>(rating)
                                     : static_cast<uint32_t>(rating) - static_cast<uint32_t>(wished);
  const int m = d < 100 ? 1 : d < 200 ? 0 : -1;
  return static_cast<float>(m) * g;
}

// One step of the certainty-factor combination (EMYCIN) of the running score
// s with the next contribution x: worked out in double precision and stored
// in single, so that all constructs at weight 100 met fully give 0.96 for any
// usual number of them. Written without branches so that a loop over many
// objects vectorises; a contribution of 0 leaves s as it is.
inline float CombineStep(float score, float contribution) {
  const double s = score;
  const double x = contribution;
  const double sum = x + s;
  const double product = x * s;
  const double ax = std::fabs(x);
  const double as = std::fabs(s);
  const double denominator = 1.0 - (ax < as ? ax : as);
  // Only +1 against −1 meets a zero denominator, and their sum is 0: they
  // cancel. The division is done either way, so that no branch is needed.
  const double opposite = sum / (denominator == 0.0 ? 1.0 : denominator);
  const double same = x < 0.0 ? sum + product : sum - product;
  return static_cast<float>(product < 0.0 ? opposite : same);
}

// The contributions of one object, in construct order, combined; 0 for none.
float CombineCertainties(std::span<const float> contributions);

// The percentage shown: 100 × s, stored in single precision, truncated
// toward zero.
int Percentage(float score);

// Every object's score, in the order of the sorted object list. `weights` and
// `wished` hold one entry per construct of `base`. A cell nobody rated
// contributes 0, as a construct of weight 0 does, while N stays as the
// weights give it: less evidence is less certainty, and an object rated on
// none of the weighted constructs scores 0.
std::vector<float> ScoreObjects(const KnowledgeBase& base, std::span<const int> weights,
                                std::span<const int> wished);
// The same from the construct list alone (its ratings by object position) and
// the number of objects.
std::vector<float> ScoreObjects(const SortedList<TKonstrukt>& constructs, int objects,
                                std::span<const int> weights, std::span<const int> wished);
// The same from rows of plain ratings, one per construct.
std::vector<float> ScoreObjects(const RatingRows& ratings, std::span<const int> weights,
                                std::span<const int> wished);

// "p  name": the percentage, two blanks, the shown name.
std::string ItemText(int percentage, std::string_view name);
void AppendItemText(std::string& out, int percentage, std::string_view name);

// One line of a recommendation list. The object's position goes with the
// text, so that a name cut to 50 characters still finds its object.
struct RecommendationItem {
  int object = -1;
  std::string text;
};

enum RecommendationList { kRecommended = 0, kUndecided = 1, kNotRecommended = 2 };

// The list a percentage goes to: above 20 recommended, below −20 not
// recommended, the rest undecided.
RecommendationList ListOf(int percentage);

struct Recommendation {
  // Recommended, undecided, not recommended; each from the highest score down,
  // equal scores in the order of the object list (by name, without regard to
  // letter case).
  std::array<std::vector<RecommendationItem>, 3> lists;
  // False when no construct is weighted above 20: every score is then 0.
  bool anyImportant = false;
};

// Object positions from the highest score down, equal scores by position
// (the object list is in name order).
std::vector<int> ScoreOrder(std::span<const float> scores);

// Calls visit(list, object, percentage) for every object by its score:
// list by list, each from the highest score down, equal scores in the order
// of the object list.
template <typename Visit>
void VisitLists(std::span<const float> scores, const Visit& visit) {
  const std::vector<int> order = ScoreOrder(scores);
  std::vector<int> percentages(scores.size());
  for (std::size_t o = 0; o < scores.size(); ++o) percentages[o] = Percentage(scores[o]);
  for (const int list : {kRecommended, kUndecided, kNotRecommended})
    for (const int o : order)
      if (ListOf(percentages[o]) == list) visit(list, o, percentages[o]);
}

// The consultation's weights and wished values as integers, one per column.
std::vector<int> WeightsOf(const Consultation& consultation, int columns);
std::vector<int> WishesOf(const Consultation& consultation, int columns);

// Scores, orders and splits the objects. The consultation holds one column
// per construct of `base`.
Recommendation BuildRecommendation(const KnowledgeBase& base, const Consultation& consultation);
Recommendation BuildRecommendation(const KnowledgeBase& base, std::span<const int> weights,
                                   std::span<const int> wished);
// The same from a grid read only for scoring.
Recommendation BuildRecommendation(const ConstructGrid& grid, std::span<const int> weights,
                                   std::span<const int> wished);

// The word a list goes by: "Doporučuji", "Nerozhodnuto", "Nedoporučuji".
std::string_view ListWord(int list);

// Finds the first saved consultation named `name` without regard to letter
// case, as the consultation dialog finds it; -1 when there is none.
int FindConsultation(const ConsultationTable& table, std::string_view name);

}  // namespace kelo
