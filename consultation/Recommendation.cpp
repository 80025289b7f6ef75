#include "consultation/Recommendation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/CzechCollation.h"

namespace kelo {

int CountImportant(std::span<const int> weights) {
  return static_cast<int>(std::count_if(weights.begin(), weights.end(),
                                        [](int w) { return w > kImportantWeightAbove; }));
}

float WeightFactor(int weight, int important) {
  if (important == 0) return 0.0f;
  return static_cast<float>(1.0 - std::exp(std::log(0.04) * 0.01 * weight / important));
}

float ConstructWeight(int weight, int important) {
  const float g = static_cast<float>(static_cast<double>(WeightFactor(weight, important)) * weight * 0.01);
  return std::clamp(g, -1.0f, 1.0f);
}

float CombineCertainties(std::span<const float> contributions) {
  float s = 0.0f;
  for (const float x : contributions) s = CombineStep(s, x);
  return s;
}

int Percentage(float score) { return static_cast<int>(100.0f * score); }

std::vector<float> ScoreObjects(const KnowledgeBase& base, std::span<const int> weights,
                                std::span<const int> wished) {
  const int objects = base.O().size();
  const int constructs = std::min<int>(base.K().size(), static_cast<int>(weights.size()));
  const int important = CountImportant(weights.first(constructs));
  std::vector<float> scores(objects, 0.0f);
  std::vector<int> ratings(objects);
  // Construct by construct over all objects: the construct-side copy of the
  // ratings is contiguous per construct, and the inner loop vectorises.
  for (int k = 0; k < constructs; ++k) {
    const float g = ConstructWeight(weights[k], important);
    // Every contribution of this construct is 0, which changes no score.
    if (g == 0.0f) continue;
    const auto& values = base.K()[k].Values;
    for (int o = 0; o < objects; ++o) ratings[o] = values.value(o);
    const int v = wished[k];
    float* s = scores.data();
    const int* r = ratings.data();
    for (int o = 0; o < objects; ++o) s[o] = CombineStep(s[o], Contribution(v, r[o], g));
  }
  return scores;
}

std::string ItemText(int percentage, std::string_view name) {
  return std::to_string(percentage) + "  " + ShownName(name);
}

RecommendationList ListOf(int percentage) {
  if (percentage > kDecidedAbove) return kRecommended;
  if (percentage < -kDecidedAbove) return kNotRecommended;
  return kUndecided;
}

std::vector<int> WeightsOf(const Consultation& consultation, int columns) {
  std::vector<int> weights(columns, kWeightNotImportant);
  for (int k = 0; k < columns && k < static_cast<int>(consultation.Weights.size()); ++k)
    weights[k] = consultation.Weight(k);
  return weights;
}

std::vector<int> WishesOf(const Consultation& consultation, int columns) {
  std::vector<int> wishes(columns, 0);
  for (int k = 0; k < columns && k < static_cast<int>(consultation.Profile.size()); ++k)
    wishes[k] = consultation.WishedValue(k);
  return wishes;
}

Recommendation BuildRecommendation(const KnowledgeBase& base, const Consultation& consultation) {
  const int columns = base.K().size();
  return BuildRecommendation(base, WeightsOf(consultation, columns), WishesOf(consultation, columns));
}

Recommendation BuildRecommendation(const KnowledgeBase& base, std::span<const int> weights,
                                   std::span<const int> wished) {
  Recommendation result;
  result.anyImportant =
      CountImportant(weights.first(std::min<std::size_t>(weights.size(), base.K().size()))) > 0;
  const std::vector<float> scores = ScoreObjects(base, weights, wished);
  std::vector<int> order(scores.size());
  std::iota(order.begin(), order.end(), 0);
  // The object list is in name order, so a stable sort keeps equal scores
  // ordered by name.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return scores[a] > scores[b]; });
  for (const int o : order) {
    const int p = Percentage(scores[o]);
    result.lists[ListOf(p)].push_back({o, ItemText(p, base.O().name(o))});
  }
  return result;
}

std::string_view ListWord(int list) {
  switch (list) {
    case kRecommended:
      return "Doporučuji";
    case kUndecided:
      return "Nerozhodnuto";
    default:
      return "Nedoporučuji";
  }
}

int FindConsultation(const ConsultationTable& table, std::string_view name) {
  const std::string key = MatchKey(name);
  const auto& consultations = table.consultations();
  for (std::size_t i = 0; i < consultations.size(); ++i)
    if (MatchKey(consultations[i].Name) == key) return static_cast<int>(i);
  return -1;
}

}  // namespace kelo
