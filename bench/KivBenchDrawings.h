#pragma once

// The random drawings and the settings the benchmarks share.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObLine.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "platform/Profile.h"

// A fresh folder of the benchmark's own in the temporary folder, its name starting with `name`,
// and the profile in it that settings are read from, never the program's; removed at exit. The
// first call makes it; later ones return it.
inline const std::filesystem::path& KivBenchFolder(const char* name) {
    struct Folder {
        explicit Folder(const char* name) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / (std::string(name) + "XXXXXX")).string();
            if (::mkdtemp(pattern.data()) == nullptr) std::abort();
            path = pattern;
            kiv::platform::SetApplicationProfilePath((path / "tavKiv.ini").string());
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Folder folder(name);
    return folder.path;
}

// Installation settings read from the profile of the benchmark's own folder.
inline std::unique_ptr<CKivInst> KivBenchInst(const char* name) {
    KivBenchFolder(name);
    return std::make_unique<CKivInst>();
}

// n lines, circles and arcs in turn, solid, up to 6 mm across, over an A3 sheet and the first
// `layers` layers in turn, put in the history and on display in that order as a file read does
// (bench/random_drawing.py draws the same kind).
inline void KivFillMixedDrawing(CKivConfig& drawing, CKivInst& inst, int n, int layers) {
    drawing.Paper.PaperSize = CKivPoint(420.0, 297.0);
    drawing.Layer.Get(layers - 1);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(-210.0, 210.0), y(-148.5, 148.5);
    std::uniform_real_distribution<double> d(-3.0, 3.0), r(0.05, 3.0), a(0.0, 360.0);
    std::uniform_real_distribution<double> sweep(10.0, 350.0);
    for (int i = 0; i < n; ++i) {
        const CKivPoint p(x(random), y(random));
        const int layer = i % layers;
        CKivObject* element = nullptr;
        if (i % 3 == 0) {
            auto* line = new CKivObLine(&inst, &drawing);
            line->Set(CKivLine(p, p + CKivPoint(d(random), d(random))), 0, CKivArrow(), layer,
                      "tagLine");
            element = line;
        } else if (i % 3 == 1) {
            auto* circle = new CKivObCircle(&inst, &drawing);
            circle->Set(CKivCircle(p, r(random)), 0, layer, "tagCircle");
            element = circle;
        } else {
            const double start = a(random), radius = r(random);
            auto* arc = new CKivObArc(&inst, &drawing);
            arc->Set(CKivArc(CKivCircle(p, radius), CKivAngle(start, 0),
                             CKivAngle(start + sweep(random), 0)),
                     0, CKivArrow(), layer, "tagArc");
            element = arc;
        }
        drawing.HistoryAdd(element);
        CKivList<CKivObject*> changed;
        drawing.DisplayAppend(element, changed);
    }
}
