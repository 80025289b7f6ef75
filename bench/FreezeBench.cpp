// The slow step of each window on a 10,000 × 300 base, timed in the process:
// the work the windows run with a wait cursor or behind a progress dialog.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

#include "analysis/SimilarityOrder.h"
#include "analysis/Implications.h"
#include "analysis/PrincipalMap.h"
#include "analysis/Similarity.h"
#include "bench/GeneratedBase.h"
#include "bench/SilentDialogs.h"
#include "consultation/ReportLayout.h"
#include "drawing/ReportPdf.h"
#include "model/BaseFiles.h"
#include "ui/analysis/Uimpl.h"
#include "ui/analysis/Umrizka.h"
#include "ui/analysis/Ushoda.h"
#include "ui/main/Forms.h"
#include "ui/main/Unit1.h"
#include "ui/widgets/UserDialogs.h"

namespace kelo::ui {
namespace {

constexpr int kObjects = 10000;
constexpr int kConstructs = 300;

const KnowledgeBase& Large() {
  static const KnowledgeBase base = bench::GenerateBase(kObjects, kConstructs);
  return base;
}

// Opening: reading the grid and object-name files.
void BM_OpenBase(benchmark::State& state) {
  bench::TemporaryFolder folder;
  const auto grid = folder.path() / "velka.tab";
  if (auto saved = SaveBase(Large(), grid); !saved) state.SkipWithError(saved.message().c_str());
  for (auto _ : state) {
    KnowledgeBase base;
    if (auto loaded = LoadBase(grid, base); !loaded) state.SkipWithError(loaded.message().c_str());
    benchmark::DoNotOptimize(base);
  }
}

// Saving: both files written and renamed into place.
void BM_SaveBase(benchmark::State& state) {
  bench::TemporaryFolder folder;
  const auto grid = folder.path() / "velka.tab";
  for (auto _ : state)
    if (auto saved = SaveBase(Large(), grid); !saved) state.SkipWithError(saved.message().c_str());
}

// The similar-pairs window: the list's last rows, streamed.
void BM_SimilarPairsWindow(benchmark::State& state) {
  const auto kind = static_cast<PairKind>(state.range(0));
  for (auto _ : state) {
    std::size_t kept = 0;
    benchmark::DoNotOptimize(ForEachSimilarPair(
        Large(), kind, [&](const SimilarPair&) { ++kept; }, std::size_t{1} << 17, nullptr, TShody::kMaxRows));
  }
}

// The implications dialog: the first rows named, the rest counted.
void BM_ImplicationsWindow(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t found = 0;
    ForEachImplication(Large(), std::vector<std::string>{}, [&](const ImplicationProposal&) { ++found; });
    benchmark::DoNotOptimize(found);
  }
}

// The grid window's order (list order, similarity order) and its map.
void BM_GridOrder(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ArrangeGrid(Large(), state.range(0) == 1));
}
void BM_GridMap(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ComputePrincipalMap(Large()));
}

// The grid window shown with its table laid out and painted (list order):
// the part that stays on the window's thread.
void BM_GridWindowOpening(benchmark::State& state) {
  SilentDialogs dialogs;
  Forms forms;
  auto hlavni = CreateForms(forms, dialogs);
  hlavni->Base() = Large();
  hlavni->show();
  QApplication::processEvents();
  int value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A change, so that the window rebuilds on showing.
    hlavni->Base().SetValue(++value % 2, 0, 0);
    state.ResumeTiming();
    forms.Mrizka->show();
    QApplication::processEvents();
    forms.Mrizka->repaint();
    state.PauseTiming();
    forms.Mrizka->hide();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

// The printed report as a PDF: every object in one of the three lists.
void BM_ReportPdf(benchmark::State& state) {
  const KnowledgeBase& base = Large();
  ReportContent content;
  content.name = "velká konzultace";
  Consultation consultation;
  consultation.Name = content.name;
  for (int k = 0; k < base.ConstructCount(); ++k) {
    consultation.Weights.push_back(k % 3 == 0 ? "3" : "0");
    consultation.Profile.push_back("50");
  }
  content.entries = ReportEntries(base, consultation);
  for (int o = 0; o < base.ObjectCount(); ++o) content.lists[static_cast<std::size_t>(o % 3)].push_back("96  " + base.O().name(o));
  bench::TemporaryFolder folder;
  for (auto _ : state)
    if (auto written = WriteReportPdf(content, folder.path() / "zprava.pdf"); !written)
      state.SkipWithError(written.message().c_str());
}

BENCHMARK(BM_OpenBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimilarPairsWindow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImplicationsWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridWindowOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelo::ui
