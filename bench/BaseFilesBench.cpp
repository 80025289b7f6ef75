#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <memory>
#include <utility>

#include "bench/GeneratedBase.h"
#include "model/BaseFiles.h"

namespace kelo::bench {
namespace {

// A generated base saved once per size and shared by every benchmark of it.
struct SavedBase {
  TemporaryFolder folder;
  std::filesystem::path gridFile;
  std::uintmax_t bytes = 0;
};

const SavedBase& BaseOfSize(int objects, int constructs) {
  static std::map<std::pair<int, int>, std::unique_ptr<SavedBase>> cache;
  auto& slot = cache[{objects, constructs}];
  if (!slot) {
    slot = std::make_unique<SavedBase>();
    slot->gridFile = slot->folder.path() / "vygenerovana.tab";
    if (auto status = SaveBase(GenerateBase(objects, constructs), slot->gridFile); !status) std::abort();
    slot->bytes = BaseFileBytes(slot->gridFile);
  }
  return *slot;
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);  // each keeps its CR
  return lines;
}

// The same base with the lines of both files in reverse order, as a file
// edited by hand or written by another program may come: every construct and
// every object is out of place, and each grid line's values follow its objects.
const SavedBase& ReversedBaseOfSize(int objects, int constructs) {
  static std::map<std::pair<int, int>, std::unique_ptr<SavedBase>> cache;
  auto& slot = cache[{objects, constructs}];
  if (!slot) {
    const SavedBase& sorted = BaseOfSize(objects, constructs);
    slot = std::make_unique<SavedBase>();
    slot->gridFile = slot->folder.path() / "obracena.tab";
    auto grid = Lines(sorted.gridFile);
    auto names = Lines(CompanionFileName(sorted.gridFile, ".O"));
    std::reverse(grid.begin(), grid.end());
    std::reverse(names.begin(), names.end());
    std::ofstream gridOut(slot->gridFile, std::ios::binary);
    for (auto& line : grid) {
      line.pop_back();  // the CR
      std::vector<std::string> fields;
      std::stringstream split(line);
      for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
      std::reverse(fields.begin() + 2, fields.end());
      for (std::size_t i = 0; i < fields.size(); ++i) gridOut << (i ? "\t" : "") << fields[i];
      gridOut << "\r\n";
    }
    std::ofstream namesOut(CompanionFileName(slot->gridFile, ".O"), std::ios::binary);
    for (const auto& name : names) namesOut << name << '\n';
    gridOut.close();
    namesOut.close();
    slot->bytes = BaseFileBytes(slot->gridFile);
  }
  return *slot;
}

void ReportSize(benchmark::State& state, const SavedBase& saved) {
  state.counters["file_MB"] = static_cast<double>(saved.bytes) / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * saved.bytes));
}

// Opens the saved base as `Loaded` once per iteration.
template <typename Loaded, Status (*Load)(const std::filesystem::path&, Loaded&, std::size_t)>
void TimeOpening(benchmark::State& state, const SavedBase& saved) {
  for (auto _ : state) {
    Loaded loaded;
    if (auto status = Load(saved.gridFile, loaded, kReportedProblemsForDisplay); !status)
      state.SkipWithError(status.message().c_str());
    benchmark::DoNotOptimize(loaded);
  }
  ReportSize(state, saved);
}

void BM_LoadBase(benchmark::State& state) {
  TimeOpening<KnowledgeBase, LoadBase>(state,
                                       BaseOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

void BM_LoadReversedBase(benchmark::State& state) {
  TimeOpening<KnowledgeBase, LoadBase>(
      state, ReversedBaseOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

// The reading for scoring alone: names, constructs and ratings in rows.
void BM_LoadConstructGrid(benchmark::State& state) {
  TimeOpening<ConstructGrid, LoadConstructGrid>(
      state, BaseOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

void BM_SaveBase(benchmark::State& state) {
  const SavedBase& saved = BaseOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  KnowledgeBase base;
  if (auto status = LoadBase(saved.gridFile, base); !status) state.SkipWithError(status.message().c_str());
  const auto target = saved.folder.path() / "ulozena.tab";
  for (auto _ : state) {
    if (auto status = SaveBase(base, target); !status) state.SkipWithError(status.message().c_str());
  }
  ReportSize(state, saved);
}

// objects × constructs: a small base for scale, and the large target case.
BENCHMARK(BM_LoadBase)->Args({1000, 30})->Args({10000, 300})->Unit(benchmark::kMillisecond);
// Out of order: many constructs (each line used to be inserted one by one).
BENCHMARK(BM_LoadReversedBase)->Args({10, 25000})->Args({10000, 300})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBase)->Args({1000, 30})->Args({10000, 300})->Unit(benchmark::kMillisecond);
// A grid of 100 MB, as recommend reads it.
BENCHMARK(BM_LoadConstructGrid)->Args({10000, 300})->Args({100000, 300})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelo::bench

BENCHMARK_MAIN();
