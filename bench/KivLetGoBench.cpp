// What letting go of a large drawing costs beside making it. For each size, in one run: the
// time to make the elements as a reader does (through the plug-in interface, into a drawing open
// in a window of 1920 x 1080 pixels, one undo step), to undo that step, to drop the undone
// elements by the next edit, to make a second drawing the same way, and to close it; and the
// ratios of dropping and closing to making. The drawing that answers the next edit is the
// user's: the figures say how long the program keeps the user waiting, and how soon the memory
// is back with the system (the resident size after each).
//
// Each size runs twice: first as the program runs, deleting what it let go of while idle, then
// with the application's waker taken away, as tools, tests and whatever is let go of after the
// application object is gone do, where every chain is deleted as it is handed over.
//
//     tavKiv_letgo_bench [ELEMENTS...]    (1000000 5000000 unless given)
//
// Run a Release build. To see it under load, run beside it as many processes as cores that
// take and free a few hundred megabytes again and again.

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/lx/KivLx.h"
#include "app/shell/CKivApp.h"
#include "app/shell/CKivView.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "bench/KivBenchDrawings.h"
#include "model/elements/CKivObject.h"
#include "model/elements/KivLetGo.h"
#include "model/settings/CKivInst.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The resident size of the process, MB.
double ResidentMb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// Lets the program do what it does while the user is idle, as the event loop would, until it
// has nothing left to do: paints, and the deletion of what it let go of.
void Idle() {
    QCoreApplication::processEvents();
    while (KivLetGo::Waiting()) QCoreApplication::processEvents();
}

// n lines, circles and arcs in turn through the plug-in interface, as the readers make them,
// closed as one step.
void Make(CKivDoc* doc, int n) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-200000.0, 200000.0), y(-140000.0, 140000.0);
    std::uniform_real_distribution<double> d(-3000.0, 3000.0), r(50.0, 3000.0);
    for (int i = 0; i < n; ++i) {
        const CKivPoint p(x(random), y(random));
        if (i % 3 == 0) {
            CKivLine line(p, p + CKivPoint(d(random), d(random)));
            LX_dbset_line(doc, &line, 0);
        } else if (i % 3 == 1) {
            CKivCircle circle(p, r(random));
            LX_dbset_circle(doc, &circle, 0);
        } else {
            CKivArc arc(CKivCircle(p, r(random)), CKivAngle(30.0, 0), CKivAngle(250.0, 0));
            LX_dbset_arc(doc, &arc, 0);
        }
    }
    LX_dbset_count(doc);
}

// A drawing open in the program with one window on it.
struct Open {
    CKivAppCore& app;
    std::unique_ptr<CKivDoc> doc;
    std::unique_ptr<CKivView> view;

    Open(CKivAppCore& core, CKivInst& inst) : app(core) {
        doc = std::make_unique<CKivDoc>(inst);
        doc->Paper.PaperSize = CKivPoint(420.0, 297.0);
        app.AddDocument(doc.get());
        view = std::make_unique<CKivView>(*doc, nullptr);
        view->resize(1920, 1080);
        view->show();
        QCoreApplication::processEvents();
    }
    // Closing: the window goes, then the drawing.
    void Close() {
        view.reset();
        app.RemoveDocument(doc.get());
        doc.reset();
    }
    ~Open() {
        if (doc) Close();
    }
};

struct Figures {
    double make, undo, drop, dropIdle, make2, close, closeIdle;
    double rssMade, rssDropped, rssClosed;
};

Figures Run(CKivAppCore& app, CKivInst& inst, int n) {
    Figures f{};
    {
        Open first(app, inst);
        auto start = Clock::now();
        Make(first.doc.get(), n);
        Idle();
        f.make = Seconds(start);
        f.rssMade = ResidentMb();

        start = Clock::now();
        first.doc->Undo();
        Idle();
        f.undo = Seconds(start);

        // The next edit: one line, as the first click of a command makes it, and its paint.
        start = Clock::now();
        CKivLine line(CKivPoint(0.0, 0.0), CKivPoint(1000.0, 1000.0));
        LX_dbset_line(first.doc.get(), &line, 0);
        LX_dbset_count(first.doc.get());
        first.view->repaint();
        f.drop = Seconds(start);
        Idle();
        f.dropIdle = Seconds(start);
        f.rssDropped = ResidentMb();
    }
    {
        Open second(app, inst);
        auto start = Clock::now();
        Make(second.doc.get(), n);
        Idle();
        f.make2 = Seconds(start);

        start = Clock::now();
        second.Close();
        f.close = Seconds(start);
        Idle();
        f.closeIdle = Seconds(start);
        f.rssClosed = ResidentMb();
    }
    return f;
}

// A count of elements, or 0 when the text is not one.
int Count(const char* text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && n > 0 && n <= 100000000 ? static_cast<int>(n) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const int n = Count(argv[i]);
        if (n == 0) {
            std::fprintf(stderr, "usage: %s [ELEMENTS...]  (each 1 to 100000000)\n", argv[0]);
            return 2;
        }
        sizes.push_back(n);
    }
    if (sizes.empty()) sizes = {1000000, 5000000};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    const std::unique_ptr<CKivInst> inst = KivBenchInst("kivLetGo");
    // The program's application object: what it lets go of, it deletes while idle.
    CKivApp app(qtArgc, argv, CKivStream(""));
    std::printf("%-6s %10s %8s %8s %8s %8s %8s %8s %8s %8s %9s %9s %9s %9s\n", "path",
                "elements", "make", "undo", "drop", "drop+idle", "make2", "close", "close+idle",
                "drop/mk", "close/mk", "rss made", "rss drop", "rss close");
    for (const char* path : {"idle", "direct"}) {
        // The application's waker stays away once taken: the idle runs come first.
        if (std::strcmp(path, "direct") == 0) KivLetGo::SetWaker(nullptr);
        for (int n : sizes) {
            const Figures f = Run(app, *inst, n);
            std::printf("%-6s %10d %7.2fs %7.2fs %7.3fs %8.2fs %7.2fs %7.3fs %9.2fs %8.2f %9.2f "
                        "%7.0fMB %7.0fMB %7.0fMB\n",
                        path, n, f.make, f.undo, f.drop, f.dropIdle, f.make2, f.close,
                        f.closeIdle, f.dropIdle / f.make, f.closeIdle / f.make2, f.rssMade,
                        f.rssDropped, f.rssClosed);
            std::fflush(stdout);
        }
    }
    return 0;
}
