#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

#include "analysis/Implications.h"
#include "analysis/Similarity.h"
#include "bench/GeneratedBase.h"

namespace kelo::bench {
namespace {

// One generated base per size, shared by every benchmark of it. `weak`
// divides every rating by 6, so few objects are firm and most pole
// combinations stay unseen: the costliest case for the implications.
const KnowledgeBase& BaseOfSize(int objects, int constructs, bool weak = false) {
  static std::map<std::tuple<int, int, bool>, std::unique_ptr<KnowledgeBase>> cache;
  auto& slot = cache[{objects, constructs, weak}];
  if (!slot) {
    slot = std::make_unique<KnowledgeBase>(GenerateBase(objects, constructs));
    if (weak)
      for (int o = 0; o < objects; ++o)
        for (int k = 0; k < constructs; ++k) slot->SetValue(slot->ObjectValue(o, k) / 6, o, k);
  }
  return *slot;
}

void BM_SimilarObjects(benchmark::State& state) {
  const auto& base = BaseOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(FindSimilarPairs(base, PairKind::Objects));
  const auto n = state.range(0);
  state.SetItemsProcessed(state.iterations() * n * (n - 1) / 2);
}

void BM_SimilarConstructs(benchmark::State& state) {
  const auto& base = BaseOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(FindSimilarPairs(base, PairKind::Constructs));
  const auto m = state.range(1);
  state.SetItemsProcessed(state.iterations() * m * (m - 1) / 2);
}

// The check after one new entry has been rated: the last object or
// construct against all the others.
void BM_MostSimilarTo(benchmark::State& state) {
  const auto& base = BaseOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto kind = state.range(2) != 0 ? PairKind::Constructs : PairKind::Objects;
  const int last = (kind == PairKind::Objects ? base.ObjectCount() : base.ConstructCount()) - 1;
  for (auto _ : state) benchmark::DoNotOptimize(MostSimilarTo(base, kind, last));
}

void BM_Implications(benchmark::State& state) {
  const auto& base = BaseOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  std::size_t proposals = 0;
  for (auto _ : state) {
    auto found = FindImplications(base, {});
    proposals = found.size();
    benchmark::DoNotOptimize(found);
  }
  const auto m = state.range(1);
  state.SetItemsProcessed(state.iterations() * m * (m - 1) / 2);
  state.counters["proposals"] = static_cast<double>(proposals);
}

// objects × constructs, as named for each analysis: 2,000 objects × 300
// constructs; 300 constructs × 10,000 objects (uniform, and weak ratings).
BENCHMARK(BM_SimilarObjects)->Args({2000, 300})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SimilarConstructs)->Args({10000, 300})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MostSimilarTo)->Args({10000, 300, 0})->Args({10000, 300, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Implications)->Args({10000, 300, 0})->Args({10000, 300, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelo::bench

BENCHMARK_MAIN();
