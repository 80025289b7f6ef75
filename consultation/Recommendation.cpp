#include "consultation/Recommendation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <charconv>
#include <cmath>

#include "foundation/CzechCollation.h"
#include "foundation/WorkBeside.h"

namespace kelo {
namespace {

// Built for processors with AVX2 and for any other: the same IEEE steps on
// wider vectors (no fused multiply-add), so the scores are the same either
// way. Not under the thread sanitizer, whose build cannot start with the
// chooser of the clones.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define KELO_FOR_AVX2_TOO __attribute__((target_clones("avx2", "default")))
#else
#define KELO_FOR_AVX2_TOO
#endif

static_assert(RatingGrid::kUnrated == RatingRows::kUnrated, "both grids mark an unrated cell alike");
constexpr int8_t kUnratedByte = RatingRows::kUnrated;

// One construct's contributions combined into every object's score. A cell
// nobody rated contributes nothing, as a construct of weight 0: `rated`
// says which are rated.
KELO_FOR_AVX2_TOO void CombineConstruct(float* scores, const int* ratings, const uint8_t* rated, int objects,
                                        int wished, float g) {
  for (int o = 0; o < objects; ++o)
    scores[o] = CombineStep(scores[o], rated[o] ? Contribution(wished, ratings[o], g) : 0.0f);
}

// The same for ratings held as bytes, where an unrated cell holds its own.
KELO_FOR_AVX2_TOO void CombineConstruct(float* scores, const int8_t* ratings, const uint8_t*, int objects,
                                        int wished, float g) {
  for (int o = 0; o < objects; ++o)
    scores[o] = CombineStep(scores[o], ratings[o] == kUnratedByte ? 0.0f : Contribution(wished, ratings[o], g));
}

}  // namespace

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
  return ScoreObjects(base.K(), base.O().size(), weights, wished);
}

namespace {

// A construct's ratings as integers, with which of them are rated, where its
// bytes will not do.
struct RatingsRoom {
  std::vector<int> values;
  std::vector<uint8_t> rated;
  void Resize(std::size_t size) {
    values.resize(size);
    rated.resize(size);
  }
};

// Below this many objects scoring stays on the calling thread: a second
// thread would cost more than it saves.
constexpr int kObjectsScoredAside = 16384;

// Every object's score, construct by construct over all objects: each
// construct's ratings are contiguous and the inner loop vectorises. Large
// lists are split in two halves, the second scored on another thread.
// `ratingsOf(k, room, combine)` calls combine with construct k's ratings by
// object position, written to `room` where they are not at hand as they are
// (then with which of them are rated, in `room.rated`).
template <typename RatingsOf>
std::vector<float> ScoreByConstruct(int constructCount, int objects, std::span<const int> weights,
                                    std::span<const int> wished, const RatingsOf& ratingsOf) {
  const int constructs = std::min<int>(constructCount, static_cast<int>(weights.size()));
  const int important = CountImportant(weights.first(constructs));
  std::vector<float> scores(objects, 0.0f);
  const auto scoreRange = [&](int first, int last) {
    RatingsRoom room;
    for (int k = 0; k < constructs; ++k) {
      const float g = ConstructWeight(weights[k], important);
      // Every contribution of this construct is 0, which changes no score.
      if (g == 0.0f) continue;
      ratingsOf(k, room, [&](const auto* ratings, const uint8_t* rated) {
        CombineConstruct(scores.data() + first, ratings + first, rated ? rated + first : nullptr, last - first,
                         wished[k], g);
      });
    }
  };
  if (objects < kObjectsScoredAside) {
    scoreRange(0, objects);
    return scores;
  }
  const int half = objects / 2;
  WorkBeside second;
  second.Start([&] { scoreRange(half, objects); });
  scoreRange(0, half);
  second.Finish();
  return scores;
}

}  // namespace

