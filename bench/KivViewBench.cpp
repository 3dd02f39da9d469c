// What a repaint of a view costs as the drawing grows. Zoomed in, a repaint must cost the same
// whatever the size of the drawing (the elements outside the window are never looked at); at the
// home zoom it draws every element, and 100,000 of them must take less than 100 ms.
//
// Each drawing is built once per size and kept: the figures are those of repeated repaints of
// the same drawing, as when the user zooms and pans. The index over the display lists is built
// by the first repaint zoomed in (one showing the whole drawing reads the display lists as they
// are); BM_IndexBuild gives that cost on its own.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/KivCanvas.h"
#include "app/engine/view/KivDisplayIndex.h"
#include "app/engine/view/KivViewDocument.h"
#include "app/shell/QtImageCanvas.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "bench/KivBenchDrawings.h"
#include "model/elements/CKivObLine.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"

namespace {

constexpr int kLayers = 16;
constexpr int kWidth = 1920, kHeight = 1080;
const CKivPoint kPaper(841.0, 594.0);  // A1 landscape

// The installation settings from a profile of the benchmark's own, never the program's.
CKivInst& Inst() {
    static const std::unique_ptr<CKivInst> inst = KivBenchInst("kivViewBench");
    return *inst;
}

class BenchDocument : public KivViewDocument {
public:
    CKivConfig drawing;
    CKivList<CKivObject*> selection;

    const CKivConfig& GetDrawing() const override { return drawing; }
    double GetPrintScale() const override { return 1.0; }
    CKivPoint GetPrinterSheetSize() const override { return kPaper; }
    const CKivList<CKivObject*>& GetSelectionList() const override { return selection; }
    CKivPoint GetReferencePoint() const override { return {}; }
    KivDisplayIndex& GetDisplayIndex() const override { return index; }

    mutable KivDisplayIndex index;
};

// The zoomed-in window: a hundredth of the sheet across, centred here.
const CKivPoint kDetail(37.0, -21.0);
constexpr double kZoom = 100.0;
constexpr int kDetailElements = 200;

// Puts the element in the drawing's history and on its layer's display list, as a command does.
void Show(CKivConfig& drawing, CKivObject* element) {
    drawing.HistoryAdd(element);
    CKivList<CKivObject*> changed;
    drawing.DisplayAppend(element, changed);
}

// n segments of up to 4 mm in every direction, spread evenly over the paper and the sixteen
// layers, one in eight dashed. The zoomed-in window shows the same 200 of them in every drawing
// (the others keep clear of it), so that its repaint shows what the drawing's size costs there.
std::unique_ptr<BenchDocument> NewDrawing(int n) {
    auto document = std::make_unique<BenchDocument>();
    CKivConfig& drawing = document->drawing;
    drawing.Paper.PaperSize = kPaper;
    drawing.Layer.Get(kLayers - 1);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-kPaper.x / 2, kPaper.x / 2);
    std::uniform_real_distribution<double> y(-kPaper.y / 2, kPaper.y / 2);
    std::uniform_real_distribution<double> d(-3.0, 3.0);
    std::uniform_real_distribution<double> inX(kDetail.x - 5.0, kDetail.x + 5.0);
    std::uniform_real_distribution<double> inY(kDetail.y - 3.0, kDetail.y + 3.0);
    const CKivRect clear(kDetail - CKivPoint(15.0, 12.0), kDetail + CKivPoint(15.0, 12.0));
    for (int i = 0; i < n; ++i) {
        CKivPoint p;
        if (i < kDetailElements) {
            p = CKivPoint(inX(random), inY(random));
        } else {
            do p = CKivPoint(x(random), y(random));
            while (clear.IsInside(p));
        }
        auto* line = new CKivObLine(&Inst(), &drawing);
        line->Set(CKivLine(p, p + CKivPoint(d(random), d(random))), i % 8 == 0 ? 1 : 0,
                  CKivArrow(), i % kLayers, "tagLine");
        Show(drawing, line);
    }
    return document;
}

// Each drawing is made once per size and kept for every benchmark that asks for it.
template <std::unique_ptr<BenchDocument> (*Make)(int)>
BenchDocument& Kept(int n) {
    static std::map<int, std::unique_ptr<BenchDocument>> drawings;
    auto& document = drawings[n];
    if (!document) document = Make(n);
    return *document;
}

BenchDocument& Drawing(int n) { return Kept<NewDrawing>(n); }

// The mixed drawing (KivFillMixedDrawing) on the sixteen layers.
std::unique_ptr<BenchDocument> NewMixedDrawing(int n) {
    auto document = std::make_unique<BenchDocument>();
    KivFillMixedDrawing(document->drawing, Inst(), n, kLayers);
    return document;
}

BenchDocument& MixedDrawing(int n) { return Kept<NewMixedDrawing>(n); }

// Counts what reaches the device, and draws nothing: the renderer's own cost.
class CountingCanvas final : public KivCanvas {
public:
    long figures = 0;
    void SetPen(KivPenStyle, int, const CKivColor&) override {}
    void SetBrush(const CKivColor&) override {}
    void SetTextColor(const CKivColor&) override {}
    int SetRasterOp(int) override { return KIV_ROP_COPY; }
    void Line(KivPixel, KivPixel) override { ++figures; }
    void Pixel(KivPixel, const CKivColor&) override {}
    void Polyline(const KivPixel*, int) override { ++figures; }
    void Polygon(const KivPixel*, int) override { ++figures; }
    void Rectangle(const KivPixelBox&) override { ++figures; }
    void Ellipse(const KivPixelBox&) override { ++figures; }
    bool Arc(const KivPixelBox&, KivPixel, KivPixel) override { return ++figures, true; }
    void TextLine(KivPixel, const KivCanvasFont&, const char*, int, const int*) override {}
    void Image(const KivPixelBox&, const KivImage&) override {}
    KivPixelBox ClipBox() const override { return {0, 0, kWidth, kHeight}; }
};

