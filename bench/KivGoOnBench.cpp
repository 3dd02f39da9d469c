// What going on with a drawing costs in memory after a large import, per element: a repaint of
// the whole drawing into a window of 1920 x 1080 pixels, the undo of the import's step, its redo,
// and a save of the drawing. Each figure is the rise of the peak of resident memory over what
// the process held before it, divided by the elements; it sizes what a reader of outside files
// leaves free for every element it made (platform/MemoryRoom.h). Run a Release build:
//
//     tavKiv_goon_bench [ELEMENTS]    (1 to 100,000,000; 1,000,000 unless given)

#include <QGuiApplication>
#include <QImage>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "app/shell/QtImageCanvas.h"
#include "bench/KivBenchDrawings.h"
#include "model/settings/CKivInst.h"

namespace {

// VmRSS or VmHWM of the process, bytes.
long Status(const char* key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::string(key).size()) * 1024;
    return 0;
}

// The rise of the peak over the resident memory before, while step runs.
template <class Step>
long PeakRise(Step&& step) {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const long before = Status("VmRSS:");
    step();
    return Status("VmHWM:") - before;
}

// Far beyond the drawings the readers make, and some 50 GB of memory at the peak: a larger
// count is a typing slip, not a measurement.
constexpr int kMaxElements = 100000000;

// The count of elements the command line asks for, when it asks for one the benchmark can make:
// a whole number of digits alone, from 1 to kMaxElements. Anything else (an option of another
// benchmark program, a word, a sign) would otherwise be read as nothing and give figures of 0/0.
std::optional<int> ElementCount(int argc, char** argv) {
    if (argc == 1) return 1000000;
    if (argc > 2) return std::nullopt;
    const char* text = argv[1];
    const char* end = text + std::strlen(text);
    int n = 0;
    const auto [stop, error] = std::from_chars(text, end, n);
    if (error != std::errc() || stop != end || n < 1 || n > kMaxElements) return std::nullopt;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<int> count = ElementCount(argc, argv);
    if (!count) {
        std::fprintf(stderr, "usage: %s [ELEMENTS]    (1 to %d elements; 1000000 unless given)\n",
                     argv[0], kMaxElements);
        return 2;
    }
    const int n = *count;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::unique_ptr<CKivInst> inst = KivBenchInst("kivGoOn");
    auto document = std::make_unique<CKivDoc>(*inst);
    const long made = PeakRise([&] {
        KivFillMixedDrawing(*document, *inst, n, 1);
        document->HistoryAdd(new CKivObject(inst.get(), document.get(), OB_STEP));
    });
    CKivViewState view(*inst);
    view.SetDocument(document.get());
    view.OnDocumentUpdate();
    view.SetClientSize(1920, 1080);
    view.FitAll();
    QImage image(1920, 1080, QImage::Format_RGB32);
    QtImageCanvas canvas(image);
    CKivRenderer renderer(view, *inst);
    renderer.AttachCanvas(&canvas);
    renderer.Repaint();
    const long repaint = PeakRise([&] { renderer.Repaint(); });
    const long undo = PeakRise([&] { document->Undo(); });
    const long redo = PeakRise([&] { document->Redo(); });
    const std::string path = (KivBenchFolder("kivGoOn") / "goon.kiv").string();
    const long save = PeakRise([&] { document->OnSaveDocument(CKivStream(path.c_str())); });
    const auto per = [n](long bytes) { return static_cast<double>(bytes) / n; };
    std::printf("elements %d\nmade %.0f B each\nrepaint %.0f B\nundo %.0f B\nredo %.0f B\n"
                "save %.0f B\n",
                n, per(made), per(repaint), per(undo), per(redo), per(save));
    static_cast<void>(document.release());
    return 0;
}