std::vector<float> ScoreObjects(const SortedList<TKonstrukt>& constructList, int objects,
                                std::span<const int> weights, std::span<const int> wished) {
  return ScoreByConstruct(constructList.size(), objects, weights, wished,
                          [&](int k, RatingsRoom& room, const auto& combine) {
                            const auto& values = constructList[k].Values;
                            if (const auto small = values.SmallValues()) return combine(small->data(), nullptr);
                            room.Resize(objects);
                            for (int o = 0; o < objects; ++o) {
                              room.values[o] = values.value(o);
                              room.rated[o] = values.rated(o);
                            }
                            combine(room.values.data(), room.rated.data());
                          });
}

std::vector<float> ScoreObjects(const RatingRows& ratings, std::span<const int> weights,
                                std::span<const int> wished) {
  return ScoreByConstruct(static_cast<int>(ratings.size()), static_cast<int>(ratings.rowLength()), weights, wished,
                          [&](int k, RatingsRoom& room, const auto& combine) {
                            if (const auto small = ratings.SmallValues(k)) return combine(small->data(), nullptr);
                            room.Resize(ratings.rowLength());
                            ratings.Values(k, room.values.data());
                            for (std::size_t o = 0; o < ratings.rowLength(); ++o) room.rated[o] = ratings.IsRated(k, o);
                            combine(room.values.data(), room.rated.data());
                          });
}

std::vector<int> ScoreOrder(std::span<const float> scores) {
  // One key per object, the score's bits turned so that unsigned order is
  // descending score, and the position below them: a plain sort of the keys
  // orders equal scores by position, as a stable sort by score would.
  std::vector<uint64_t> keys(scores.size());
  for (std::size_t o = 0; o < scores.size(); ++o) {
    // −0 and +0 are equal scores: both become +0.
    const auto bits = std::bit_cast<uint32_t>(scores[o] + 0.0f);
    const uint32_t ascending = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    keys[o] = uint64_t{~ascending} << 32 | o;
  }
  std::sort(keys.begin(), keys.end());
  std::vector<int> order(scores.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = static_cast<int>(keys[i] & 0xFFFFFFFFu);
  return order;
}

void AppendItemText(std::string& out, int percentage, std::string_view name) {
  char number[16];
  const auto numberEnd = std::to_chars(number, number + sizeof number, percentage).ptr;
  out.append(number, numberEnd);
  out += "  ";
  // A name of at most kShownNameLength bytes has at most as many characters.
  if (name.size() > static_cast<std::size_t>(kShownNameLength))
    out += ShownName(name);
  else
    out += name;
}

std::string ItemText(int percentage, std::string_view name) {
  std::string text;
  // One allocation: a list of 100,000 objects makes as many texts.
  text.reserve(16 + std::min<std::size_t>(name.size(), 4 * kShownNameLength));
  AppendItemText(text, percentage, name);
  return text;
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

namespace {

// Orders the objects by score and splits them into the three lists.
template <typename NameOf>
Recommendation Recommend(const NameOf& nameOf, const std::vector<float>& scores, bool anyImportant) {
  Recommendation result;
  result.anyImportant = anyImportant;
  VisitLists(scores, [&](int list, int object, int percentage) {
    result.lists[list].push_back({object, ItemText(percentage, nameOf(object))});
  });
  return result;
}

bool AnyImportant(std::span<const int> weights, int constructs) {
  return CountImportant(weights.first(std::min<std::size_t>(weights.size(), constructs))) > 0;
}

}  // namespace

Recommendation BuildRecommendation(const KnowledgeBase& base, std::span<const int> weights,
                                   std::span<const int> wished) {
  return Recommend([&](int o) -> const std::string& { return base.O().name(o); }, ScoreObjects(base, weights, wished),
                   AnyImportant(weights, base.K().size()));
}

Recommendation BuildRecommendation(const ConstructGrid& grid, std::span<const int> weights,
                                   std::span<const int> wished) {
  return Recommend([&](int o) -> const std::string& { return grid.objects[o]; },
                   ScoreObjects(grid.ratings, weights, wished),
                   AnyImportant(weights, grid.constructs.size()));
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
