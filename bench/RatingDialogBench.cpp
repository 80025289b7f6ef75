#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QTabBar>

#include <memory>

#include "bench/GeneratedBase.h"
#include "bench/SilentDialogs.h"
#include "ui/elicitation/ZadejTab.h"
#include "ui/main/Forms.h"
#include "ui/main/Unit1.h"
#include "ui/widgets/UserDialogs.h"

namespace kelo::ui {
namespace {

// The program's windows over a generated base of 50 objects and
// `constructs` constructs.
struct Windows {
  SilentDialogs dialogs;
  Forms forms;
  std::unique_ptr<THlavni> hlavni;

  explicit Windows(int constructs) {
    hlavni = CreateForms(forms, dialogs);
    hlavni->Base() = bench::GenerateBase(50, constructs);
    hlavni->RefreshLists();
    hlavni->show();
    QApplication::processEvents();
  }

  // One opening as the user sees it: shown, laid out and painted, closed.
  void OpenAndClose(int object) {
    TZadejTab& rating = *forms.ZadejTab;
    rating.Tag = object;
    rating.Panel3->setText(QString::fromStdString(hlavni->Base().O().name(object)));
    rating.ShowModeless();
    QApplication::processEvents();
    // Painted for certain, not only when the platform asks.
    rating.repaint();
    rating.hide();
    QApplication::processEvents();
  }
};

// Opening again on the same constructs, object after object.
void BM_OpenRatingDialog(benchmark::State& state) {
  Windows windows(static_cast<int>(state.range(0)));
  int object = 0;
  for (auto _ : state) {
    windows.OpenAndClose(object);
    object = (object + 1) % 50;
  }
}

// Opening after a construct was added, so the tabs must follow.
void BM_OpenRatingDialogAfterNewConstruct(benchmark::State& state) {
  Windows windows(static_cast<int>(state.range(0)));
  KnowledgeBase& base = windows.hlavni->Base();
  for (auto _ : state) {
    state.PauseTiming();
    const auto added = base.AddNewConstruct("nový konstrukt", "ne nový konstrukt");
    if (!added.ok()) state.SkipWithError(added.message().c_str());
    state.ResumeTiming();
    windows.OpenAndClose(0);
    state.PauseTiming();
    if (windows.forms.ZadejTab->Sesit->count() != base.ConstructCount()) state.SkipWithError("tabs not rebuilt");
    base.RemoveConstruct(*added);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_OpenRatingDialog)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRatingDialogAfterNewConstruct)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelo::ui
