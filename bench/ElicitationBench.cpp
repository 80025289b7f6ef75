/*
 * Times two elicitation computations on bases generated once per argument pair, before the timed
 * loop. Each iteration passes only the result's data pointer to DoNotOptimize, which is enough to
 * keep the computation from being dropped.
 */
#include <benchmark/benchmark.h>

#include "bench/GeneratedBase.h"
#include "elicitation/CompletionAdvice.h"
#include "elicitation/ConstructView.h"

namespace kelo::bench {
namespace {

// The construct view's rows, rebuilt on every activation of the view.
void BM_ObjectsByRating(benchmark::State& state) {
  const KnowledgeBase base = GenerateBase(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    auto rows = ObjectsByRating(base, 0);
    benchmark::DoNotOptimize(rows.data());
  }
  // Items count objects, so 10 iterations at {10000, 300} report 100,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObjectsByRating)->Args({1000, 30})->Args({10000, 300})->Unit(benchmark::kMillisecond);

// The completion advice: one pass over every rating.
void BM_CompletionAdvice(benchmark::State& state) {
  const KnowledgeBase base = GenerateBase(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    auto rows = CompletionAdvice(base);
    benchmark::DoNotOptimize(rows.data());
  }
  // Items count every rating: 10000 × 300 gives 3,000,000 per iteration.
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_CompletionAdvice)->Args({1000, 30})->Args({10000, 300})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelo::bench

// Supplies main, so this file builds as its own executable.
BENCHMARK_MAIN();
