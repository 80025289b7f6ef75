// What the history of changes costs on a large base: taking the state
// before a change, putting it back over the files, and the memory the kept
// steps take against their estimate; and opening and saving the base with
// its companions as one document.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "GeneratedBase.h"
#include "editing/BaseDocument.h"
#include "editing/UndoHistory.h"
#include "model/BaseFiles.h"

namespace kelo::bench {
namespace {

// Resident memory of this process, in bytes.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// A large base saved with its files.
BaseDocument OpenedDocument(const TemporaryFolder& folder, const benchmark::State& state) {
  BaseDocument document(GenerateBase(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  if (!document.SaveAs(folder.path() / "velka.tab").ok()) std::abort();
  return document;
}

void BM_StateBeforeChange(benchmark::State& state) {
  TemporaryFolder folder;
  BaseDocument document = OpenedDocument(folder, state);
  for (auto _ : state) {
    auto taken = document.State();
    if (!taken.ok()) std::abort();
    benchmark::DoNotOptimize(taken);
  }
}
BENCHMARK(BM_StateBeforeChange)->Args({10000, 300})->Unit(benchmark::kMillisecond);

// A rating taken back: memory only, or with the grid written again.
void BM_TakeBackRating(benchmark::State& state) {
  TemporaryFolder folder;
  BaseDocument document = OpenedDocument(folder, state);
  KnowledgeBase& base = document.Base();
  if (state.range(2) == 0) base.SetValue(base.ObjectValue(0, 0) == 7 ? 8 : 7, 0, 0);
  auto before = document.State();
  if (!before.ok()) std::abort();
  for (auto _ : state) {
    base.SetValue(base.ObjectValue(0, 0) == 7 ? 8 : 7, 0, 0);
    if (!document.Restore(*before).ok()) std::abort();
  }
}
BENCHMARK(BM_TakeBackRating)->Args({10000, 300, 0})->Args({10000, 300, 1})->Unit(benchmark::kMillisecond);

// The window's open and save of a large base with a saved consultation and
// an accepted implication beside it.
void BM_OpenDocument(benchmark::State& state) {
  TemporaryFolder folder;
  BaseDocument opened = OpenedDocument(folder, state);
  ConsultationTable table;
  table.AssignConsultations({}, opened.Base().ConstructCount());
  table.FindOrAddConsultation("Léto");
  if (!opened.StoreConsultations(table).ok() || !opened.StoreImplications({"Když a, tedy b."}).ok()) std::abort();
  for (auto _ : state) {
    BaseDocument document;
    if (!document.Open(opened.GridFile()).ok()) std::abort();
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_OpenDocument)->Args({10000, 300})->Unit(benchmark::kMillisecond);

void BM_SaveDocument(benchmark::State& state) {
  TemporaryFolder folder;
  BaseDocument document;
  if (!document.Open(OpenedDocument(folder, state).GridFile()).ok()) std::abort();
  for (auto _ : state) {
    if (!document.Save().ok()) std::abort();
  }
}
BENCHMARK(BM_SaveDocument)->Args({10000, 300})->Unit(benchmark::kMillisecond);

// Thirty changes recorded under the default budget: how many steps stay, and
// what they take in memory against the estimate.
void BM_HistoryMemory(benchmark::State& state) {
  const KnowledgeBase base = GenerateBase(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const BaseState one{base, {}, {}, false, false, true};
  for (auto _ : state) {
    const double before = ResidentBytes();
    UndoHistory history;
    for (int i = 0; i < 30; ++i) history.Record("hodnocení", one);
    state.counters["steps_kept"] = static_cast<double>(history.UndoCount());
    state.counters["estimated_MB"] = static_cast<double>(history.Bytes()) / 1e6;
    state.counters["resident_MB"] = (ResidentBytes() - before) / 1e6;
  }
}
BENCHMARK(BM_HistoryMemory)->Args({10000, 300})->Args({1000, 30})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelo::bench

BENCHMARK_MAIN();
