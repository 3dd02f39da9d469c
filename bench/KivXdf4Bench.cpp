// Saving and reading drawing files of growing size. Both run once over the file, so the time per
// element must stay flat from ten thousand to a million elements; a look-up that walks the
// history (groups finding their members, elements finding their layer's list) would show as a
// time per element growing with the drawing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivSize.h"
#include "base/CKivStream.h"
#include "bench/KivBenchDrawings.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObSizeN.h"
#include "model/elements/CKivObText.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLayers = 16;
constexpr int kStepEvery = 100;  // elements per undo step

// A folder of the benchmark's own with an empty profile; the installation settings are a working
// copy, which never writes the profile back.
struct Scratch {
    Scratch() : folder(KivBenchFolder("kivXdf4Bench")) {
        CKivInst loaded;
        inst = std::make_unique<CKivInst>(loaded);
    }

    fs::path folder;
    std::unique_ptr<CKivInst> inst;
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

CKivStream PathOf(const std::string& name) {
    return CKivStream((TheScratch().folder / name).string().c_str());
}

void Add(CKivConfig& config, CKivObject* e) {
    config.HistoryAdd(e);
    if (e->GetId() == OB_COMPOSE) return;
    CKivList<CKivObject*> changed;
    config.DisplayAppend(e, changed);
}

// n elements in blocks of ten: four lines, two arcs, two texts, a linear dimension and a group
// of the block's first two lines; a boundary after every kStepEvery elements.
std::unique_ptr<CKivConfig> NewDrawing(int n) {
    CKivInst* inst = TheScratch().inst.get();
    auto config = std::make_unique<CKivConfig>();
    config->Load();
    const CKivFont font;
    const CKivSize size;
    CKivObject* first = nullptr;
    CKivObject* second = nullptr;
    for (int i = 0; i < n; ++i) {
        const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
        const int layer = i % kLayers;
        CKivObject* e = nullptr;
        switch (i % 10) {
        case 0: case 1: case 4: case 8: {
            auto* line = new CKivObLine(inst, config.get());
            line->Set(CKivLine(CKivPoint(x, y), CKivPoint(x + 7.5, y + 2.25)), 1, CKivArrow(0, 1),
                      layer, "tagLine");
            e = line;
            if (i % 10 == 0) first = e;
            if (i % 10 == 1) second = e;
            break;
        }
        case 2: case 5: {
            auto* arc = new CKivObArc(inst, config.get());
            arc->Set(CKivArc(CKivCircle(CKivPoint(x, y), 3.5), CKivAngle(15, 0), CKivAngle(200, 0)),
                     0, CKivArrow(0, 0), layer, "tagArc");
            e = arc;
            break;
        }
        case 3: case 7: {
            auto* text = new CKivObText(inst, config.get());
            text->Set(CKivPoint(x, y), "W1200 \x95\xbd\x96\xca", font, layer, "tagText");
            e = text;
            break;
        }
        case 6: {
            auto* dim = new CKivObSizeN(inst, config.get());
            dim->Set(0, CKivLine(CKivPoint(x, y), CKivPoint(x + 8, y)), CKivPoint(x + 4, y + 3),
                     CKivPoint(x + 4, y + 3.5), "8,000", font, size, 0, 0, 7, "tagSize");
            e = dim;
            break;
        }
        default: {
            auto* group = new CKivObCompose(inst, config.get());
            CKivList<CKivObject*> members;
            members.AddTail(first);
            members.AddTail(second);
            group->Set(members, "tagParts");
            e = group;
            break;
        }
        }
        Add(*config, e);
        if (i % kStepEvery == kStepEvery - 1) {
            config->HistoryAdd(new CKivObject(inst, config.get(), OB_STEP));
        }
    }
    return config;
}

void Finish(benchmark::State& state, int n) {
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
    const fs::path file = TheScratch().folder / ("drawing" + std::to_string(n) + ".xdf");
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}

void BM_SaveXdf4(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<CKivConfig> drawing = NewDrawing(n);
    const CKivStream path = PathOf("drawing" + std::to_string(n) + ".xdf");
    for (auto _ : state) {
        if (!drawing->SaveXdf4(TheScratch().inst.get(), path)) state.SkipWithError("save failed");
    }
    Finish(state, n);
}

void BM_LoadXdf4(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const CKivStream path = PathOf("drawing" + std::to_string(n) + ".xdf");
    NewDrawing(n)->SaveXdf4(TheScratch().inst.get(), path);
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = std::make_unique<CKivConfig>();
        drawing->Load();
        state.ResumeTiming();
        if (!drawing->LoadXdf4(TheScratch().inst.get(), path)) state.SkipWithError("load failed");
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
    Finish(state, n);
}

}  // namespace

BENCHMARK(BM_SaveXdf4)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadXdf4)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
