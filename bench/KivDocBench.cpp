// What a click costs as the drawing grows: a pick and the snaps at one point of a drawing of
// 10,000 to 1,000,000 short lines spread over an A1 sheet. A click must not walk every element:
// the candidates come from the index over the display lists, so the figures should stay nearly
// flat (target: under 1 ms at 1,000,000).
//
// The pick radius is 1 mm, as 10 pixels are at 10 pixels a millimetre. Each drawing is built
// once per size and kept; the index is built before timing starts (a click right after an edit
// pays one rebuild of the changed layers).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/view/CKivViewState.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "bench/KivBenchDrawings.h"
#include "model/elements/CKivObLine.h"
#include "model/settings/CKivInst.h"

namespace {

constexpr int kLayers = 16;
const CKivPoint kPaper(841.0, 594.0);

CKivInst& DocInst() {
    static const std::unique_ptr<CKivInst> inst = [] {
        auto made = KivBenchInst("kivDocBench");
        made->Tool.TargetPixel = 1.0;  // with the view's scale of 1: a radius of 1 mm
        return made;
    }();
    return *inst;
}

struct Clicked {
    std::unique_ptr<CKivDoc> doc;
    std::unique_ptr<CKivViewState> view;
};

Clicked& Drawing(int n) {
    static std::map<int, Clicked> drawings;
    Clicked& c = drawings[n];
    if (c.doc) return c;
    c.doc = std::make_unique<CKivDoc>(DocInst());
    CKivDoc& doc = *c.doc;
    doc.Paper.PaperSize = kPaper;
    while (doc.Layer.GetCount() < kLayers) doc.Layer.Append();
    std::mt19937 random(42);
    std::uniform_real_distribution<double> x(-kPaper.x / 2, kPaper.x / 2);
    std::uniform_real_distribution<double> y(-kPaper.y / 2, kPaper.y / 2);
    std::uniform_real_distribution<double> d(-2.5, 2.5);
    for (int i = 0; i < n; ++i) {
        const CKivPoint p(x(random), y(random));
        auto* line = new CKivObLine(&DocInst(), &doc);
        line->Set(CKivLine(p, p + CKivPoint(d(random), d(random))), 0, CKivArrow(), i % kLayers,
                  "tagLine");
        doc.HistoryAdd(line);
        CKivList<CKivObject*> changed;
        doc.DisplayAppend(line, changed);
    }
    c.view = std::make_unique<CKivViewState>(DocInst());
    c.view->SetDocument(&doc);
    c.view->UpdateDisplayers();
    doc.PickObject(*c.view, {}, CKivNarrow());  // builds the index
    return c;
}

// A few clicks at fixed places, so one figure is not one lucky spot.
const CKivPoint kClicks[] = {{0, 0}, {100.3, -50.7}, {-300.1, 200.2}, {399.9, 290.0}};

void BM_Pick(benchmark::State& state) {
    Clicked& c = Drawing(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.doc->PickObject(*c.view, kClicks[i++ % 4], CKivNarrow()));
    }
}

// Mode 0 runs both the end-point and the intersection search.
void BM_SnapAuto(benchmark::State& state) {
    Clicked& c = Drawing(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        CKivPoint point = kClicks[i++ % 4];
        benchmark::DoNotOptimize(c.doc->SnapAuto(point, *c.view));
    }
}

void BM_SnapNearest(benchmark::State& state) {
    Clicked& c = Drawing(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        CKivPoint point = kClicks[i++ % 4];
        benchmark::DoNotOptimize(c.doc->SnapNearest(point, *c.view));
    }
}

}  // namespace

BENCHMARK(BM_Pick)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapAuto)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapNearest)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
