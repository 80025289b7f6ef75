#pragma once

#include <string>
#include <vector>

#include "model/KnowledgeBase.h"

namespace kelo {

// A pole that few objects have: the sum S of all objects' ratings on its
// construct lies beyond ±200, and the pole is the one the sum leans away
// from (the opposite for S > 200, the construct's own name for S < -200).
struct AdviceRow {
  // |S|.
  long long weight = 0;
  // n div 2 - |S| div 200 for the n objects rated on the construct: with
  // ratings near ±100, how many objects are on the rare side. S sums the
  // rated cells only.
  long long count = 0;
  // The whole pole name; the window and kelo-cli show its first 50
  // characters.
  std::string pole;
};

// The rows of the completion advice in display order: |S| from largest to
// smallest, equal |S| by pole name descending without regard to letter case.
// Empty when no construct's sum lies beyond ±200.
std::vector<AdviceRow> CompletionAdvice(const KnowledgeBase& base);

}  // namespace kelo
