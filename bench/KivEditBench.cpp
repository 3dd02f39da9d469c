// What an edit of a large drawing costs until it is on the screen, and what a drawing costs in
// memory per element.
//
// BM_EditToScreen: a drawing of range(0) lines, circles and arcs on range(1) layers, open in a
// drawing window of 1920 x 1080 pixels fitted to the whole drawing. Each round adds a line,
// moves it and erases it through the plug-in interface, as a command does, and after each edit
// lets the window paint: the damaged area is drawn again from the drawing. The figures are per
// edit: the median and the slowest of each kind (counters, milliseconds) and the mean (time).
// The window is painted once, and one edit made, before timing starts: the first repaint of a
// part of the window builds the index of the display lists, which is not an edit's cost.
//
// BM_MemoryPerElement: the heap a drawing of range(0) such elements takes, per element, with its
// history and display lists, as a file read makes it.
//
// Run a Release build on one core for figures:
//     taskset -c 2 build/bench/tavKiv_edit_bench --benchmark_filter=EditToScreen

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/lx/KivLx.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/CKivView.h"
#include "base/KivSmallPool.h"
#include "bench/KivBenchDrawings.h"
#include "model/settings/CKivInst.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

CKivInst& Inst() {
    static const std::unique_ptr<CKivInst> inst = KivBenchInst("kivEditBench");
    return *inst;
}

// Counts the window's paints, to tell that an edit reached it.
class PaintCounter : public QObject {
public:
    long paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A drawing open in the program with one window on it.
struct Open {
    QuietAppHost host;
    std::unique_ptr<CKivAppCore> app;
    std::unique_ptr<CKivDoc> doc;
    std::unique_ptr<CKivView> view;
    PaintCounter counter;

    Open(int n, int layers) {
        app = std::make_unique<CKivAppCore>(host, CKivStream(""));
        doc = std::make_unique<CKivDoc>(Inst());
        KivFillMixedDrawing(*doc, Inst(), n, layers);
        app->AddDocument(doc.get());
        view = std::make_unique<CKivView>(*doc, nullptr);
        view->resize(kWidth, kHeight);
        view->show();
        view->viewport()->installEventFilter(&counter);
        QCoreApplication::processEvents();
        view->GetViewState().FitAll();
        view->Invalidate();
        QCoreApplication::processEvents();
        view->Snapshot();
    }
    ~Open() {
        view.reset();
        app->RemoveDocument(doc.get());
        // The drawing is left to the system, as a closing program would.
        static_cast<void>(doc.release());
    }
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_EditToScreen(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), layers = static_cast<int>(state.range(1));
    Open open(n, layers);
    CKivDoc* doc = open.doc.get();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(-200.0, 200.0), y(-140.0, 140.0);
    std::vector<double> times[3];
    // One edit and the paint it asks for, in milliseconds.
    const auto timed = [&](auto&& edit) {
        const long before = open.counter.paints;
        const auto start = std::chrono::steady_clock::now();
        edit();
        QCoreApplication::processEvents();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (open.counter.paints == before) state.SkipWithError("the window was not painted");
        return ms;
    };
    const auto round = [&](bool record) {
        const CKivPoint p(x(random), y(random));
        CKivLine line(p, p + CKivPoint(3.0, 2.0));
        CKivObject* added = nullptr;
        const double add = timed([&] { added = LX_dbset_line(doc, &line, 0); });
        CKivList<CKivObject*> moved;
        moved.AddTail(added);
        CKivPoint offset(4.0, -3.0);
        const double move = timed([&] { LX_dbset_move_list(doc, &moved, &offset); });
        const double erase = timed([&] { LX_dbset_delete(doc, added); });
        if (!record) return 0.0;
        times[0].push_back(add);
        times[1].push_back(move);
        times[2].push_back(erase);
        return (add + move + erase) / 1e3;
    };
    round(false);  // builds the index
    for (auto _ : state) state.SetIterationTime(round(true) / 3.0);
    const char* names[] = {"add", "move", "erase"};
    for (int k = 0; k < 3; ++k) {
        state.counters[std::string(names[k]) + "_median_ms"] = Median(times[k]);
        state.counters[std::string(names[k]) + "_max_ms"] =
            times[k].empty() ? 0.0 : *std::max_element(times[k].begin(), times[k].end());
    }
}

// The system heap in use and the small-object pool's slabs.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    const kiv::SmallPool* pool = kiv::SharedPool();
    return info.uordblks + info.hblkhd +
           (pool != nullptr ? pool->SlabCount() * kiv::SmallPool::kSlabBytes : 0);
}

void BM_MemoryPerElement(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double perElement = 0.0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto doc = std::make_unique<CKivDoc>(Inst());
        KivFillMixedDrawing(*doc, Inst(), n, 1);
        perElement = static_cast<double>(HeapInUse() - before) / n;
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_element"] = perElement;
}

}  // namespace

BENCHMARK(BM_EditToScreen)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 16}})
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerElement)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