// Repaints of the drawing of range(0) elements at the home zoom (range(1) 0) or zoomed in on the
// detail (range(1) 1).
template <typename Canvas>
void Repaint(benchmark::State& state, Canvas& canvas) {
    const int n = static_cast<int>(state.range(0));
    BenchDocument& document = Drawing(n);
    CKivViewState view(Inst());
    view.SetDocument(&document);
    view.OnDocumentUpdate();
    view.SetClientSize(kWidth, kHeight);
    if (state.range(1) != 0) view.PushScreen(CKivScreen(kDetail, kZoom));
    CKivRenderer renderer(view, Inst());
    renderer.AttachCanvas(&canvas);
    renderer.Repaint();  // builds the index when zoomed in
    for (auto _ : state) renderer.Repaint();
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RepaintCore(benchmark::State& state) {
    CountingCanvas canvas;
    Repaint(state, canvas);
    state.counters["figures"] = static_cast<double>(canvas.figures) /
                                static_cast<double>(state.iterations() + 1);
}

void BM_RepaintImage(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QtImageCanvas canvas(image);
    Repaint(state, canvas);
}

// Full repaints of the mixed drawing of range(0) elements fitted whole into the window, on the
// window's image: what a drawing opened from a file shows. The first picture is drawn before.
void BM_RepaintFitAll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BenchDocument& document = MixedDrawing(n);
    CKivViewState view(Inst());
    view.SetDocument(&document);
    view.OnDocumentUpdate();
    view.SetClientSize(kWidth, kHeight);
    view.FitAll();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QtImageCanvas canvas(image);
    CKivRenderer renderer(view, Inst());
    renderer.AttachCanvas(&canvas);
    renderer.Repaint();
    for (auto _ : state) renderer.Repaint();
    state.SetItemsProcessed(state.iterations() * n);
}

// Building the index of every layer once, as the first repaint zoomed in after a change does.
void BM_IndexBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BenchDocument& document = Drawing(n);
    const CKivRect box(CKivPoint(0, 0), CKivPoint(1, 1));
    std::vector<const CKivObject*> found;
    for (auto _ : state) {
        KivDisplayIndex index;
        for (int layer = 0; layer < kLayers; ++layer)
            index.Query(document.drawing, layer, box, found);
        found.clear();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// A walk of every display list testing each bound, with no drawing: what culling without an
// index would cost per repaint whatever the zoom.
void BM_LinearCull(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BenchDocument& document = Drawing(n);
    const CKivRect box(kDetail - CKivPoint(6.0, 3.5), kDetail + CKivPoint(6.0, 3.5));
    for (auto _ : state) {
        long hits = 0;
        for (int layer = 0; layer < kLayers; ++layer) {
            const CKivList<CKivObject*>* list =
                document.drawing.Layer.GetAt(layer)->GetObjectList();
            for (CKivNode* p = list->GetHeadPosition(); p;) {
                const CKivRect b = list->GetNext(p)->GetBound();
                hits += b.p1.x <= box.p2.x && box.p1.x <= b.p2.x && b.p1.y <= box.p2.y &&
                        box.p1.y <= b.p2.y;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Full repaints of a one-layer mixed drawing of range(0) elements after range(1) of them were
// taken off display and put back (at the end of the list), the ones taken off those at the head
// of the list: the ones a remembered order finds last. Up to as many as the order follows, the
// repaint draws from the order after finding each; past them it walks the list instead. The
// difference between the two sets how many the order follows.
void BM_RepaintAfterRemovals(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int removals = static_cast<int>(state.range(1));
    BenchDocument document;
    KivFillMixedDrawing(document.drawing, Inst(), n, 1);
    CKivViewState view(Inst());
    view.SetDocument(&document);
    view.OnDocumentUpdate();
    view.SetClientSize(kWidth, kHeight);
    view.FitAll();
    CountingCanvas canvas;
    CKivRenderer renderer(view, Inst());
    renderer.AttachCanvas(&canvas);
    renderer.Repaint();
    const CKivList<CKivObject*>* list = document.drawing.Layer.GetAt(0)->GetObjectList();
    std::vector<CKivObject*> moved;
    for (auto _ : state) {
        state.PauseTiming();
        moved.clear();
        for (CKivNode* p = list->GetHeadPosition(); p && static_cast<int>(moved.size()) < removals;)
            moved.push_back(list->GetNext(p));
        CKivList<CKivObject*> changed;
        for (CKivObject* e : moved) document.drawing.DisplayRemove(e, changed);
        for (CKivObject* e : moved) document.drawing.DisplayAppend(e, changed);
        state.ResumeTiming();
        renderer.Repaint();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int zoomed : {0, 1})
        for (int n : {10000, 100000, 1000000}) b->Args({n, zoomed});
}

}  // namespace

BENCHMARK(BM_RepaintCore)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintImage)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintFitAll)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexBuild)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterRemovals)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 16, 32, 33}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearCull)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
