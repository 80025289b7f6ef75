/*
 * Times the grid picture's two computations on bases generated before the timed loop. One is the
 * similarity order of both objects and constructs. The other is the principal map, taken at 10000
 * × 300 only.
 */
#include <benchmark/benchmark.h>

#include "analysis/PrincipalMap.h"
#include "analysis/SimilarityOrder.h"
#include "bench/GeneratedBase.h"

namespace kelo::bench {
namespace {

// Both orders of the grid picture (objects and constructs), as the grid
// window computes them on "podle podobnosti".
void BM_SimilarityOrder(benchmark::State& state) {
  const KnowledgeBase base = GenerateBase(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    // Both trees are built in every iteration, so the reported time is the sum of both orderings.
    const SimilarityTree objects = OrderObjects(base);
    const SimilarityTree constructs = OrderConstructs(base);
    benchmark::DoNotOptimize(objects.Order.data());
    benchmark::DoNotOptimize(constructs.Order.data());
  }
}
BENCHMARK(BM_SimilarityOrder)->Args({2000, 300})->Args({10000, 300})->Unit(benchmark::kMillisecond);

void BM_PrincipalMap(benchmark::State& state) {
  const KnowledgeBase base = GenerateBase(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const PrincipalMap map = ComputePrincipalMap(base);
    // Passing the objects' data pointer keeps the map computation from being optimized away.
    benchmark::DoNotOptimize(map.Objects.data());
  }
}
BENCHMARK(BM_PrincipalMap)->Args({10000, 300})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelo::bench

BENCHMARK_MAIN();
