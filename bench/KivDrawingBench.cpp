// How the drawing's costs grow with its size. Every operation here runs once per element, so the
// time of each benchmark must grow linearly with the element count: a look-up that walks a list
// per element would show as a time per element that grows with the drawing.

#include <benchmark/benchmark.h>

#include <memory>

#include "base/CKivLine.h"
#include "model/settings/CKivConfig.h"
#include "model/tests/KivTestElements.h"

namespace {

constexpr int kLayers = 16;
constexpr int kStepEvery = 100;  // elements per undo step

// A drawing with the usual sixteen layers, on the heap so that freeing it can be left out of
// the measurement.
std::unique_ptr<CKivConfig> NewDrawing() {
    auto config = std::make_unique<CKivConfig>();
    config->Layer.Get(kLayers - 1);
    return config;
}

// Element i: a short segment on a grid, spread over the layers.
KivTestSegment* NewElement(CKivConfig& config, int i) {
    const double x = i % 1000, y = i / 1000;
    return new KivTestSegment(&config, CKivLine(CKivPoint(x, y), CKivPoint(x + 0.5, y + 0.5)),
                              i % kLayers);
}

// Adds an element to the history and puts it on display, as a command or a loader does.
void AddShown(CKivConfig& config, CKivObject* e) {
    CKivList<CKivObject*> changed;
    config.HistoryAdd(e);
    config.DisplayAppend(e, changed);
}

void Discard(benchmark::State& state, std::unique_ptr<CKivConfig>& config) {
    state.PauseTiming();
    config.reset();
    state.ResumeTiming();
}

void Finish(benchmark::State& state, int n) {
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

// The floor: only building the elements and listing them, with no drawing. The per-element
// time of the others grows with n no faster than this one's (memory beyond the caches).
void BM_ElementsAlone(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<CKivConfig> config = NewDrawing();
        CKivList<CKivObject*> list;
        for (int i = 0; i < n; ++i) list.AddTail(NewElement(*config, i));
        state.PauseTiming();
        while (list.GetCount() > 0) delete list.RemoveTail();
        config.reset();
        state.ResumeTiming();
    }
    Finish(state, n);
}

// Commands drawing n elements in steps, the program asking for the extent of the display after
// each element (a view keeping its scroll range up to date).
void BM_DrawElements(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<CKivConfig> config = NewDrawing();
        for (int i = 0; i < n; ++i) {
            AddShown(*config, NewElement(*config, i));
            benchmark::DoNotOptimize(config->DisplayObjectRect());
            if (i % kStepEvery == kStepEvery - 1) {
                config->HistoryAdd(new CKivObject(nullptr, config.get(), OB_STEP));
            }
        }
        Discard(state, config);
    }
    Finish(state, n);
}

// A file being read: numbered elements arrive in order and are displayed, then every element is
// looked up by its number once, as groups find their members.
void BM_LoadNumbered(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<CKivConfig> config = NewDrawing();
        for (int i = 0; i < n; ++i) {
            KivTestSegment* e = NewElement(*config, i);
            e->SetNumber(i);
            AddShown(*config, e);
        }
        for (int i = n - 1; i >= 0; --i) benchmark::DoNotOptimize(config->FindNumber(i));
        benchmark::DoNotOptimize(config->DisplayObjectRect());
        Discard(state, config);
    }
    Finish(state, n);
}

// Numbering before a save, then undoing every step of the drawing and redoing it again.
void BM_NumberUndoRedo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CKivConfig> config = NewDrawing();
        for (int i = 0; i < n; ++i) {
            AddShown(*config, NewElement(*config, i));
            if (i % kStepEvery == kStepEvery - 1) {
                config->HistoryAdd(new CKivObject(nullptr, config.get(), OB_STEP));
            }
        }
        state.ResumeTiming();
        config->MakeNumber();
        CKivList<CKivObject*> done;
        while (config->UndoStep(nullptr, done)) done.RemoveAll();
        while (config->RedoStep(nullptr, done)) done.RemoveAll();
        benchmark::DoNotOptimize(config->DisplayObjectRect());
        Discard(state, config);
    }
    Finish(state, n);
}

}  // namespace

BENCHMARK(BM_ElementsAlone)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_DrawElements)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadNumbered)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_NumberUndoRedo)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
