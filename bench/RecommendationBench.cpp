/*
 * Times recommendation scoring on a 100,000 × 300 base against one fixed consultation. Scoring
 * runs on the base itself, on ratings read back into a ConstructGrid from saved files, and as a
 * full recommendation. The base, the wish and the grid are function-local statics built on first
 * use and shared by all benchmarks, so generating and saving them is never timed. Every run
 * reports 30,000,000 ratings per iteration and measures wall-clock time.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "bench/GeneratedBase.h"
#include "consultation/Recommendation.h"
#include "model/BaseFiles.h"

namespace kelo::bench {
namespace {

constexpr int kObjects = 100'000;
constexpr int kConstructs = 300;

const KnowledgeBase& LargeBase() {
  static const KnowledgeBase base = GenerateBase(kObjects, kConstructs);
  return base;
}

// A consultation like a user's: most constructs unimportant, the rest at 100
// or 50 (and some at 20, which counts as unimportant but still weighs).
struct Wish {
  std::vector<int> weights;
  std::vector<int> wished;
};

const Wish& LargeWish() {
  static const Wish wish = [] {
    std::mt19937 random(11);
    // With 0 listed twice, random() % 5 gives weight 0 for about 40% of constructs and 20, 50 or
    // 100 for about 20% each.
    const int codes[] = {0, 0, 20, 50, 100};
    Wish w;
    for (int k = 0; k < kConstructs; ++k) {
      // Each construct consumes two draws, its weight and then its wish, so with seed 11 the wish
      // is the same on every run.
      w.weights.push_back(codes[random() % 5]);
      // random() % 201 - 100 spans -100..100; a draw of 5 gives -95.
      w.wished.push_back(static_cast<int>(random() % 201) - 100);
    }
    return w;
  }();
  return wish;
}

void ReportItems(benchmark::State& state) {
  // The product is taken in 64 bits, so 100 iterations (3,000,000,000 ratings) do not overflow
  // int.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjects * kConstructs);
  state.counters["objects"] = kObjects;
  state.counters["constructs"] = kConstructs;
}

void BM_ScoreObjects(benchmark::State& state) {
  const KnowledgeBase& base = LargeBase();
  const Wish& wish = LargeWish();
  for (auto _ : state) benchmark::DoNotOptimize(ScoreObjects(base, wish.weights, wish.wished));
  ReportItems(state);
}

void BM_BuildRecommendation(benchmark::State& state) {
  const KnowledgeBase& base = LargeBase();
  const Wish& wish = LargeWish();
  for (auto _ : state) benchmark::DoNotOptimize(BuildRecommendation(base, wish.weights, wish.wished));
  ReportItems(state);
}

// The same from the ratings in rows of bytes, as recommend reads them.
void BM_ScoreRows(benchmark::State& state) {
  static const ConstructGrid grid = [] {
    TemporaryFolder folder;
    const auto gridFile = folder.path() / "velka.tab";
    ConstructGrid read;
    // Any failure to save or read the grid aborts the whole run. The folder is removed when the
    // lambda returns, but the grid it read stays in memory.
    if (!SaveBase(LargeBase(), gridFile).ok() || !LoadConstructGrid(gridFile, read).ok()) std::abort();
    return read;
  }();
  const Wish& wish = LargeWish();
  for (auto _ : state) benchmark::DoNotOptimize(ScoreObjects(grid.ratings, wish.weights, wish.wished));
  ReportItems(state);
}

BENCHMARK(BM_ScoreObjects)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScoreRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildRecommendation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelo::bench

BENCHMARK_MAIN();
